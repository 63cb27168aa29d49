// What the shell asks of the video sources. The camera and source state installs itself
// as the shared instance when it starts; until then a stand-in logs each request.
#pragma once

#include "platform/core/SharedService.h"

#include <QString>
#include <QUrl>

#include <functional>

#include <optional>

namespace vantle {

class SourceSelection;

class VideoSourcesService : public SharedService<VideoSourcesService> {
public:
    virtual ~VideoSourcesService() = default;

    // Rebuilds the main camera's colour cube from its stored lookup table (or removes
    // it) and applies the main camera's source configuration to the scene renderer.
    virtual void updateMainCameraLUT() = 0;
    // Called on the main thread when a load has ended: none once the table was stored,
    // else why nothing was.
    using LUTLoaded = std::function<void(const std::optional<QString>& failure)>;
    // Reads the cube file (none when the dropped item gave no file), stores its table for
    // `source` and applies it; a file that cannot be read is reported to `loaded` (when
    // given), nothing is stored. Until the video sources take over, it only logs the request.
    virtual void loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source, LUTLoaded loaded = {});
};

template <>
std::unique_ptr<VideoSourcesService> SharedService<VideoSourcesService>::makeStandIn();

} // namespace vantle
