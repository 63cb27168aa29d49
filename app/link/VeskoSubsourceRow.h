// One sub-source (a lens or camera) of a connected webcam-app device as its row shows it:
// the symbol, the title, the "vantle://" command path that selects camera and sub-source,
// and whether the remote camera controls sit below it (only under the sub-source the
// device reports as selected). Hosts make one row per entry of the camera's sources.
#pragma once

#include "app/link/VideoSourceProxy.h"

#include <QString>

#include <optional>

namespace vantle {

struct VeskoSubsourceRow {
    QString cameraName;
    VideoSourceProxy source;

    static constexpr const char* kIconName = "circle.circle.fill";

    // "camera/<name>/<id>", each part percent-encoded with the characters a URL path may
    // hold kept as they are (so a slash stays a slash, a blank becomes %20).
    QString path() const;
    bool showsControls(const std::optional<VideoSourceProxy>& selectedSource) const;
};

} // namespace vantle
