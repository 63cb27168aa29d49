/*
 * Makes the labels and the drop-down mark that pads are put together from, and paints a plain
 * shape where no themed icon exists. New widgets go to the parent passed in, which owns them; the
 * returned pointers are for laying them out. menuIndicator() takes its picture from symbol(),
 * which tries the themed icon first.
 */
#include "app/dashboard/DashboardPadPieces.h"

#include "app/dashboard/ShrinkToFitLabel.h"
#include "app/shell/SystemSymbol.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace vantle {

std::pair<QLabel*, QLabel*> DashboardPadPieces::nameLabel(const QString& title, const std::optional<QString>& subtitle,
                                                          QWidget* parent)
{
    auto* titleLabel = new QLabel(parent);
    // Keeps a title with angle brackets from being read as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    // Taken before the title turns italic, so the caption font made from it stays upright.
    const QFont plain = titleLabel->font();
    QFont italic = plain;
    italic.setItalic(true);
    titleLabel->setFont(italic);
    // One line each, cut at the pad's edge rather than wrapped or widening the pad.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (!subtitle) return {titleLabel, nullptr};
    QFont caption = plain;
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    auto* subtitleLabel = new ShrinkToFitLabel(*subtitle, caption, subtitleMinimumScaleFactor, parent);
    subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return {titleLabel, subtitleLabel};
}

std::pair<QWidget*, QLabel*> DashboardPadPieces::menuIndicator(const QString& systemName, QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    auto* symbolLabel = new QLabel(parent);
    symbolLabel->setAlignment(Qt::AlignCenter);
    symbolLabel->setFixedWidth(menuIndicatorWidth);
    symbolLabel->setPixmap(symbol(systemName, 12));
    symbolLabel->setToolTip(systemName);
    return {divider, symbolLabel};
}

QPixmap DashboardPadPieces::symbol(const QString& systemName, int side)
{
    const QIcon icon = SystemSymbol::icon(systemName);
    if (!icon.isNull()) return icon.pixmap(side, side);
    QPixmap drawn(side, side);
    // A new pixmap has undefined contents, so it is cleared before the shape is painted.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    // A quarter of the side stays free all round: for a side of 12 the shape fills 3 to 9.
    // Dividing by 4.0 keeps the fraction, 2.5 for a side of 10.
    const QRectF inner = QRectF(0, 0, side, side).adjusted(side / 4.0, side / 4.0, -side / 4.0, -side / 4.0);
    if (systemName.startsWith(QLatin1String("arrowtriangle.down"))) {
        // For a side of 12 the corners are (3, 3), (9, 3) and (6, 9), the tip at the bottom.
        const QPointF corners[] = {inner.topLeft(), inner.topRight(), QPointF(inner.center().x(), inner.bottom())};
        painter.drawPolygon(corners, 3);
    } else {
        painter.drawEllipse(inner);
    }
    return drawn;
}

} // namespace vantle
