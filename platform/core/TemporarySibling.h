// A temporary file or folder beside a target, named ".<target's name>.XXXXXX", that a
// write fills before renaming it into place. It is locked (flock) for as long as this
// object lives, where the file system takes locks. A writer killed part-way leaves its temporary behind, but the kernel drops
// the lock with the process, so the next writer beside the same target removes every
// temporary of that target that no living writer holds.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace vantle {

class TemporarySibling {
public:
    enum class Kind { File, Folder };

    // Makes the temporary (a file opened for writing, or an empty folder) beside `target`,
    // after clearing away those of `target` that crashed writers left. A file is created
    // with `mode`, less the umask; a folder is private (0700). Throws std::runtime_error.
    TemporarySibling(const QString& target, Kind kind, mode_t mode = 0666);
    // Removes the temporary, whatever it holds by now, unless it was renamed away.
    ~TemporarySibling();
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    const QByteArray& path() const { return path_; }
    // The file's descriptor (open for writing) or the folder's.
    int descriptor() const { return fd_; }
    // The temporary file was renamed into place: nothing is left to remove.
    void renamedAway() { renamed_ = true; }

    // Removes what crashed writers left beside `target`: entries of the temporaries'
    // pattern that nobody holds locked. What cannot be removed stays.
    static void removeStale(const QString& target);
    // The same for the temporaries of every target in `folder`.
    static void removeStaleIn(const QString& folder);

private:
    QByteArray path_;
    int fd_ = -1;
    Kind kind_;
    bool renamed_ = false;
};

} // namespace vantle
