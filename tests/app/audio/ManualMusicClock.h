// A music clock that tests advance by hand: sleepers wake in due order, each wake's
// queued work settled before the next wakes.
#pragma once

#include "app/audio/MusicClock.h"

#include <algorithm>
#include <functional>
#include <list>

namespace vantle::test {

class ManualMusicClock final : public MusicClock {
public:
    void sleep(double seconds, std::function<void()> wake) override
    {
        sleepers_.push_back({now + seconds, order_++, std::move(wake)});
    }

    // Wakes every sleeper due within `seconds`, one at a time, letting `settle` run the
    // work each wake queues before the next.
    void advance(double seconds, const std::function<void()>& settle)
    {
        const double until = now + seconds + 1e-9;
        for (;;) {
            auto next = std::min_element(sleepers_.begin(), sleepers_.end(), [](const auto& a, const auto& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == sleepers_.end() || next->due > until) break;
            now = next->due;
            auto wake = std::move(next->wake);
            sleepers_.erase(next);
            wake();
            settle();
        }
        now = until - 1e-9;
    }

    double now = 0.0;

private:
    struct Sleeper {
        double due;
        int order;
        std::function<void()> wake;
    };
    std::list<Sleeper> sleepers_;
    int order_ = 0;
};

} // namespace vantle::test
