// The application's identity and its installed resources: the name, version and build
// number the entry point records, and the read-only data files installed with it
// (share/vantle-kestrune/ of the program's own tree, or in the XDG data dirs).
#pragma once

#include <QString>

#include <optional>

namespace vantle {

class Bundle {
public:
    struct Info {
        QString name;                 // shown to users and sent to peers as the client name
        QString shortVersionString;   // e.g. "0.1.0"
        QString buildVersionString;   // the build number
    };

    // Set once by the entry point, before anything reads it.
    static void setMain(Info info);
    static const Info& main();

    static QString name() { return main().name; }
    static QString shortVersionString() { return main().shortVersionString; }
    static QString buildVersionString() { return main().buildVersionString; }

    // The path of the resource `name`.`extension`, or nothing when it is not installed.
    static std::optional<QString> resourcePath(const QString& name, const QString& extension);

    enum class Entry { file, folder };
    // The file or folder at `relativePath` below share/vantle-kestrune/, or nothing. A program
    // whose own tree has that folder (<prefix>/bin beside <prefix>/share in an install, bin
    // beside share in the build tree) reads it alone, so it never mixes in the data of
    // another copy installed on the machine; any other (a test, say) finds the first in the
    // XDG data folders.
    static std::optional<QString> dataPath(const QString& relativePath, Entry entry);
};

} // namespace vantle
