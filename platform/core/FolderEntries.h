// Helpers for entries of a folder reached through a descriptor, never following links.
#pragma once

namespace vantle {

// Removes `name` below the folder `parent` (a descriptor, or AT_FDCWD), with everything
// in it when it is a folder; what cannot be removed stays.
void removeTree(int parent, const char* name);

// Whether `name` in `folder` still is the file or folder open as `fd`: one found abandoned
// and locked may have been removed, or replaced, by someone else in the meantime.
bool namesDescriptor(int folder, const char* name, int fd);

} // namespace vantle
