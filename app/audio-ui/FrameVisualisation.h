// The frame strip of the delay calibration: one bar per video frame of the recording,
// its black inner bar as tall as the frame's sound is loud, its border coloured by the
// marks (red the sound's, yellow the picture's, orange both). A click on a bar marks it
// (the sound first, then the picture) and moves the movie to that frame exactly; a drag
// along the strip scrubs the movie and marks the frame under the pointer. Main thread.
#pragma once

#include "app/shell/DelayCalculatorFrameInfo.h"

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace vantle {

class DelayCalculator;
class DelayCalculatorDelta;

class FrameVisualisation : public QWidget {
    Q_OBJECT
public:
    // `seek(seconds, exact)` moves the movie; the strip does not know who shows it.
    using Seek = std::function<void(double seconds, bool exact)>;
    FrameVisualisation(std::shared_ptr<DelayCalculator> delayCalculator, Seek seek, QWidget* parent = nullptr);

    static constexpr int barHeight = 44;
    // A press must move this far before it counts as a drag.
    static constexpr int dragMinimumDistance = 10;

    // The colour of a frame's border: orange for both marks, red the sound's, yellow the
    // picture's, else half-transparent white.
    static QColor markColor(const DelayCalculatorFrameInfo& frame, const DelayCalculatorDelta& delta);

    // The strip's measured width; 10 until it has been laid out.
    double timelineWidth() const { return timelineWidth_; }
    QLabel* widthLabel() const { return widthLabel_; }
    // Bar `index` in this widget's coordinates.
    QRectF barRect(int index) const;
    // The strip in this widget's coordinates.
    QRect stripRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showWidth();
    void tapMark(int index);
    void dragMark(QPoint location);
    void mark(const DelayCalculatorFrameInfo& frame);
    std::optional<int> barAt(QPoint point) const;
    int frameCount() const;

    std::shared_ptr<DelayCalculator> delayCalculator_;
    std::shared_ptr<DelayCalculatorDelta> delta_;
    Seek seek_;
    QLabel* widthLabel_;
    double timelineWidth_ = 10;
    std::optional<QPoint> pressedAt_;
    bool dragging_ = false;
};

} // namespace vantle
