/*
 * Copies a frame into a new BGRA buffer and paints a turning hand and a label over it. addStamp()
 * takes the hand's angle from handAngle() and, when the caller gives no text, the label from
 * timeText(). Painting goes through a QImage laid over the new buffer's own memory, so the result
 * needs no copying back.
 */
#include "app/render/TimeStampRenderer.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace vantle {

const TimeStampRenderer& TimeStampRenderer::shared()
{
    static const TimeStampRenderer instance;
    return instance;
}

QString TimeStampRenderer::timeText(MediaTime timeStamp)
{
    if (!timeStamp.isValid()) return QStringLiteral("0/30");
    // The product is formed in 128 bits because a large value times 30 could overflow 64.
    // Multiplying before dividing keeps the fraction: 7519 at a timescale of 600 gives 225570 /
    // 600, shown as 375.
    const __int128 thirtieths = __int128(timeStamp.value) * 30 / timeStamp.timescale;
    return QStringLiteral("%1/30").arg(qint64(thirtieths));
}

double TimeStampRenderer::handAngle(MediaTime timeStamp)
{
    if (!timeStamp.isValid()) return 0;
    const double seconds = timeStamp.seconds();
    // Only the fraction of the second counts: 12.25 s leaves 0.25, a turn of 90 degrees. A
    // negative time gives a negative angle.
    return std::fmod(seconds, 1.0) * 360.0;
}

PixelBufferRef TimeStampRenderer::addStamp(const PixelBuffer& pixelBuffer, const std::optional<QString>& text,
                                           MediaTime timeStamp, QPointF position, double scale) const
{
    PixelBufferRef stamped = PixelBuffer::create({PixelFormat::BGRA, pixelBuffer.width(), pixelBuffer.height()});
    if (!stamped) return nullptr;
    stamped->setPresentationTime(pixelBuffer.presentationTime());

    QImage image(stamped->planeData(0), stamped->width(), stamped->height(), stamped->bytesPerRow(0),
                 QImage::Format_ARGB32_Premultiplied);
    if (pixelBuffer.format() == PixelFormat::BGRA) {
        if (!stamped->copyFrom(pixelBuffer)) return nullptr;
        stamped->setPresentationTime(pixelBuffer.presentationTime());
    } else {
        QPainter copy(&image);
        // Source mode replaces the new buffer's pixels, alpha included, instead of blending with
        // whatever it held. This painter ends with its block, since an image takes only one active
        // painter at a time.
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, pixelBuffer.toImage());
    }

    const double height = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The hand: a 10 x 10 square (scaled) holding the part of a line from its lower left
    // to its upper right, turned about that lower left corner, which sits at
    // (40, 70) from the position.
    painter.save();
    // Painter coordinates run downward, so heights are subtracted: in a 1080 high frame, position
    // (20, 30) puts the pivot at (60, 980). Moving before scaling keeps the 40 and 70 in frame
    // pixels at any scale.
    painter.translate(position.x() + 40, height - (position.y() + 70));
    painter.rotate(handAngle(timeStamp));
    painter.scale(scale, scale);
    // The clip is set after the rotation, so it turns with the hand and always cuts off the half
    // of the line behind the pivot.
    painter.setClipRect(QRectF(0, -10, 10, 10));
    painter.setPen(QPen(Qt::red, 2.0));
    painter.drawLine(QPointF(-10, 10), QPointF(10, -10));
    painter.restore();

    // The text in the default font, white, its lower left at the position; over the hand.
    const QString label = text.value_or(timeText(timeStamp));
    QFont font;
    // Qt needs a pixel size above zero, so very small scales stop at 1.
    font.setPixelSize(std::max(1, int(std::lround(13 * scale))));
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF box(position.x(), height - position.y() - metrics.height(), metrics.horizontalAdvance(label) + 1,
                     metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, label);
    painter.end();
    return stamped;
}

} // namespace vantle
