/*
 * Paints two right-aligned blocks of loudness figures, each with a caption, a current value and a
 * maximum. A refresh tick only requests a repaint; paintEvent then reads the meter through
 * currentTexts() and places the strings using the measurements from layout(). Those are built on
 * first use, shared with sizeHint() and dropped when the font changes, so frequent repaints don't
 * measure the fixed texts again.
 */
#include "app/audio-ui/LUFSInfoView.h"

#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MarkerDot.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace vantle {

namespace {
constexpr double blockSpacing = 30;
constexpr double rowSpacing = 4;
constexpr double leadingPadding = 8;
} // namespace

// The integer division makes the interval 16 ms. The refresh object is a child of this widget,
// which deletes it.
LUFSInfoView::LUFSInfoView(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent)
    : QWidget(parent), meter_(std::move(meter)), refresh_(new MeterRefresh(this, 1000 / 60))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LUFSInfoView::numberText(float reading)
{
    // Exactly -300 gives the infinity sign, while -299.96 is rounded to "-300.0", the text
    // sizeHint() reserves room for.
    if (reading <= -300) return tr("-∞");
    return QString::asprintf("%1.1f", double(reading));
}

QStringList LUFSInfoView::currentTexts() const
{
    // paintEvent relies on this order: block 0 takes entries 0 and 1, block 1 takes 2 and 3.
    return {numberText(meter_->momentaryLoudness()), numberText(meter_->maximumMomentaryLoudness()),
            numberText(meter_->shortTermLoudness()), numberText(meter_->maximumShortTermLoudness())};
}

const LUFSInfoView::Layout& LUFSInfoView::layout() const
{
    // The returned reference is good only until the next font change, so callers use it at once
    // and don't keep it.
    if (layout_) return *layout_;
    auto made = std::make_unique<Layout>();
    made->caption = font();
    // A 10 point font gives 8 point captions and 14 point numbers; from 8 points the caption would
    // come out at 6.4 and is held at 7.
    made->caption.setPointSizeF(std::max(7.0, font().pointSizeF() * 0.8));
    made->number = font();
    made->number.setPointSizeF(font().pointSizeF() * 1.4);
    made->number.setBold(true);
    const QFontMetricsF caption(made->caption), number(made->number);
    made->captionHeight = caption.height();
    made->numberHeight = number.height();
    made->unitWidth = caption.horizontalAdvance(QStringLiteral(" LUFS"));
    made->maxWidth = caption.horizontalAdvance(QStringLiteral("MAX"));
    const QString labels[] = {QStringLiteral("MOMENTARY"), QStringLiteral("SHORT TERM")};
    for (int i = 0; i < 2; ++i) {
        made->labels[i].setText(labels[i]);
        // Prepared for the caption font, so paintEvent sets that font before it draws any of the
        // static texts.
        made->labels[i].prepare(QTransform(), made->caption);
    }
    made->unit.setText(QStringLiteral(" LUFS"));
    made->unit.prepare(QTransform(), made->caption);
    made->max.setText(QStringLiteral("MAX"));
    made->max.prepare(QTransform(), made->caption);
    layout_ = std::move(made);
    return *layout_;
}

void LUFSInfoView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) layout_.reset();
    QWidget::changeEvent(event);
}

QSize LUFSInfoView::sizeHint() const
{
    const Layout& l = layout();
    // Adds up the same steps that y takes through one block in paintEvent; a change to the row
    // layout has to be made in both.
    const double block = l.captionHeight + rowSpacing + 2 * l.numberHeight + rowSpacing;
    const double width = QFontMetricsF(l.number).horizontalAdvance(QStringLiteral("-300.0")) + l.unitWidth +
                         rowSpacing + leadingPadding;
    return {int(width) + 4, int(2 * block + blockSpacing) + 2};
}

void LUFSInfoView::paintEvent(QPaintEvent*)
{
    const QStringList texts = currentTexts();
    const Layout& l = layout();
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    const double right = width() - 2;
    const QFontMetricsF number(l.number);
    double y = 0;
    const QColor markers[] = {LoudnessColors::red(), LoudnessColors::orange()};
    for (int block = 0; block < 2; ++block) {
        painter.setPen(text);
        painter.setFont(l.caption);
        painter.drawStaticText(QPointF(right - l.labels[block].size().width(), y), l.labels[block]);
        y += l.captionHeight + rowSpacing;
        // Row 1: the value, then " LUFS"; row 2: the maximum, "MAX" and a marker dot,
        // all right-aligned, baselines shared within a row.
        const double captionTop = (l.numberHeight - l.captionHeight) / 2;
        painter.drawStaticText(QPointF(right - l.unitWidth, y + captionTop), l.unit);
        painter.setFont(l.number);
        const QString& current = texts[block * 2];
        // drawText takes the baseline, hence the ascent; drawStaticText takes the top left corner.
        painter.drawText(QPointF(right - l.unitWidth - rowSpacing - number.horizontalAdvance(current),
                                 y + number.ascent()),
                         current);
        y += l.numberHeight + rowSpacing;
        const double dot = l.captionHeight * 0.6;
        MarkerDot::draw(painter, QPointF(right - dot / 2, y + l.numberHeight / 2), dot, markers[block]);
        painter.setFont(l.caption);
        painter.drawStaticText(QPointF(right - dot - rowSpacing - l.maxWidth, y + captionTop), l.max);
        painter.setFont(l.number);
        const QString& maximum = texts[block * 2 + 1];
        painter.drawText(QPointF(right - dot - 2 * rowSpacing - l.maxWidth - number.horizontalAdvance(maximum),
                                 y + number.ascent()),
                         maximum);
        y += l.numberHeight + blockSpacing;
    }
}

} // namespace vantle
