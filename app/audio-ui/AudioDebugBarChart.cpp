/*
 * Draws a small bar chart by hand with QPainter. The only changing state is input_: the setter
 * stores it and asks for a repaint, and paintEvent() works out the layout and scale afresh from
 * that value, the widget's size and its font. The scale always includes zero, so positive bars
 * rise from the zero line and negative ones hang below it.
 */
#include "app/audio-ui/AudioDebugBarChart.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantle {

AudioDebugBarChart::AudioDebugBarChart(QString valueTitle, QWidget* parent)
    : QWidget(parent), valueTitle_(std::move(valueTitle))
{
    setMinimumSize(140, 120);
}

void AudioDebugBarChart::setInputValue(double value)
{
    input_ = value;
    // Only schedules a repaint; several values set before the next paint give one drawing, of the
    // last value.
    update();
}

void AudioDebugBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    // The value axis on the left, the categories below.
    const QRectF plot(metrics.horizontalAdvance(QStringLiteral("0000000")) + 4.0, line, width() - 8.0 -
                      (metrics.horizontalAdvance(QStringLiteral("0000000")) + 4.0), height() - 3.0 * line - 4);
    // Too small a widget leaves no room after the labels, and nothing is drawn. With a line height
    // of 15 and a height of 120 the plot is 120 - 45 - 4 = 71 high, from 15 to 86.
    if (plot.width() <= 0 || plot.height() <= 0) return;
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    painter.drawText(QRectF(0, 0, width(), line), Qt::AlignLeft, valueTitle_);
    painter.drawText(QRectF(0, height() - line, width(), line), Qt::AlignHCenter, QStringLiteral("Source"));

    const double top = std::max(0.0, input_), bottom = std::min(0.0, input_);
    // An input of 0 would make the span 0 and yOf() divide by it, so 1 stands in. For -50, top is
    // 0, bottom -50 and span 50, which puts the zero line at the top edge of the plot.
    const double span = top - bottom > 0 ? top - bottom : 1.0;
    auto yOf = [&](double value) { return plot.bottom() - (value - bottom) / span * plot.height(); };
    const double zero = yOf(0);
    painter.setPen(QPen(text, 1));
    painter.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
    painter.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
    const QLocale locale;
    painter.drawText(QRectF(0, yOf(top) - line / 2.0, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                     locale.toString(top, 'g', 4));
    // Only a negative input gets a lower label; otherwise the lower end is zero and stays
    // unlabelled.
    if (bottom < 0)
        painter.drawText(QRectF(0, yOf(bottom) - line / 2.0, plot.left() - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(bottom, 'g', 4));

    const struct {
        const char* name;
        double value;
    } bars[] = {{"Playhead", 0}, {"Input", input_}};
    const double slot = plot.width() / 2;
    for (int i = 0; i < 2; ++i) {
        // The bar takes the middle 60 % of its slot: in a slot 50 wide it starts at 10 and is 30
        // wide.
        const double x = plot.left() + slot * i + slot * 0.2;
        const double y = yOf(bars[i].value);
        // The smaller y is the upper edge, whichever side of zero the bar is on. The minimum
        // height of 1 keeps the Playhead bar, whose value is 0, visible.
        painter.fillRect(QRectF(x, std::min(y, zero), slot * 0.6, std::max(1.0, std::abs(zero - y))),
                         QColor(0, 122, 255));
        painter.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 2, slot, line), Qt::AlignHCenter,
                         QString::fromLatin1(bars[i].name));
    }
}

} // namespace vantle
