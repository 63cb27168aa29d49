// A stored setting that is also published state of an observable object. A write fires
// the owner's willChange(), then hands the new value to the setting's own subscribers,
// then stores it (and the owner emits changed()): subscribers run while the store still
// holds the old value, so they must use the value they are given. A change of the same
// key made around the setting (another AppStorage on it) is read back but not announced.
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

    T get() const
    {
        requireOwner();
        return storage_.get();
    }

    // No comparison with the stored value: an equal write is announced and sent too.
    void set(const T& value)
    {
        requireOwner();
        emit owner_->willChange();
        if (publisher_) publisher_->set(value);
        storage_.set(value);
        emit owner_->changed();
    }

    // Reads, lets `change` edit the value, and writes the result as set() does.
    void modify(const std::function<void(T&)>& change)
    {
        T value = get();
        change(value);
        set(value);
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
    // A setting is published state of its owner; reaching it without one is a
    // programming error.
    void requireOwner() const
    {
        if (!owner_) qFatal("PublishedAppStorage \"%s\" used without an owning object", qPrintable(storage_.key()));
    }

    ObservableObject* owner_;
    AppStorage<T> storage_;
    std::unique_ptr<Published<T>> publisher_;
};

} // namespace vantle
