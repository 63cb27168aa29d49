// Hands one object from the main thread to audio threads and takes it back safely while
// several audio threads (each device's IO thread) run at once: a reader marks itself
// inside for the span of its use; the main thread swaps in a new object, waits until no
// reader that could hold the old one is still inside (a few microseconds: readers only
// run short real-time spans) and frees the old one on the main thread.
//
// Readers (any audio thread): Reader scope, lock- and allocation-free. replace() and the
// destructor: main thread only.
#pragma once

#include <atomic>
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
            handOff_.inside_.fetch_add(1);
            value_ = handOff_.value_.load();
        }
        ~Reader() { handOff_.inside_.fetch_sub(1); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        T* get() const { return value_; }
        T* operator->() const { return value_; }
        explicit operator bool() const { return value_ != nullptr; }

    private:
        AEAudioThreadHandOff& handOff_;
        T* value_ = nullptr;
    };

    // Main thread: the current object, for reading there.
    T* current() const { return value_.load(); }

    // Main thread: installs `next` and frees the previous object once no reader holds it.
    void replace(std::unique_ptr<T> next)
    {
        T* previous = value_.exchange(next.release());
        if (!previous) return;
        // A reader counted after the exchange loads the new object; one counted before may
        // hold the old one until it leaves.
        while (inside_.load() != 0) std::this_thread::yield();
        delete previous;
    }

private:
    std::atomic<T*> value_{nullptr};
    std::atomic<int> inside_{0};
};

} // namespace vantle
