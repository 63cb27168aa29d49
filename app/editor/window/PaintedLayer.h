// A see-through child layer that paints with its owner's drawing function, for pictures
// that must lie above sibling widgets (a slide over the previews under it, hover marks
// over a camera picture). It takes no mouse events: the widgets under it keep them.
// Main thread.
#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace vantle {

class PaintedLayer : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter)>;

    PaintedLayer(Painter paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter paint_;
};

} // namespace vantle
