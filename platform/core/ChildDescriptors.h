// For a child process between fork and exec: every descriptor above the standard three is
// made close-on-exec, so that a program we start holds only what it was given, even a
// descriptor some library opened without the flag.
#pragma once

namespace vantle {

// Async-signal-safe: call it only in the child, after its standard channels are set.
void closeInheritedDescriptors();

} // namespace vantle
