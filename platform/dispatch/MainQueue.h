// Hops onto the main (GUI) thread's event loop.
#pragma once

#include <functional>

namespace vantle::MainQueue {

// Queues `work` to run on the main thread on a later event-loop turn.
void async(std::function<void()> work);
// Queues `work` to run on the main thread after `milliseconds`.
void asyncAfter(int milliseconds, std::function<void()> work);
// Runs `work` on the main thread and waits; runs it in place when already there.
void sync(const std::function<void()>& work);

bool isCurrent();
// Stops the process unless called on the main thread.
void precondition(const char* what);

} // namespace vantle::MainQueue
