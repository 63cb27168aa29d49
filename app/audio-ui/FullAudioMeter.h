// The tall loudness meter of the audio panels: a scale of labelled ticks in LUFS, a bar
// rising to the momentary loudness (red above the target level), an arrow at the
// short-term loudness and dots at the two maxima. The scale is drawn once per size into
// a cached picture; the moving elements are read and drawn 60 times a second while the
// meter is shown. Main thread.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vantle {

class LUFSMeterable;
class MeterRefresh;

class FullAudioMeter : public QWidget {
    Q_OBJECT
public:
    // Offset from the top of the drawing area (its size) for a level in LUFS.
    using Scale = std::function<double(const QSizeF& area, float level)>;

    FullAudioMeter(std::shared_ptr<const LUFSMeterable> meter, std::vector<float> ticks, QColor labelColor,
                   Scale scale, float threshold, QWidget* parent = nullptr);
    // The panels' meter: standard ticks and scale, threshold -23, the text colour.
    static FullAudioMeter* standard(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent = nullptr);

    static const std::vector<float>& standardTicks();
    // height × level ÷ −60, at most height − 1 (a level that is not a number gives that).
    static double standardScale(const QSizeF& area, float level);

    // The moving elements as they are drawn for one set of readings.
    struct LiveElements {
        double redHeight = 0;    // the part above the threshold; 0 when there is none
        double bodyHeight = 0;   // the part up to the lower of momentary and threshold
        double barTop = 0;       // offset of the bar's top from the area's top
        double shortTermY = 0;
        double maximumMomentaryY = 0;
        double maximumShortTermY = 0;
    };
    static LiveElements liveElements(const QSizeF& area, const Scale& scale, float threshold, float momentary,
                                     float shortTerm, float maximumMomentary, float maximumShortTerm);
    // The label of a tick: the whole number, fraction dropped.
    static QString tickLabel(float tick);
    QColor tickLabelColor(float tick) const;

    // The drawing area inside the widget.
    QRectF drawingArea() const;
    LiveElements currentLiveElements() const;
    MeterRefresh& refresh() const { return *refresh_; }

    QSize sizeHint() const override { return {60 + 2 * padding, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int padding = 8;
    void paintScale(QPainter& painter, const QRectF& area) const;

    std::shared_ptr<const LUFSMeterable> meter_;
    std::vector<float> ticks_;
    QColor labelColor_;
    Scale scale_;
    float threshold_;
    MeterRefresh* refresh_;
    QPixmap scalePicture_;
};

} // namespace vantle
