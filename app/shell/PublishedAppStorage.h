// A stored setting that is also published state of an observable object. A write fires
// the owner's willChange(), then hands the new value to the setting's own subscribers,
// then stores it (and the owner emits changed()): subscribers run while the store still
// holds the old value, so they must use the value they are given.
#pragma once

#include "app/shell/AppStorage.h"
#include "app/shell/Binding.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <functional>
#include <memory>
#include <utility>

namespace vantle {

template <typename T>
class PublishedAppStorage {
public:
    PublishedAppStorage(ObservableObject* owner, Defaults& store, QString key, T defaultValue)
        : owner_(owner), storage_(store, std::move(key), std::move(defaultValue))
    {
    }

    const QString& key() const { return storage_.key(); }
    const T& defaultValue() const { return storage_.defaultValue(); }

    T get() const { return storage_.get(); }

    void set(const T& value)
    {
        if (owner_) emit owner_->willChange();
        if (publisher_) publisher_->set(value);
        storage_.set(value);
        if (owner_) emit owner_->changed();
    }

    Binding<T> binding()
    {
        return Binding<T>([this] { return get(); }, [this](T value) { set(value); });
    }

    // Calls `fn` with the publisher's current value at once and then with every value
    // written later, for as long as `context` lives (or for the life of the setting when
    // no context is given). The publisher comes into being with the first subscriber,
    // holding the value stored then; writes before that are sent to nobody.
    void sink(QObject* context, std::function<void(const T&)> fn)
    {
        if (!publisher_) publisher_ = std::make_unique<Published<T>>(nullptr, get());
        fn(publisher_->get());
        publisher_->sink(context, std::move(fn));
    }

private:
    ObservableObject* owner_;
    AppStorage<T> storage_;
    std::unique_ptr<Published<T>> publisher_;
};

} // namespace vantle
