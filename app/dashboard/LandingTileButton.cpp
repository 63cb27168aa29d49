/*
 * Wraps a tile widget in a clickable button. The tile comes from one maker shared by the whole
 * program and read during construction, so the maker has to be set before the buttons are made;
 * later changes do not reach existing ones.
 */
#include "app/dashboard/LandingTileButton.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

LandingTileButton::TileMaker& tileMaker()
{
    // Made on first use, so setting the maker does not depend on the initialization order of other
    // static objects.
    static LandingTileButton::TileMaker maker;
    return maker;
}

} // namespace

void LandingTileButton::setTileMaker(TileMaker maker) { tileMaker() = std::move(maker); }

LandingTileButton::LandingTileButton(const QString& title, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(title);
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tile_ = tileMaker() ? tileMaker()(title, iconName, symbolSize, this) : nullptr;
    // Covers both no maker and a maker that returns null, so tile_ is set from here on and
    // sizeHint() can use it unchecked.
    if (!tile_) {
        auto* plain = new QLabel(title, this);
        plain->setAlignment(Qt::AlignCenter);
        // Half of 50 leaves 25 pixels around the title.
        plain->setMargin(symbolSize / 2);
        tile_ = plain;
    }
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
