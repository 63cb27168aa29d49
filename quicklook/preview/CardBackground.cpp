/*
 * Fills the widget's current rectangle at every paint, so a resize needs no kept state; the
 * corners outside the curve stay unpainted and show the parent.
 */
#include "quicklook/preview/CardBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

CardBackground::CardBackground(QWidget* parent) : QWidget(parent) {}

void CardBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(face, palette().color(QPalette::Base));
}

} // namespace vantle
