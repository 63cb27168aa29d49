// Items waiting for a slower consumer, at most `capacity` of them: an item that finds the
// queue full is dropped and counted, and the next item that gets in carries the count of
// the run it ends, so that each gap is told once. Not locked: its owner's lock guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace vantle {

template <class T>
class DroppingQueue {
public:
    struct Entry {
        T item;
        std::size_t droppedBefore = 0;   // dropped since the item queued before this one
    };

    explicit DroppingQueue(std::size_t capacity) : capacity_(capacity) {}

    // False when the queue was full and `item` was dropped.
    bool push(T item)
    {
        if (entries_.size() >= capacity_) {
            ++dropped_;
            return false;
        }
        entries_.push_back({std::move(item), std::exchange(dropped_, 0)});
        return true;
    }
    bool empty() const { return entries_.empty(); }
    // Everything queued, oldest first.
    std::deque<Entry> take() { return std::exchange(entries_, {}); }
    // The items dropped since the last one that got in, which no entry carries; counted
    // afresh from here.
    std::size_t takeOpenGap() { return std::exchange(dropped_, 0); }

private:
    std::size_t capacity_;
    std::deque<Entry> entries_;
    std::size_t dropped_ = 0;
};

} // namespace vantle
