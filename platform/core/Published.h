// A published member of an ObservableObject. Setting it announces the new value to its
// subscribers before storing it, the order several handlers depend on: a subscriber is
// handed the value and must use that one, since the member still holds the old value.
#pragma once

#include "platform/core/ObservableObject.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantle {

template <typename T>
class Published {
public:
    using Sink = std::function<void(const T&)>;

    explicit Published(ObservableObject* owner, T initial = T{}) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    // Announces and stores even an equal value, as an assignment does.
    void set(T value)
    {
        if (owner_) emit owner_->willChange();
        const auto sinks = sinks_;   // a sink may subscribe or unsubscribe
        for (const auto& s : sinks)
            if (!s.hasContext || s.context) s.fn(value);
        value_ = std::move(value);
        if (owner_) emit owner_->changed();
    }
    Published& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Calls `fn` with every new value before it is stored, for as long as `context` lives
    // (or for the life of this member when no context is given).
    void sink(QObject* context, Sink fn)
    {
        prune();
        sinks_.push_back({QPointer<QObject>(context), context != nullptr, std::move(fn)});
    }

    // Stores without announcing: for decoders filling a fresh object.
    void setSilently(T value) { value_ = std::move(value); }

private:
    struct Subscriber {
        QPointer<QObject> context;
        bool hasContext;
        Sink fn;
    };
    void prune()
    {
        std::erase_if(sinks_, [](const Subscriber& s) { return s.hasContext && !s.context; });
    }

    ObservableObject* owner_;
    T value_;
    std::vector<Subscriber> sinks_;
};

} // namespace vantle
