#include "app/shell/DesktopHUD.h"

#include "app/shell/HUDService.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

DesktopHUD::DesktopHUD(QWidget* parent) : DesktopHUD(HUDService::shared(), parent) {}

DesktopHUD::DesktopHUD(HUDService& hudService, QWidget* parent) : QWidget(parent), caption_(new QLabel(this))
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
    // Clicks go through to the window, which drags on any press.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString DesktopHUD::captionText() const { return caption_->text(); }

} // namespace vantle
