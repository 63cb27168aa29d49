#include "app/editor/cards/CaptureNamePreview.h"
#include "app/editor/cards/OutlinedMenuPad.h"

#include "app/shell/SystemSymbol.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "app/sources/views/SampleBufferPlayer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

namespace vantle {

CaptureNamePreview::CaptureNamePreview(QString name, VideoSourcesState* cameras, ScreenCapture& screenCapture,
                                       QWidget* parent)
    : QWidget(parent), name_(std::move(name)), cameras_(cameras), screenCapture_(screenCapture)
{
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);   // indeterminate
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(120);
    auto* centre = new QWidget(this);
    auto* centring = new QHBoxLayout(centre);
    centring->addWidget(busy_, 0, Qt::AlignCenter);
    centre->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(centre);
    busy_->hide();
}

CaptureNamePreview::~CaptureNamePreview() { stop(); }

void CaptureNamePreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    load(name_);
}

void CaptureNamePreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;   // minimised windows keep their stream
    stop();
    loaded_ = false;
}

void CaptureNamePreview::setName(const QString& name)
{
    if (name == name_) return;
    name_ = name;
    if (!loaded_) return;   // not on screen: the next showing loads the new name
    changing_ = true;
    busy_->setVisible(stream_ != nullptr);
    // One reload at a time, for the newest name: quick changes collapse into one.
    if (reloadQueued_) return;
    reloadQueued_ = true;
    QTimer::singleShot(0, this, &CaptureNamePreview::reload);
}

void CaptureNamePreview::reload()
{
    reloadQueued_ = false;
    stop();
    load(name_);
}

void CaptureNamePreview::load(const QString& name)
{
    // Silent: the preview's stream sends nothing to the audio mixer.
    stream_ = screenCapture_.makeStream(name, false);
    changing_ = false;
    showStream();
}

void CaptureNamePreview::stop()
{
    if (stream_) stream_->stop();
    stream_.reset();
    showStream();
}

void CaptureNamePreview::showStream()
{
    busy_->setVisible(changing_ && stream_);
    if (!stream_) {
        delete player_;
        player_ = nullptr;
        return;
    }
    if (!player_) {
        player_ = new SampleBufferPlayer(stream_, this);
        auto* stack = static_cast<QStackedLayout*>(layout());
        stack->insertWidget(0, player_);
        player_->show();
        player_->lower();
    } else {
        player_->setSampleBufferSource(stream_);
    }
}

std::pair<QLabel*, QLabel*> CaptureNamePreview::nameLabel(const QString& title, const std::optional<QString>& subtitle,
                                                          QWidget* parent)
{
    auto* titleLabel = new QLabel(title, parent);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont italic = titleLabel->font();
    italic.setItalic(true);
    titleLabel->setFont(italic);
    if (!subtitle) return {titleLabel, nullptr};
    auto* subtitleLabel = new QLabel(parent);
    subtitleLabel->setTextFormat(Qt::PlainText);
    QFont caption = subtitleLabel->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    subtitleLabel->setFont(caption);
    subtitleLabel->setMinimumWidth(0);
    subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitleLabel->setText(*subtitle);
    subtitleLabel->setProperty("minimumScaleFactor", 0.9);
    return {titleLabel, subtitleLabel};
}

std::pair<QWidget*, QLabel*> CaptureNamePreview::menuIndicator(const QString& systemName, QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    auto* symbol = new QLabel(parent);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setFixedWidth(menuIndicatorWidth);
    symbol->setPixmap(SystemSymbol::icon(systemName).pixmap(10, 10));
    symbol->setToolTip(systemName);
    return {divider, symbol};
}

QWidget* CaptureNamePreview::menuPad(QWidget* padLabel, QMenu* menu, QWidget* parent)
{
    auto* pad = new QWidget(parent);
    auto* row = new QHBoxLayout(pad);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    padLabel->setParent(pad);
    padLabel->setContentsMargins(0, 8, 0, 8);
    row->addWidget(padLabel, 0, Qt::AlignVCenter);
    // The whole indicator is the menu's button, drawn empty apart from the divider and
    // the arrow, so a click anywhere right of the divider opens the menu.
    auto* button = new QToolButton(pad);
    button->setObjectName(QStringLiteral("menuPadButton"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,0.001); border: none; }"
                                         "QToolButton::menu-indicator { image: none; }"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* inside = new QHBoxLayout(button);
    inside->setSpacing(0);
    inside->setContentsMargins(0, 0, 0, 0);
    auto [divider, symbol] = menuIndicator(QStringLiteral("arrowtriangle.down.fill"), button);
    divider->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(divider);
    inside->addWidget(symbol);
    button->setFixedWidth(menuIndicatorWidth + divider->sizeHint().width());
    menu->setParent(button, menu->windowFlags());
    button->setMenu(menu);
    row->addWidget(button);
    return pad;
}

QWidget* CaptureNamePreview::outlinedMenuPad(QWidget* padLabel, QMenu* menu, bool on, bool highlighted, QWidget* parent)
{
    return new OutlinedMenuPad(padLabel, menu, on, highlighted, parent);
}

QToolButton* CaptureNamePreview::menuButton(QWidget* pad)
{
    return pad ? pad->findChild<QToolButton*>(QStringLiteral("menuPadButton")) : nullptr;
}

} // namespace vantle
