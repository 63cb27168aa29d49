// The application's identity and its installed resources: the name, version and build
// number the entry point records, and the read-only data files installed beside it
// (share/vantle-kestrune/ next to the executable's prefix, or in the XDG data dirs).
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
};

} // namespace vantle
