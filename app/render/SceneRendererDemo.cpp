// Demo mode's operations of SceneRenderer: the setting's changes on the main thread, and
// the frame step on the render queue. The document window is captured through WindowGrab
// (the window's own rendering), on the main thread, at most one capture queued at a time:
// the render queue asks for the next one when it has shown the last.
#include "app/render/SceneRenderer.h"

#include "app/model/TarquelleDoc.h"
#include "app/render/RenderQueue.h"
#include "app/render/WindowGrab.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {

QObject* documentWindow()
{
    Presentation& presentation = Presentation::shared();
    auto document = presentation.focusedDoc.get().lock();
    if (!document)
        document = presentation.latestRegisteredDoc;
    if (!document)
        return nullptr;
    return document->nsWindow.data();
}

// The teleprompter card: the caption in white inside a thin white rounded frame.
QImage teleprompterImage(QSize size, const QString& caption)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(QRectF(QPointF(2, 2), QSizeF(size) - QSizeF(4, 4)), 10, 10);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(16, 16, -16, -16),
                     Qt::AlignCenter | Qt::TextWordWrap, caption);
    return image;
}

} // namespace

void SceneRenderer::demoModeChanged(bool on, QObject* window)
{
    MainQueue::precondition("SceneRenderer::demoModeChanged");
    if (on && !demoMode_) {
        QObject* target = window ? window : documentWindow();
        if (!target) {
            // There is nothing to show: the setting does not stay on, so no one is told
            // demo mode runs while the picture stays as it was.
            logLine(QStringLiteral("Demo mode needs an open document window to show; it stays off"));
            MainQueue::async([] {
                Settings& settings = Settings::shared();
                if (settings.demoMode.get())
                    settings.demoMode = false;
            });
            return;
        }
        demoWindow_ = target;
        demoMode_ = true;
        // Nothing moves until the window's first picture is in the scene.
        requestDemoCapture();
        renderQueueAsync([this] { demoScene_->animateDemoModeAmount(1, clock_()); });
        return;
    }
    if (!on) {
        demoMode_ = false;
        renderQueueAsync([this] {
            const double now = clock_();
            demoScene_->animateDemoModeAmount(0, now);
            demoScene_->animateIPadAmount(0, now);
        });
    }
}

void SceneRenderer::requestDemoCapture()
{
    if (demoCapturePending_.exchange(true))
        return;
    MainQueue::async([this, alive = alive_] {
        if (!*alive)
            return;
        QImage frame;
        QImage teleprompter;
        if (QObject* window = demoWindow_.data(); demoMode_ && window) {
            frame = WindowGrab::shared().picture(window).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            teleprompter = teleprompterImage(demoTeleprompterSize_, HUDService::shared().captionText.get());
        }
        renderQueueAsync([this, frame, teleprompter] {
            demoCapturePending_ = false;
            if (frame.isNull())
                return;
            demoScene_->showWindowFrame(frame);
            demoScene_->showTeleprompterImage(teleprompter);
        });
    });
}

void SceneRenderer::updateDemoFrames()
{
    assertOnRenderQueue();
    requestDemoCapture();
}

} // namespace vantle
