#include "app/dashboard/LandingTileButton.h"

#include "app/editor/cards/TemplateIcon.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

LandingTileButton::LandingTileButton(const QString& title, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(title);
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tile_ = new TemplateIcon(title, iconName, symbolSize, std::nullopt, this);
    // Clicks land on the button, not on the tile drawn inside it.
    tile_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(tile_);
}

QSize LandingTileButton::sizeHint() const { return tile_->sizeHint(); }

void LandingTileButton::paintEvent(QPaintEvent*)
{
    // The tile draws itself; a pressed button darkens it a little.
    if (!isDown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRoundedRect(rect(), 10, 10);
}

} // namespace vantle
