#include "app/shell/views/DesktopHUD.h"

#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUDBackground.h"
#include "app/shell/views/RecordingControlsMaker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

DesktopHUD::DesktopHUD(QWidget* parent) : DesktopHUD(HUDService::shared(), DesktopHUDBackground::installed(), parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, QWidget* parent) : DesktopHUD(hudService, nullptr, parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, DesktopHUDBackground* background, QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      background_(background),
      recordingControls_(RecordingControlsMaker::make(RecordingControlsMaker::LabelStyle::titleAndIcon, this))
{
    caption_->setWordWrap(true);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet(QStringLiteral("color: white; font-size: 28pt;"));
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setText(hudService.captionText.get());
    // Handed the new text before it is stored.
    hudService.captionText.sink(this, [this](const QString& text) { caption_->setText(text); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(caption_, 1);
    // The row's empty stretch passes presses on to the window like the caption.
    auto* controls = new QHBoxLayout;
    controls->addStretch(1);
    if (recordingControls_) controls->addWidget(recordingControls_);
    layout->addLayout(controls);
    if (background_)
        connect(background_.data(), &ObservableObject::changed, this, &DesktopHUD::backgroundChanged);
    backgroundChanged();
}

QString DesktopHUD::captionText() const { return caption_->text(); }

void DesktopHUD::setTextBox(QWidget* box)
{
    delete textBox_.data();
    textBox_ = box;
    if (box) static_cast<QVBoxLayout*>(layout())->insertWidget(0, box, 1);
    backgroundChanged();
}

void DesktopHUD::backgroundChanged()
{
    const bool feed = background_ && background_->showsProgramFeed();
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (feed && !tile_) {
        tile_ = background_->makeProgramTile(this);
        column->insertWidget(1, tile_, 1);
    } else if (!feed && tile_) {
        // A tile that is gone stops reading the program picture.
        delete tile_.data();
    }
    caption_->setVisible(!tile_ && !textBox_);
    if (textBox_) textBox_->setVisible(!tile_);
    // A thin frame around the tile stays free to drag the window by.
    column->setContentsMargins(tile_ ? QMargins(6, 6, 6, 6) : QMargins(24, 24, 24, 24));
}

} // namespace vantle
