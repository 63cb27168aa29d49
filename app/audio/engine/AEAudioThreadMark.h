// The engine's current real-time thread. The output render blocks store their calling
// thread here at the start of every cycle; the status log reads it and stays silent on
// that thread, where writing would block the mix.
#pragma once

#include <atomic>
#include <thread>

namespace vantle {

// Empty (a default thread id) until the first render cycle.
inline std::atomic<std::thread::id> AEAudioThreadMark{};

// Device cycles running on this thread. Several device threads run cycles at once (the
// virtual microphone's, the headphones', each microphone's), and the mark names only the
// latest of them.
inline thread_local int AEAudioThreadDeviceCycleDepth = 0;

// Held by a device callback for the span of its cycle (lock- and allocation-free).
class AEAudioThreadDeviceCycle {
public:
    AEAudioThreadDeviceCycle() { ++AEAudioThreadDeviceCycleDepth; }
    ~AEAudioThreadDeviceCycle() { --AEAudioThreadDeviceCycleDepth; }
    AEAudioThreadDeviceCycle(const AEAudioThreadDeviceCycle&) = delete;
    AEAudioThreadDeviceCycle& operator=(const AEAudioThreadDeviceCycle&) = delete;
};

// Called by a render block at the start of its cycle (lock- and allocation-free).
inline void AEAudioThreadMarkCurrentThread()
{
    AEAudioThreadMark.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

// True on the marked thread and inside any device cycle: the status log stays silent there.
inline bool AEAudioThreadMarkIsCurrentThread()
{
    return AEAudioThreadDeviceCycleDepth > 0 ||
           AEAudioThreadMark.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

} // namespace vantle
