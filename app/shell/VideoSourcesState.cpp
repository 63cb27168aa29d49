/*
 * Gives the shared camera state its built-in behaviour: choosing a camera is logged and leaves the
 * published selections as they were, while toggling acts on the selected source directly.
 */
#include "app/shell/VideoSourcesState.h"

#include "platform/core/Log.h"

namespace vantle {

template <>
std::unique_ptr<VideoSourcesState> SharedService<VideoSourcesState>::makeStandIn()
{
    // The constructor is protected, so `std::make_unique` could not call it; the friend
    // declaration lets this function do so.
    return std::unique_ptr<VideoSourcesState>(new VideoSourcesState);
}

void VideoSourcesState::setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource)
{
    // Name "Desk", sub-source "Wide" and `persist` set log "main camera Desk / Wide (preferred)".
    logLine(QStringLiteral("VideoSourcesState (not running): main camera %1%2%3")
                .arg(name, subsource ? QStringLiteral(" / ") + *subsource : QString(),
                     persist ? QStringLiteral(" (preferred)") : QString()));
}

void VideoSourcesState::toggleMainCamera()
{
    const SourceSelection camera = mainCamera.get();
    if (camera.isRunning())
        camera.stop();
    else
        camera.start();
}

bool VideoSourcesState::setSharedCamera(const QString& name, const std::optional<QString>& subsource)
{
    logLine(QStringLiteral("VideoSourcesState (not running): shared camera %1%2")
                .arg(name, subsource ? QStringLiteral(" / ") + *subsource : QString()));
    // No source is known here, so no name can be found.
    return false;
}

void VideoSourcesState::setDemoModeCamera(const std::optional<QString>& name)
{
    logLine(QStringLiteral("VideoSourcesState (not running): demo-mode camera %1").arg(name.value_or(QStringLiteral("none"))));
}

} // namespace vantle
