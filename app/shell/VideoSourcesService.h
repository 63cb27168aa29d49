// What the shell asks of the video sources. The camera and source state installs itself
// as the shared instance when it starts; until then a stand-in logs each request.
#pragma once

#include "platform/core/SharedService.h"

#include <QUrl>

#include <optional>

namespace vantle {

class SourceSelection;

class VideoSourcesService : public SharedService<VideoSourcesService> {
public:
    virtual ~VideoSourcesService() = default;

    // Rebuilds the main camera's colour cube from its stored lookup table (or removes
    // it) and applies the main camera's source configuration to the scene renderer.
    virtual void updateMainCameraLUT() = 0;
    // Reads the cube file (none when the dropped item gave no file), stores its table for
    // `source` and applies it; a file that cannot be read is reported, nothing is stored.
    // Until the video sources take over, it only logs the request.
    virtual void loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source);
};

template <>
std::unique_ptr<VideoSourcesService> SharedService<VideoSourcesService>::makeStandIn();

} // namespace vantle
