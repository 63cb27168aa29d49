// A state object read by two real-time threads (a ring's producer and its consumer) and
// replaced as a whole by a set-up call on another thread. Readers enter, use the state
// and leave without locking or waiting; replace() publishes the new state, then waits on
// its own (non-real-time) thread until no reader is inside, so the old state it hands
// back can no longer be seen and may be freed there.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace vantle {

template <typename State>
class VKSwappedState {
public:
    VKSwappedState() = default;
    VKSwappedState(const VKSwappedState&) = delete;
    VKSwappedState& operator=(const VKSwappedState&) = delete;
    ~VKSwappedState() { delete state_.load(std::memory_order_acquire); }

    // Reading side (the real-time threads, and diagnostics on any thread): the current
    // state (or none) until leave(). Every enter() needs its leave(); see Reader.
    State* enter()
    {
        readers_.fetch_add(1, std::memory_order_seq_cst);
        return state_.load(std::memory_order_seq_cst);
    }
    void leave() { readers_.fetch_sub(1, std::memory_order_release); }

    class Reader {
    public:
        explicit Reader(VKSwappedState& owner) : owner_(owner), state_(owner.enter()) {}
        ~Reader() { owner_.leave(); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        State* get() const { return state_; }
        State* operator->() const { return state_; }
        explicit operator bool() const { return state_ != nullptr; }

    private:
        VKSwappedState& owner_;
        State* state_;
    };

    // Publishes `next` and returns the previous state once no reader can be using it.
    std::unique_ptr<State> replace(std::unique_ptr<State> next)
    {
        State* previous = state_.exchange(next.release(), std::memory_order_seq_cst);
        // A reader that entered before the exchange may still hold `previous`; one that
        // enters now sees the new state. Readers stay inside for a part of one cycle.
        while (readers_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        return std::unique_ptr<State>(previous);
    }

private:
    std::atomic<State*> state_{nullptr};
    std::atomic<int> readers_{0};
};

} // namespace vantle
