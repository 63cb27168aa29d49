// A two-way binding: a getter and a setter for storage that lives elsewhere (a model
// field, a setting, a widget's state). Copies refer to the same storage, so a value
// written through one copy is read through every other.
#pragma once

#include "platform/core/Published.h"

#include <functional>
#include <utility>

namespace vantle {

template <typename T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Binding(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}

    // Binds to a variable the caller keeps alive for as long as the binding is used.
    static Binding to(T* storage)
    {
        return Binding([storage] { return *storage; }, [storage](T value) { *storage = std::move(value); });
    }

    // Binds to a published member; writes announce the change like any other set.
    static Binding to(Published<T>& published)
    {
        return Binding([&published] { return published.get(); }, [&published](T value) { published.set(std::move(value)); });
    }

    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

private:
    Getter get_;
    Setter set_;
};

} // namespace vantle
