#include "app/shell/SceneRendererService.h"

#include "platform/core/Log.h"

#include <atomic>

namespace vantle {

namespace {

class LoggingSceneRenderer final : public SceneRendererService {
public:
    void setWatermarkImage(const QImage& image) override
    {
        if (image.isNull()) logLine(QStringLiteral("SceneRenderer (not running): hide watermark"));
        else logLine(QStringLiteral("SceneRenderer (not running): watermark %1x%2").arg(image.width()).arg(image.height()));
    }
    void captureSceneAsFile(CaptureDone done) override
    {
        logLine(QStringLiteral("SceneRenderer (not running): no scene to capture"));
        if (done) done(std::nullopt);
    }
};

std::atomic<SceneRendererService*>& installed()
{
    static std::atomic<SceneRendererService*> renderer{nullptr};
    return renderer;
}

} // namespace

SceneRendererService& SceneRendererService::shared()
{
    static LoggingSceneRenderer standIn;
    SceneRendererService* renderer = installed().load();
    return renderer ? *renderer : standIn;
}

void SceneRendererService::install(SceneRendererService* renderer) { installed().store(renderer); }

} // namespace vantle
