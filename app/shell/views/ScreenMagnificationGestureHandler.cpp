/*
 * Turns pinch, pan, trackpad scroll and left-button drag events into zoom and pan calls on one
 * handler, which reads and writes the application state's shared-content transform through a
 * binding. Control also runs the other way: a subscription to that transform resets the handler
 * when the state returns to identity. The handler works with the widget's size, so the size is
 * handed over before a gesture is applied as well as on resize.
 */
#include "app/shell/views/ScreenMagnificationGestureHandler.h"

#include "app/shell/AppState.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace vantle {

ScreenMagnificationGestureHandler::ScreenMagnificationGestureHandler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenMagnificationGestureHandler"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    AppState& appState = AppState::shared();
    Binding<AffineTransform> result([&appState] { return appState.sharedContentTransform(); },
                                    [&appState](AffineTransform value) { appState.setSharedContentTransform(value); });
    // The information text is for the debug views; nothing shows it here.
    Binding<QString> info([] { return QString(); }, [](QString) {});
    handler_ = std::make_unique<MagnificationGestureHandler>(QSizeF(size()), std::move(result), std::move(info));

    // Without this the handler would keep its old zoom and the next gesture would continue from
    // there. The handler's transform is cleared before the binding is updated, so if that update
    // comes back here as identity, the second test ends the round.
    appState.sinkSharedContentTransform(this, [this](const AffineTransform& value) {
        if (value.isIdentity() && !handler_->viewSpaceTransform.isIdentity()) {
            handler_->viewSpaceTransform = AffineTransform::identity();
            handler_->updateTransformBinding();
        }
    });
}

bool ScreenMagnificationGestureHandler::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        handler_->size = QSizeF(size());
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        // A value of 0.05 zooms by 1.05 about the pointer's position, and -0.05 by 0.95.
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The value is the change of magnification since the last event.
            handler_->zoom(gesture->position(), 1.0 + gesture->value());
            handler_->updateInfo();
            return true;
        }
        if (gesture->gestureType() == Qt::PanNativeGesture) {
            handler_->pan(gesture->delta());
            handler_->updateInfo();
            return true;
        }
        // The start and end of a gesture carry no change.
    }
    return QWidget::event(event);
}

void ScreenMagnificationGestureHandler::wheelEvent(QWheelEvent* event)
{
    // A vertical pixel delta of 10 zooms by 1.1 below; a purely horizontal scroll has y = 0 and
    // gives 1.0.
    handler_->size = QSizeF(size());
    // Only devices with precise deltas (trackpads) report pixel deltas.
    if (!event->pixelDelta().isNull()) handler_->zoom(event->position(), 1.0 + 0.01 * event->pixelDelta().y());
    handler_->updateInfo();
    QWidget::wheelEvent(event);
}

void ScreenMagnificationGestureHandler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    lastDrag_ = event->position();
}

void ScreenMagnificationGestureHandler::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    // Measured from the previous move, not from the press, so the steps add up to the whole drag:
    // from (100, 50) to (104, 48) pans by (4, -2).
    const QPointF delta = event->position() - lastDrag_;
    lastDrag_ = event->position();
    handler_->size = QSizeF(size());
    if (!delta.isNull()) handler_->pan(delta);
}

void ScreenMagnificationGestureHandler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void ScreenMagnificationGestureHandler::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    handler_->size = QSizeF(size());
}

} // namespace vantle
