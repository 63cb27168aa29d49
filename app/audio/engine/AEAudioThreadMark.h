// The engine's current real-time thread. The output render blocks store their calling
// thread here at the start of every cycle; the status log reads it and stays silent on
// that thread, where writing would block the mix.
#pragma once

#include <atomic>
#include <thread>

namespace vantle {

// Empty (a default thread id) until the first render cycle.
inline std::atomic<std::thread::id> AEAudioThreadMark{};

// Called by a render block at the start of its cycle (lock- and allocation-free).
inline void AEAudioThreadMarkCurrentThread()
{
    AEAudioThreadMark.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

inline bool AEAudioThreadMarkIsCurrentThread()
{
    return AEAudioThreadMark.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

} // namespace vantle
