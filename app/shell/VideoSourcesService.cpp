#include "app/shell/VideoSourcesService.h"

#include "platform/core/Log.h"

#include <atomic>

namespace vantle {

namespace {

class LoggingVideoSources final : public VideoSourcesService {
public:
    void updateMainCameraLUT() override { logLine(QStringLiteral("VideoSources (not running): update main camera LUT")); }
};

std::atomic<VideoSourcesService*>& installed()
{
    static std::atomic<VideoSourcesService*> sources{nullptr};
    return sources;
}

} // namespace

VideoSourcesService& VideoSourcesService::shared()
{
    static LoggingVideoSources standIn;
    VideoSourcesService* sources = installed().load();
    return sources ? *sources : standIn;
}

void VideoSourcesService::install(VideoSourcesService* sources) { installed().store(sources); }

} // namespace vantle
