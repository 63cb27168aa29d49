// The colour lookup table of each camera: read from a cube file the user picks, kept in
// the settings under the camera's name (name + "-lut-data", name + "-lut-dimension"), and
// read back as a table for the scene renderer. Used on the main thread.
#pragma once

#include "app/render/LookupTable.h"
#include "app/shell/VideoSourcesService.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class Settings;

class CameraLookupTables {
public:
    // Reads the file on a worker, a piece at a time and no more than
    // CubeParser::kLargestFileSize bytes, and, when it holds a whole table, stores it for
    // `sourceName` on the main queue (storing refreshes the main camera's table). A file
    // that cannot be read, is too large or is not a whole table logs "Could not load LUT: "
    // with the reason and changes nothing, so a camera keeps the table it had. `loaded`
    // (when given) hears the outcome on the main thread, after the table was stored.
    static void loadCubeLUT(const std::optional<QUrl>& file, const QString& sourceName, Settings& settings,
                            VideoSourcesService::LUTLoaded loaded = {});

    // The table stored for `sourceName`, or nothing when none (or no whole one) is.
    static std::shared_ptr<const LookupTable> storedTable(const Settings& settings, const QString& sourceName);
};

} // namespace vantle
