#include "app/shell/views/DesktopHUD.h"

#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUDBackground.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

DesktopHUD::DesktopHUD(QWidget* parent) : DesktopHUD(HUDService::shared(), DesktopHUDBackground::installed(), parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, QWidget* parent) : DesktopHUD(hudService, nullptr, parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, DesktopHUDBackground* background, QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), background_(background)
{
    caption_->setWordWrap(true);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet(QStringLiteral("color: white; font-size: 28pt;"));
    caption_->setText(hudService.captionText.get());
    // Handed the new text before it is stored.
    hudService.captionText.sink(this, [this](const QString& text) { caption_->setText(text); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(caption_);
    if (background_)
        connect(background_.data(), &ObservableObject::changed, this, &DesktopHUD::backgroundChanged);
    backgroundChanged();
}

QString DesktopHUD::captionText() const { return caption_->text(); }

void DesktopHUD::backgroundChanged()
{
    const bool feed = background_ && background_->showsProgramFeed();
    if (feed && !tile_) {
        tile_ = background_->makeProgramTile(this);
        layout()->addWidget(tile_);
    } else if (!feed && tile_) {
        // A tile that is gone stops reading the program picture.
        delete tile_.data();
    }
    caption_->setVisible(!tile_);
    // A thin frame around the tile stays free to drag the window by.
    layout()->setContentsMargins(tile_ ? QMargins(6, 6, 6, 6) : QMargins(24, 24, 24, 24));
    // The tile takes the pointer (zoom, drops, its buttons); the caption alone lets it through.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tile_);
}

} // namespace vantle
