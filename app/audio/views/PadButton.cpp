#include "app/audio/views/PadButton.h"

#include <QLayout>
#include <QPainter>

namespace vantle {

PadButton::PadButton(Painter paint, QWidget* parent) : QAbstractButton(parent), paint_(std::move(paint))
{
    setFocusPolicy(Qt::NoFocus);   // no focus ring
}

QSize PadButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }

QSize PadButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

void PadButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (paint_) paint_(painter, rect());
}

} // namespace vantle
