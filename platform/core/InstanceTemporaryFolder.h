// This process's own folder for copies of documents' files that other programs need as
// real files (media of documents never saved, for instance). It lies in the user's
// runtime folder ($XDG_RUNTIME_DIR/vantle-kestrune), or in the cache folder where there
// is none, never in the shared temporary folder, and it is private (0700). The process
// holds it locked while it runs, so the folders that instances which crashed left
// behind are told apart from those of instances still running, and removed at start.
#pragma once

#include <QString>

namespace vantle {

class InstanceTemporaryFolder {
public:
    // The folder holding every instance's folder.
    static QString root();
    // `name` inside this process's folder, made private on first use; throws
    // std::runtime_error when it cannot be made.
    static QString subfolder(const QString& name);
    // Removes the folders of instances that no longer run; those of running ones stay.
    static void removeAbandoned();
};

} // namespace vantle
