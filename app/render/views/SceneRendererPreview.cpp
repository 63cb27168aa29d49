/*
 * Keeps one picture request in flight at a time: refresh() fixes the camera on the main thread,
 * the render queue draws with it, and the result returns to the main thread to be stored and
 * painted. Dragging and the wheel change the camera and then call refresh(), as does a timer that
 * runs between show and hide. Painting only scales the picture last received.
 */
#include "app/render/views/SceneRendererPreview.h"

#include "app/render/ProgramScene.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "platform/dispatch/MainQueue.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

constexpr int refreshMilliseconds = 100;
constexpr int previewHeight = 540;

} // namespace

SceneRendererPreview::SceneRendererPreview(SceneRenderer& renderer, QWidget* parent)
    : QWidget(parent), renderer_(renderer), distance_(ProgramScene::cameraDistance())
{
    setMinimumSize(320, 180);
    timer_.setInterval(refreshMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &SceneRendererPreview::refresh);
}

SceneRendererPreview::~SceneRendererPreview() { alive_->store(false); }

void SceneRendererPreview::refresh()
{
    // A call during a pending request is dropped, not queued; a later timer tick picks up the
    // newest angles.
    if (requestPending_)
        return;
    requestPending_ = true;
    // Position and rotation share the same angles, so the camera sits out along its own z axis
    // from the origin. At yaw 0, pitch 30 gives (0, 0.5, 0.87), which is above the centre.
    const QVector3D direction = QQuaternion::fromEulerAngles(-pitch_, yaw_, 0).rotatedVector({0, 0, 1});
    auto viewpoint = SceneNode::make(QStringLiteral("preview-camera"));
    viewpoint->camera = SceneCamera{ProgramScene::fieldOfView, 0.05f, 50.0f};
    viewpoint->position = direction * distance_;
    viewpoint->rotation = QQuaternion::fromEulerAngles(-pitch_, yaw_, 0);
    auto alive = alive_;
    SceneRenderer* renderer = &renderer_;
    renderQueueAsync([this, alive, renderer, viewpoint] {
        QImage image;
        if (auto frame = PixelBuffer::create({PixelFormat::BGRA, previewHeight * 16 / 9, previewHeight}))
            if (renderer->drawFromViewpoint(viewpoint, *frame))
                image = frame->toImage();
        MainQueue::async([this, alive, image] {
            if (!alive->load())
                return;
            // Cleared before the null test, or one failed drawing would block the requests after
            // it.
            requestPending_ = false;
            if (image.isNull())
                return;
            picture_ = image;
            update();
            emit pictureChanged();
        });
    });
}

void SceneRendererPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull())
        return;
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, picture_);
    // The frame's outline, so the program picture's extent stays visible while turning.
    painter.setPen(QPen(QColor(255, 255, 0, 160), 1));
    painter.drawRect(target.adjusted(0, 0, -1, -1));
}

void SceneRendererPreview::mousePressEvent(QMouseEvent* event) { lastDrag_ = event->position().toPoint(); }

void SceneRendererPreview::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint now = event->position().toPoint();
    const QPoint delta = now - lastDrag_;
    lastDrag_ = now;
    yaw_ = std::fmod(yaw_ - float(delta.x()) * 0.4f, 360.0f);
    // Ten pixels turn the view by 4 degrees; the clamp stops it short of straight above or below.
    pitch_ = std::clamp(pitch_ + float(delta.y()) * 0.4f, -85.0f, 85.0f);
    refresh();
}

void SceneRendererPreview::wheelEvent(QWheelEvent* event)
{
    const float steps = float(event->angleDelta().y()) / 120.0f;
    // One wheel notch is 120 units and scales the distance by 0.9: from 10, a notch up gives 9 and
    // a notch down about 11.1.
    distance_ = std::clamp(distance_ * std::pow(0.9f, steps), 0.3f, 20.0f);
    refresh();
}

void SceneRendererPreview::showEvent(QShowEvent*)
{
    timer_.start();
    refresh();
}

void SceneRendererPreview::hideEvent(QHideEvent*) { timer_.stop(); }

} // namespace vantle
