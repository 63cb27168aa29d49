/*
 * Looks the layout's symbol up in the icon theme and, only when that gives a null icon, paints a
 * 40 by 28 pixmap. The painted picture is an outline plus one filled block, whose rectangle the
 * switch picks.
 */
#include "app/editor/inspector/panel/SlideLayoutIcon.h"

#include "app/shell/SlideLayoutSymbol.h"
#include "app/shell/SystemSymbol.h"

#include <QPainter>
#include <QPixmap>

namespace vantle {

QString SlideLayoutIcon::symbolName(SlideLayout layout)
{
    return slideLayoutSymbolName(layout);
}

QIcon SlideLayoutIcon::icon(SlideLayout layout)
{
    const QIcon themed = SystemSymbol::icon(symbolName(layout));
    if (!themed.isNull()) return themed;
    constexpr int w = 40, h = 28;
    QPixmap picture(w, h);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(110, 110, 110);
    painter.setPen(QPen(ink, 2.5));
    painter.setBrush(Qt::NoBrush);
    const QRectF frame(2, 2, w - 4, h - 4);
    painter.drawRoundedRect(frame, 4, 4);
    // The inset keeps the block clear of the outline: frame is (2, 2, 36, 24), so inner is (6, 6,
    // 28, 16), and lowerThird fills from y 16.7 to 22.
    const QRectF inner = frame.adjusted(4, 4, -4, -4);
    QRectF part;
    // part stays an empty rectangle unless a case sets it, so a new layout needs its own case.
    switch (layout) {
    case SlideLayout::lowerThird: part = QRectF(inner.left(), inner.bottom() - inner.height() / 3, inner.width(), inner.height() / 3); break;
    case SlideLayout::upperThird: part = QRectF(inner.left(), inner.top(), inner.width(), inner.height() / 3); break;
    case SlideLayout::left: part = QRectF(inner.left(), inner.top(), inner.width() / 2, inner.height()); break;
    case SlideLayout::right: part = QRectF(inner.center().x(), inner.top(), inner.width() / 2, inner.height()); break;
    case SlideLayout::center: part = QRectF(inner.left() + inner.width() / 4, inner.top() + inner.height() / 4, inner.width() / 2, inner.height() / 2); break;
    case SlideLayout::fullScreenEphemeral: part = inner; break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(part, 2, 2);
    return QIcon(picture);
}

} // namespace vantle
