/*
 * Supplies the renderer used until a real one is installed. It writes each request to the log and
 * draws nothing. The only state it keeps is whether the clock plane is hidden, so callers that ask
 * get an answer consistent with their own earlier calls.
 */
#include "app/shell/SceneRendererService.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingSceneRenderer final : public SceneRendererService {
public:
    void setWatermarkImage(const QImage& image) override
    {
        // A null image is the request to hide, so it is logged as one and not as a 0x0 watermark.
        if (image.isNull()) logLine(QStringLiteral("SceneRenderer (not running): hide watermark"));
        else logLine(QStringLiteral("SceneRenderer (not running): watermark %1x%2").arg(image.width()).arg(image.height()));
    }
    void updateMainCameraLayer(SceneLayout layout, PictureInPictureType pictureInPicture) override
    {
        logLine(QStringLiteral("SceneRenderer (not running): main camera layer %1, picture in picture %2")
                    .arg(int(layout))
                    .arg(rawValue(pictureInPicture)));
    }
    void resetClockFace() override { logLine(QStringLiteral("SceneRenderer (not running): reset clock face")); }
    void updateClockFace(qint64 secondsRemaining, const QString& text) override
    {
        // Showing a time also reveals the plane; only hideClockPlane() hides it again, and
        // resetClockFace() leaves the flag alone.
        clockPlaneHidden_ = false;
        logLine(QStringLiteral("SceneRenderer (not running): clock face %1 (%2 s)").arg(text).arg(secondsRemaining));
    }
    bool isClockPlaneHidden() const override { return clockPlaneHidden_; }
    void hideClockPlane() override
    {
        clockPlaneHidden_ = true;
        logLine(QStringLiteral("SceneRenderer (not running): hide clock face"));
    }
    void captureSceneAsFile(CaptureDone done) override
    {
        logLine(QStringLiteral("SceneRenderer (not running): no scene to capture"));
        // Answers before returning, with no path, so a caller waiting for the file is not left
        // hanging.
        if (done) done(std::nullopt);
    }

private:
    bool clockPlaneHidden_ = true;
};

} // namespace

template <>
std::unique_ptr<SceneRendererService> SharedService<SceneRendererService>::makeStandIn()
{
    return std::make_unique<LoggingSceneRenderer>();
}

} // namespace vantle
