// A debug view of the program scene from a camera of its own: dragging turns the view
// around the scene's centre, the wheel moves it nearer or farther. The scene itself keeps
// changing live; the view asks the render queue for a new picture a few times a second
// and only while it is shown.
#pragma once

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace vantle {

class SceneRenderer;

class SceneRendererPreview : public QWidget {
    Q_OBJECT
public:
    explicit SceneRendererPreview(SceneRenderer& renderer, QWidget* parent = nullptr);
    ~SceneRendererPreview() override;

    // Degrees around the vertical axis and above the horizon, and the distance in scene
    // units, of the view's camera.
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float distance() const { return distance_; }
    const QImage& picture() const { return picture_; }

    // Asks for a picture now (the timer does so while the view is visible).
    void refresh();

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SceneRenderer& renderer_;
    QTimer timer_;
    QImage picture_;
    QPoint lastDrag_;
    float yaw_ = 0;
    float pitch_ = 0;
    float distance_;
    // Shared with the render-queue work, which may outlive the view.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    bool requestPending_ = false;
};

} // namespace vantle
