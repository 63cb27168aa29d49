// What flock(2) says on a file system that takes no locks (some network and FUSE mounts):
// there a lock can be neither taken nor relied on, and writers go on without one.
#pragma once

#include <cerrno>

namespace vantle {

inline bool locksUnsupported(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

} // namespace vantle
