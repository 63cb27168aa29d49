// The vertical volume fader of the audio panels: a track with a draggable knob editing a
// number from 0 to a maximum, beside a column of decibel markings. The number lives
// behind the caller's binding (a router's volume, a device's volume); a press or drag
// writes it at once. Main thread.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

namespace vantle {

class AudioFader : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<double()> get;
        std::function<void(double)> set;
    };

    AudioFader(Binding value, bool hideMarkings, double maxValue, std::vector<int> ticks, double minDb, double maxDb,
               QColor labelColor, QWidget* parent = nullptr);

    // Width of the track-and-knob part; the markings column stands to its left.
    static constexpr int trackAreaWidth = 40;
    static constexpr int markingsWidth = 36;

    // Where on the markings scale a decibel value lies, 0 at the bottom to 1 at the top.
    static double markFraction(double db, double minDb, double maxDb);
    // The value a press `y` points down from the top of a control `height` high means.
    static double valueAt(double y, double height, double maxValue);
    // The knob's centre, as an offset from the top.
    double knobCentreY() const;
    // The vertical position of a decibel mark.
    double markY(double db) const;
    QColor tickColor(int tick) const { return tick == 0 ? QColor(52, 199, 89) : labelColor_; }
    // The tick labels in drawing order ("dB", the ticks, "♾️").
    QStringList markLabels() const;
    bool markingsHidden() const { return hideMarkings_; }
    double maxValue() const { return maxValue_; }

    // Redraws for a bound value that changed elsewhere.
    void refresh() { update(); }

    QSize sizeHint() const override { return {trackLeft() + trackAreaWidth, 200}; }
    QSize minimumSizeHint() const override { return {trackLeft() + trackAreaWidth, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int trackLeft() const { return hideMarkings_ ? 0 : markingsWidth; }
    void drag(double y);

    Binding value_;
    bool hideMarkings_;
    double maxValue_;
    std::vector<int> ticks_;
    double minDb_;
    double maxDb_;
    QColor labelColor_;
};

} // namespace vantle
