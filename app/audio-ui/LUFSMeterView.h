// The compact segmented loudness meter: six segments lit up to the momentary loudness,
// all in the colour of the short-term loudness, in one of three styles (a horizontal row
// of capsules, a vertical column of capsules, a column of dots). Reads its meter twice a
// second while shown; changes nothing. Main thread.
#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <vector>

namespace vantle {

class LUFSMeterable;
class MeterRefresh;

class LUFSMeterView : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QColor color;
        float threshold;
    };

    struct Style {
        enum class Kind { verticalDots, vertical, horizontal };
        Kind kind = Kind::horizontal;
        double size = 0;         // verticalDots: the dot's width
        double lineWidth = 0;    // vertical: the column's width
        double lineHeight = 0;   // vertical: one segment's height
        double spacing = 0;      // vertical: the gap between segments

        static Style horizontal() { return {}; }
        static Style vertical(double lineWidth, double lineHeight, double spacing)
        {
            return {Kind::vertical, 0, lineWidth, lineHeight, spacing};
        }
        static Style verticalDots(double size) { return {Kind::verticalDots, size, 0, 0, 0}; }
    };

    // What the strip draws: one colour, how many of the segments are lit.
    struct SegmentStrip {
        QColor fillColor;
        int litSegmentsCount = 0;
        int totalSegmentsCount = 0;
        Style style;

        // The strip's natural size; a dot column's height is its parent's choice, so it
        // takes the dots' width as their height.
        QSizeF size() const;
        double gap() const;
        // Segment `index` (0 at the left or the top) is lit.
        bool lit(int index) const;
        void paint(QPainter& painter, const QRectF& area) const;
    };

    LUFSMeterView(std::shared_ptr<const LUFSMeterable> meter, Style style, QWidget* parent = nullptr);

    static const std::vector<Segment>& segments();
    // The strip for two readings: lit rows are those at or below the momentary reading,
    // the colour that of the loudest row strictly below the short-term reading (red when
    // none is, or the reading is not a number).
    static SegmentStrip strip(float momentary, float shortTerm, Style style);

    // The strip as the meter reads now.
    SegmentStrip currentStrip() const;
    const Style& style() const { return style_; }
    MeterRefresh& refresh() const { return *refresh_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const LUFSMeterable> meter_;
    Style style_;
    MeterRefresh* refresh_;
};

} // namespace vantle
