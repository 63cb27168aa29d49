/*
 * Holds the logging behaviour used in place of real video sources: each request ends as a log
 * line.
 */
#include "app/shell/VideoSourcesService.h"

#include "app/shell/SourceSelection.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

// Overrides just the pure virtual; `loadCubeLUT` keeps the base class's logging body, which leaves
// its callback uncalled.
class LoggingVideoSources final : public VideoSourcesService {
public:
    void updateMainCameraLUT() override { logLine(QStringLiteral("VideoSources (not running): update main camera LUT")); }
};

} // namespace

void VideoSourcesService::loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source, LUTLoaded)
{
    logLine(QStringLiteral("VideoSources (not running): load LUT %1 for %2")
                .arg(file ? file->toString() : QStringLiteral("nil"), source.name()));
}

template <>
std::unique_ptr<VideoSourcesService> SharedService<VideoSourcesService>::makeStandIn()
{
    return std::make_unique<LoggingVideoSources>();
}

} // namespace vantle
