// A value holding one weak reference: a selection or a list entry that must not keep its
// object alive. `wrappedReference()` is empty once the object has gone.
#pragma once

#include <memory>

namespace vantle {

template <typename T>
class WeakWrapper {
public:
    WeakWrapper() = default;
    explicit WeakWrapper(const std::shared_ptr<T>& object) : reference_(object) {}

    std::shared_ptr<T> wrappedReference() const { return reference_.lock(); }
    bool isGone() const { return reference_.expired(); }

    // Equal when both are gone, or both live and the same object.
    friend bool operator==(const WeakWrapper& a, const WeakWrapper& b)
    {
        const auto x = a.reference_.lock();
        const auto y = b.reference_.lock();
        if (!x && !y) return true;
        return x && y && x.get() == y.get();
    }

private:
    std::weak_ptr<T> reference_;
};

} // namespace vantle
