// A bounded history: appending to a full buffer drops the oldest element. writeCount
// keeps counting every append, so rates can be computed over more than the window.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vantle {

template <typename T>
struct RingBuffer {
    std::vector<T> array;   // oldest first
    std::size_t capacity = 0;
    std::size_t writeCount = 0;

    explicit RingBuffer(std::size_t capacity) : capacity(capacity) { array.reserve(capacity); }

    bool append(T element)
    {
        if (!array.empty() && array.size() >= capacity) array.erase(array.begin());
        array.push_back(std::move(element));
        ++writeCount;
        return true;
    }

    std::optional<T> last() const
    {
        if (array.empty()) return std::nullopt;
        return array.back();
    }
};

} // namespace vantle
