#include "app/shell/VideoSourcesState.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

ServiceSlot<VideoSourcesState>& slot()
{
    static ServiceSlot<VideoSourcesState> instance;
    return instance;
}

} // namespace

VideoSourcesState& VideoSourcesState::shared()
{
    static auto* instance = new VideoSourcesState;
    return slot().get(*instance);
}

void VideoSourcesState::install(VideoSourcesState* state) { slot().install(state); }

void VideoSourcesState::setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource)
{
    logLine(QStringLiteral("VideoSourcesState (not running): main camera %1%2%3")
                .arg(name, subsource ? QStringLiteral(" / ") + *subsource : QString(),
                     persist ? QStringLiteral(" (preferred)") : QString()));
}

bool VideoSourcesState::setSharedCamera(const QString& name, const std::optional<QString>& subsource)
{
    logLine(QStringLiteral("VideoSourcesState (not running): shared camera %1%2")
                .arg(name, subsource ? QStringLiteral(" / ") + *subsource : QString()));
    return false;
}

void VideoSourcesState::setDemoModeCamera(const std::optional<QString>& name)
{
    logLine(QStringLiteral("VideoSourcesState (not running): demo-mode camera %1").arg(name.value_or(QStringLiteral("none"))));
}

} // namespace vantle
