/*
 * Draws a loudness warning on top of whatever lies beneath the widget. Each repaint reads the
 * short-term loudness, maps it to a level through warning() and paints a frame, adding a message
 * box at the highest level. With no warning nothing is painted, so the content below shows
 * through.
 */
#include "app/audio-ui/LUFSWarningsOverlay.h"

#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/engine/LUFSMeterable.h"
#include "app/shell/SystemSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vantle {

LUFSWarningsOverlay::LUFSWarningsOverlay(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent)
    : QWidget(parent), meter_(std::move(meter)), refresh_(new MeterRefresh(this, 500))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

LUFSWarningsOverlay::Warning LUFSWarningsOverlay::warning(float s)
{
    // Written as a negated comparison because any comparison with not-a-number is false, which
    // sends such a reading here too.
    if (!(s >= -20)) return Warning::none;   // a reading that is not a number warns of nothing
    if (s > -14) return Warning::redFrameAndMessage;
    // Only exactly -14 gets this far and matches; -14.1 falls through to orange and -13.9 has
    // already returned with the message.
    if (s >= -14) return Warning::redFrame;
    return Warning::orangeFrame;
}

LUFSWarningsOverlay::Warning LUFSWarningsOverlay::currentWarning() const
{
    return warning(meter_->shortTermLoudness());
}

void LUFSWarningsOverlay::paintEvent(QPaintEvent*)
{
    const Warning now = currentWarning();
    if (now == Warning::none) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(now == Warning::orangeFrame ? LoudnessColors::orange() : LoudnessColors::red(), 5));
    painter.setBrush(Qt::NoBrush);
    // The 5 pixel pen is centred on the rectangle's edge, so an inset of 2.5 keeps the whole
    // stroke inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    if (now != Warning::redFrameAndMessage) return;

    // The message box near the top edge, centred across: symbol above bold text.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    const double padding = 16, gap = 12, symbol = 34;
    const double boxWidth = metrics.horizontalAdvance(message()) + 2 * padding;
    const double boxHeight = symbol + gap + metrics.height() + 2 * padding;
    const QRectF box(width() / 2.0 - boxWidth / 2, padding, boxWidth, boxHeight);
    QPainterPath background;
    background.addRoundedRect(box, 10, 10);
    painter.fillPath(background, QColor(255, 255, 255, 170));
    const QRectF symbolRect(box.center().x() - symbol / 2, box.top() + padding, symbol, symbol);
    const QIcon icon = SystemSymbol::icon(QStringLiteral("exclamationmark.octagon.fill"));
    if (!icon.isNull()) icon.paint(&painter, symbolRect.toRect());
    else {
        // A plain red disc stands in when there is no icon.
        painter.setPen(Qt::NoPen);
        painter.setBrush(LoudnessColors::red());
        painter.drawEllipse(symbolRect);
    }
    // The pen has to be set again: it is still the wide frame pen, or none after the disc, which
    // would leave the text undrawn.
    painter.setPen(Qt::black);
    painter.setFont(bold);
    painter.drawText(QRectF(box.left(), symbolRect.bottom() + gap, box.width(), metrics.height()), Qt::AlignCenter,
                     message());
}

} // namespace vantle
