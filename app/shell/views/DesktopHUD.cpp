#include "app/shell/views/DesktopHUD.h"

#include "app/shell/HUDService.h"
#include "app/shell/InlineMarkdown.h"
#include "app/shell/views/DesktopHUDBackground.h"
#include "app/shell/views/RecordingControlsMaker.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace vantle {

namespace {
constexpr int cornerInset = 8;
}

DesktopHUD::DesktopHUD(QWidget* parent) : DesktopHUD(HUDService::shared(), DesktopHUDBackground::installed(), parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, QWidget* parent) : DesktopHUD(hudService, nullptr, parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, DesktopHUDBackground* background, QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      background_(background),
      controlRow_(new QWidget(this)),
      recordingControls_(RecordingControlsMaker::make(RecordingControlsMaker::LabelStyle::titleAndIcon, controlRow_))
{
    caption_->setWordWrap(true);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet(QStringLiteral("color: white; font-size: 28pt;"));
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setTextFormat(Qt::RichText);
    setCaption(hudService.captionText.get());
    // Handed the new text before it is stored.
    hudService.captionText.sink(this, [this](const QString& text) { setCaption(text); });
    // The HUD is never smaller than this, whatever it shows.
    setMinimumSize(minimumWidth, minimumHeight);
    // Top to bottom: a flexible space, the content, the prompt, a second flexible space
    // and the control row. The spaces centre content of a fixed height and push the row
    // to the bottom; content that fills (the text stage, the program tile) takes their
    // room and centres itself.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    topSpace_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    bottomSpace_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout->addItem(topSpace_);
    layout->addWidget(caption_);
    layout->addItem(bottomSpace_);
    // The row's empty stretch passes presses on to the window like the caption.
    controlRow_->setObjectName(QStringLiteral("controlRow"));
    auto* controls = new QHBoxLayout(controlRow_);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addStretch(1);
    if (recordingControls_) controls->addWidget(recordingControls_);
    layout->addWidget(controlRow_);
    controlRow_->installEventFilter(this);
    if (background_)
        connect(background_.data(), &ObservableObject::changed, this, &DesktopHUD::backgroundChanged);
    backgroundChanged();
}

void DesktopHUD::addControl(QWidget* control)
{
    control->setParent(controlRow_);
    static_cast<QHBoxLayout*>(controlRow_->layout())->insertWidget(addedControls_++, control);
}

void DesktopHUD::setControlRowBackground(QWidget* background)
{
    delete rowBackground_.data();
    rowBackground_ = background;
    if (!background) return;
    background->setParent(controlRow_);
    background->setAttribute(Qt::WA_TransparentForMouseEvents);
    background->setGeometry(controlRow_->rect());
    background->lower();
    background->show();
    // Padding around the row's controls, so the background frames them.
    controlRow_->layout()->setContentsMargins(11, 11, 11, 11);
}

void DesktopHUD::setPrompt(QWidget* prompt)
{
    delete prompt_.data();
    prompt_ = prompt;
    if (!prompt) return;
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(bottomSpace_), prompt, 0, Qt::AlignHCenter);
}

void DesktopHUD::setOverlay(QWidget* overlay)
{
    delete overlay_.data();
    overlay_ = overlay;
    if (!overlay) return;
    overlay->setParent(this);
    overlay->installEventFilter(this);
    overlay->show();
    placeOverlay();
}

void DesktopHUD::setCornerControl(QWidget* control)
{
    delete cornerControl_.data();
    cornerControl_ = control;
    if (control) {
        control->setParent(this);
        control->installEventFilter(this);
        control->show();
    }
    placeCornerControl();
}

void DesktopHUD::placeCornerControl()
{
    if (cornerControl_) {
        cornerControl_->resize(cornerControl_->sizeHint());
        cornerControl_->move(cornerInset, cornerInset);
        cornerControl_->raise();
    }
    backgroundChanged();
}

void DesktopHUD::placeOverlay()
{
    if (!overlay_) return;
    const QSize size = overlay_->sizeHint().boundedTo(this->size()).expandedTo(QSize(0, 0));
    overlay_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    overlay_->raise();
}

bool DesktopHUD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == controlRow_ && event->type() == QEvent::Resize && rowBackground_)
        rowBackground_->setGeometry(controlRow_->rect());
    if (watched == overlay_.data() && event->type() == QEvent::LayoutRequest) placeOverlay();
    if (watched == cornerControl_.data() && event->type() == QEvent::LayoutRequest) placeCornerControl();
    return QWidget::eventFilter(watched, event);
}

void DesktopHUD::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void DesktopHUD::setCaption(const QString& text)
{
    captionText_ = text;
    caption_->setText(InlineMarkdown::html(text));
}

void DesktopHUD::setTextBox(QWidget* box)
{
    delete textBox_.data();
    textBox_ = box;
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (box) column->insertWidget(column->indexOf(caption_), box, 1);
    backgroundChanged();
}

void DesktopHUD::backgroundChanged()
{
    const bool feed = background_ && background_->showsProgramFeed();
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (feed && !tile_) {
        tile_ = background_->makeProgramTile(this);
        column->insertWidget(column->indexOf(caption_) + 1, tile_, 1);
    } else if (!feed && tile_) {
        // A tile that is gone stops reading the program picture.
        delete tile_.data();
    }
    caption_->setVisible(!tile_ && !textBox_);
    if (textBox_) textBox_->setVisible(!tile_);
    // A thin frame around the tile stays free to drag the window by; the content starts
    // below the corner control.
    QMargins margins = tile_ ? QMargins(6, 6, 6, 6) : QMargins(24, 24, 24, 24);
    if (cornerControl_)
        margins.setTop(std::max(margins.top(), cornerInset + cornerControl_->sizeHint().height() + cornerInset / 2));
    column->setContentsMargins(margins);
}

} // namespace vantle
