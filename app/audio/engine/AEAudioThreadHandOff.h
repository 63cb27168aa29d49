// Hands one object from the main thread to audio threads and takes it back safely while
// several audio threads (each device's IO thread) run at once: a reader marks itself
// inside for the span of its use; the main thread swaps in a new object, waits until every
// reader that was already inside when it swapped has left, and frees the old one on the
// main thread.
//
// Readers count their arrivals in the phase they arrived in and their departures in that
// phase's own counter. replace() closes the current phase and opens the other in the same
// step that reads how many arrived in it, so it waits only for those: readers arriving
// later count in the new phase, load the new object and are not waited for. The wait is
// therefore the rest of the longest reader span under way at the swap, never a chain of
// overlapping spans: every reader is held inside one device cycle, so a replace waits at
// most one render cycle (the longest callback period among the devices), however busy
// the readers are.
//
// Readers (any audio thread): Reader scope, lock-, allocation- and wait-free. replace()
// and the destructor: main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace vantle {

template <class T>
class AEAudioThreadHandOff {
public:
    AEAudioThreadHandOff() = default;
    ~AEAudioThreadHandOff() { replace(nullptr); }
    AEAudioThreadHandOff(const AEAudioThreadHandOff&) = delete;
    AEAudioThreadHandOff& operator=(const AEAudioThreadHandOff&) = delete;

    class Reader {
    public:
        explicit Reader(AEAudioThreadHandOff& handOff) : handOff_(handOff)
        {
            // The arrival and the phase it counts in are one step: a replace cannot open
            // the next phase in between.
            phase_ = handOff_.arrivals_.fetch_add(arrival, std::memory_order_acquire) & phaseBit;
            value_ = handOff_.value_.load(std::memory_order_acquire);
        }
        ~Reader() { handOff_.departures_[phase_].fetch_add(1, std::memory_order_release); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        T* get() const { return value_; }
        T* operator->() const { return value_; }
        explicit operator bool() const { return value_ != nullptr; }

    private:
        AEAudioThreadHandOff& handOff_;
        T* value_ = nullptr;
        std::uint64_t phase_ = 0;
    };

    // Main thread: the current object, for reading there.
    T* current() const { return value_.load(std::memory_order_acquire); }

    // Main thread: installs `next` and frees the previous object once no reader holds it.
    void replace(std::unique_ptr<T> next)
    {
        T* previous = value_.exchange(next.release(), std::memory_order_acq_rel);
        if (!previous) return;
        // A reader counted in the phase closed here may hold the old object; one counted in
        // the new phase arrived after the swap and loads the new one.
        const std::uint64_t closed = arrivals_.load(std::memory_order_relaxed) & phaseBit;
        const std::uint64_t counted = arrivals_.exchange(closed ^ phaseBit, std::memory_order_acq_rel);
        const std::uint64_t arrived = counted >> 1;
        while (departures_[closed].load(std::memory_order_acquire) != arrived) std::this_thread::yield();
        // Every reader of the closed phase has left, and none counts there again before the
        // next replace reopens it, after this.
        departures_[closed].store(0, std::memory_order_relaxed);
        delete previous;
    }

private:
    // arrivals_: the open phase in its lowest bit, the readers that arrived in it above.
    static constexpr std::uint64_t phaseBit = 1;
    static constexpr std::uint64_t arrival = 2;

    std::atomic<T*> value_{nullptr};
    std::atomic<std::uint64_t> arrivals_{0};
    std::atomic<std::uint64_t> departures_[2]{};
};

} // namespace vantle
