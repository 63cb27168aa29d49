// The clock music fades step by: a fade sleeps 0.1 s between its steps. The program uses
// the continuous clock; tests install a clock of their own that they advance by hand.
// Main thread: sleeps are started there and wake there.
#pragma once

#include <functional>

namespace vantle {

class MusicClock {
public:
    virtual ~MusicClock() = default;

    // Calls `wake` on the main thread `seconds` after now. Holds no thread while waiting.
    virtual void sleep(double seconds, std::function<void()> wake) = 0;

    // The monotonic clock of the main thread's event loop (precise timers, no leeway).
    static MusicClock& continuous();
};

} // namespace vantle
