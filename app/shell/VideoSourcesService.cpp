#include "app/shell/VideoSourcesService.h"

#include "app/shell/SourceSelection.h"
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

void VideoSourcesService::loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source)
{
    logLine(QStringLiteral("VideoSources (not running): load LUT %1 for %2")
                .arg(file ? file->toString() : QStringLiteral("nil"), source.name()));
}

VideoSourcesService& VideoSourcesService::shared()
{
    static LoggingVideoSources standIn;
    VideoSourcesService* sources = installed().load();
    return sources ? *sources : standIn;
}

void VideoSourcesService::install(VideoSourcesService* sources) { installed().store(sources); }

} // namespace vantle
