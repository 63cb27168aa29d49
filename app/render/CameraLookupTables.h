// The colour lookup table of each camera: read from a cube file the user picks, kept in
// the settings under the camera's name (name + "-lut-data", name + "-lut-dimension"), and
// read back as a table for the scene renderer. Used on the main thread.
#pragma once

#include "app/render/LookupTable.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class Settings;

class CameraLookupTables {
public:
    // Reads the file at once and, when it holds a whole table, stores it for
    // `sourceName` in a later turn of the main queue (storing refreshes the main camera's
    // table). A file that cannot be read or is not a whole table logs "Could not load
    // LUT: " with the reason and changes nothing, so a camera keeps the table it had.
    static void loadCubeLUT(const std::optional<QUrl>& file, const QString& sourceName, Settings& settings);

    // The table stored for `sourceName`, or nothing when none (or no whole one) is.
    static std::shared_ptr<const LookupTable> storedTable(const Settings& settings, const QString& sourceName);
};

} // namespace vantle
