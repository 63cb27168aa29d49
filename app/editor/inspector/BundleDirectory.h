// The folders installed among the application's resources (share/vantle-kestrune/ of the
// program's own tree, or in the XDG data folders), read whole into a file wrapper.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vantle {

class FileWrapper;

class BundleDirectory {
public:
    // Thrown when no installed folder has the name: "Directory not found in bundle.".
    struct NotFound : std::runtime_error {
        NotFound() : std::runtime_error("Directory not found in bundle.") {}
        static constexpr int code = 404;
    };

    // The path of the installed folder `name`, or none.
    static std::optional<QString> path(const QString& name);
    // The whole tree below the folder. Throws NotFound, or std::runtime_error naming the
    // path when a listing or read fails.
    static std::shared_ptr<FileWrapper> fileWrapper(const QString& name);
};

} // namespace vantle
