/*
 * Wraps a menu pad in a widget that paints the pad's outline behind it. The outline's colour is
 * worked out once, at construction, from the two flags.
 */
#include "app/editor/cards/OutlinedMenuPad.h"

#include "app/editor/cards/CaptureNamePreview.h"
#include "app/shell/Color.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vantle {

QColor OutlinedMenuPad::outlineColor(bool on, bool highlighted)
{
    // On wins over highlighted: a pad that is both gets the green outline.
    if (on) return QColor(Qt::green);
    if (highlighted) return Color::fromHex(QStringLiteral("DC3E7D"));
    return ControlPadStyle::inactiveOutline();
}

OutlinedMenuPad::OutlinedMenuPad(QWidget* padLabel, QMenu* menu, bool on, bool highlighted, QWidget* parent)
    : QWidget(parent), style_{padSize, outlineColor(on, highlighted)},
      pad_(CaptureNamePreview::menuPad(padLabel, menu, this))
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 with only a vertical alignment lets the pad fill the width while it stays centred
    // in the fixed height.
    row->addWidget(pad_, 1, Qt::AlignVCenter);
    setFixedHeight(int(padSize));
}

void OutlinedMenuPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style_.paint(painter, QRectF(rect()));
}

} // namespace vantle
