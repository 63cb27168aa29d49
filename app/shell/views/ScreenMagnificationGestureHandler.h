// The surface a preview lays over its picture so the shared content (a captured screen or
// window in the program picture) can be zoomed and moved right there: pinching, dragging,
// and scrolling with precise (trackpad) deltas. What it does goes to the application
// state's shared-content transform; when something else puts that back to the identity,
// the surface starts over from an unzoomed state too. Notched mouse wheels zoom nothing.
#pragma once

#include "app/shell/MagnificationGestureHandler.h"

#include <QPointF>
#include <QWidget>

#include <memory>

namespace vantle {

class ScreenMagnificationGestureHandler : public QWidget {
    Q_OBJECT
public:
    explicit ScreenMagnificationGestureHandler(QWidget* parent = nullptr);

    MagnificationGestureHandler& handler() { return *handler_; }

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<MagnificationGestureHandler> handler_;
    QPointF lastDrag_;
    bool dragging_ = false;
};

} // namespace vantle
