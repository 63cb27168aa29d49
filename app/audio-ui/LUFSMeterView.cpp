/*
 * Turns two loudness readings into a strip of segments and paints it. The momentary reading
 * decides how many segments are lit and the short-term reading picks the one colour they all
 * share. Each paint builds a new SegmentStrip from the meter, and the strip holds all that its
 * geometry and drawing need, so strip() can be used without a widget. sizeHint() goes through the
 * same strip, which keeps the requested size in line with what is painted.
 */
#include "app/audio-ui/LUFSMeterView.h"

#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantle {

namespace {
constexpr double horizontalSegmentWidth = 5;
constexpr double horizontalGap = 3;
constexpr double horizontalHeight = 16;
constexpr double dotGapFactor = 0.6;
} // namespace

LUFSMeterView::LUFSMeterView(std::shared_ptr<const LUFSMeterable> meter, Style style, QWidget* parent)
    : QWidget(parent), meter_(std::move(meter)), style_(style), refresh_(new MeterRefresh(this, 500))
{
    // Only the dot column may be given a height other than its hint, since paint() spreads the
    // dots over whatever height it gets.
    setSizePolicy(QSizePolicy::Fixed, style.kind == Style::Kind::verticalDots ? QSizePolicy::Preferred
                                                                               : QSizePolicy::Fixed);
}

const std::vector<LUFSMeterView::Segment>& LUFSMeterView::segments()
{
    // The rows must stay in ascending order of threshold: strip() searches from the end for the
    // colour, and the lit rows have to be the first ones.
    static const std::vector<Segment> table = {
        {LoudnessColors::gray(), -80}, {LoudnessColors::gray(), -60},  {LoudnessColors::blue(), -40},
        {LoudnessColors::green(), -30}, {LoudnessColors::orange(), -20}, {LoudnessColors::red(), -15},
    };
    return table;
}

LUFSMeterView::SegmentStrip LUFSMeterView::strip(float momentary, float shortTerm, Style style)
{
    const auto& table = segments();
    QColor color = LoudnessColors::red();
    for (auto row = table.rbegin(); row != table.rend(); ++row)
        if (row->threshold < shortTerm) {
            color = row->color;
            break;
        }
    // At a momentary reading of -20 the rows from -80 to -20 count, so five of six are lit. The
    // same short-term reading gives green, because the colour needs a threshold strictly below it
    // and -30 is the first.
    int lit = 0;
    for (const Segment& row : table)
        if (row.threshold <= momentary) ++lit;   // false for a reading that is not a number
    return {color, lit, int(table.size()), style};
}

LUFSMeterView::SegmentStrip LUFSMeterView::currentStrip() const
{
    return strip(meter_->momentaryLoudness(), meter_->shortTermLoudness(), style_);
}

double LUFSMeterView::SegmentStrip::gap() const
{
    switch (style.kind) {
    case Style::Kind::horizontal: return horizontalGap;
    case Style::Kind::vertical: return style.spacing;
    case Style::Kind::verticalDots: return dotGapFactor * style.size;
    }
    // Reached only if kind holds a value outside the enum.
    return 0;
}

QSizeF LUFSMeterView::SegmentStrip::size() const
{
    const int n = totalSegmentsCount;
    // There is one gap fewer than segments: the horizontal style is 6 × 5 + 5 × 3 = 45 wide.
    // Without segments the gaps must not become negative.
    const double gaps = n > 0 ? (n - 1) * gap() : 0;
    switch (style.kind) {
    case Style::Kind::horizontal: return {n * horizontalSegmentWidth + gaps, horizontalHeight};
    case Style::Kind::vertical: return {style.lineWidth, n * style.lineHeight + gaps};
    case Style::Kind::verticalDots: return {style.size, n * style.size + gaps};
    }
    return {};
}

bool LUFSMeterView::SegmentStrip::lit(int index) const
{
    if (style.kind == Style::Kind::horizontal) return index < litSegmentsCount;
    // With four of six lit, indices 2 to 5 are on, as index 0 is at the top.
    return index >= totalSegmentsCount - litSegmentsCount;   // from the bottom up
}

void LUFSMeterView::SegmentStrip::paint(QPainter& painter, const QRectF& area) const
{
    const QSizeF natural = size();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < totalSegmentsCount; ++i) {
        QColor fill = fillColor;
        fill.setAlphaF(lit(i) ? 1.0f : 0.5f);
        painter.setBrush(fill);
        QRectF segment;
        switch (style.kind) {
        case Style::Kind::horizontal: {
            const double x = area.center().x() - natural.width() / 2 + i * (horizontalSegmentWidth + gap());
            segment = QRectF(x, area.center().y() - horizontalHeight / 2, horizontalSegmentWidth, horizontalHeight);
            break;
        }
        case Style::Kind::vertical: {
            const double y = area.center().y() - natural.height() / 2 + i * (style.lineHeight + gap());
            segment = QRectF(area.center().x() - style.lineWidth / 2, y, style.lineWidth, style.lineHeight);
            break;
        }
        case Style::Kind::verticalDots: {
            // The column shares the parent's height out among the dots and their gaps.
            const double pitch = totalSegmentsCount > 0 ? area.height() / totalSegmentsCount : 0;
            // Centres each dot in its share of the height: 120 pixels for six dots give a pitch of
            // 20, so a 10 pixel dot starts 5 below the top of its share. gap() plays no part here.
            const double y = area.top() + i * pitch + (pitch - style.size) / 2;
            painter.drawEllipse(QRectF(area.center().x() - style.size / 2, y, style.size, style.size));
            // Goes on to the next segment, past the capsule drawing below.
            continue;
        }
        }
        // Half the shorter side rounds the ends fully, 2.5 for a 5 by 16 segment.
        const double radius = std::min(segment.width(), segment.height()) / 2;
        painter.drawRoundedRect(segment, radius, radius);
    }
}

QSize LUFSMeterView::sizeHint() const
{
    // The size depends on the style and the segment count alone, so any readings would do.
    const QSizeF natural = strip(-300, -300, style_).size();
    return {int(std::ceil(natural.width())), int(std::ceil(natural.height()))};
}

void LUFSMeterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    currentStrip().paint(painter, QRectF(rect()));
}

} // namespace vantle
