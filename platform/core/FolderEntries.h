// Helpers for entries of a folder reached through a descriptor, never following links.
#pragma once

#include <QString>

#include <functional>

namespace vantle {

// Removes `name` below the folder `parent` (a descriptor, or AT_FDCWD), with everything
// in it when it is a folder; what cannot be removed stays. Links are removed, never
// followed; a tree of any depth takes a few descriptors and no recursion.
void removeTree(int parent, const char* name);

// Removes everything inside the open folder `folder`, as removeTree does, leaving it empty.
void removeEntries(int folder);

// Whether `name` in `folder` still is the file or folder open as `fd`: one found abandoned
// and locked may have been removed, or replaced, by someone else in the meantime.
bool namesDescriptor(int folder, const char* name, int fd);

// Removes the files and folders in the folder at `path` whose names `isCandidate` accepts
// and that nobody holds locked (flock): a process that locks what it works in, and dies,
// leaves them unlocked, as the kernel drops a dead process's locks. `filesOnly`: regular
// files alone, never a folder.
void removeUnlocked(const QString& path, const std::function<bool(const char* name)>& isCandidate, bool filesOnly = false);

// Makes the names in the folder at `path` durable (a name given by rename, link or
// creation survives a crash only once its folder is synced). False, with errno, when it
// cannot be done.
bool syncFolder(const QString& path);

} // namespace vantle
