// One setting kept in a user-defaults store under a key with a default. It is read from
// the store each time; while the key is absent, or holds a value of another type, the
// default is returned, and the default itself is never written. A write stores at once.
#pragma once

#include "app/shell/Binding.h"
#include "platform/core/Defaults.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace vantle {

namespace detail {

// How a setting's type is kept in the store. A setting holding an array of any other
// codable element is kept as app/shell/ArrayRawValue.h says.
template <typename T>
struct StoredValue;

template <>
struct StoredValue<bool> {
    static bool read(const Defaults& store, const QString& key, bool fallback) { return store.boolValue(key, fallback); }
    static void write(Defaults& store, const QString& key, bool value);
};

template <>
struct StoredValue<int> {
    static int read(const Defaults& store, const QString& key, int fallback);
    static void write(Defaults& store, const QString& key, int value);
};

template <>
struct StoredValue<double> {
    static double read(const Defaults& store, const QString& key, double fallback) { return store.doubleValue(key, fallback); }
    static void write(Defaults& store, const QString& key, double value);
};

template <>
struct StoredValue<QString> {
    static QString read(const Defaults& store, const QString& key, const QString& fallback)
    {
        return store.stringValue(key, fallback);
    }
    static void write(Defaults& store, const QString& key, const QString& value);
};

// Lists are kept as one text, the list's raw-value form.
template <>
struct StoredValue<QStringList> {
    static QStringList read(const Defaults& store, const QString& key, const QStringList& fallback);
    static void write(Defaults& store, const QString& key, const QStringList& value);
};

} // namespace detail

template <typename T>
class AppStorage {
public:
    AppStorage(Defaults& store, QString key, T defaultValue)
        : store_(store), key_(std::move(key)), default_(std::move(defaultValue))
    {
    }
    AppStorage(const AppStorage&) = delete;
    AppStorage& operator=(const AppStorage&) = delete;

    const QString& key() const { return key_; }
    const T& defaultValue() const { return default_; }

    T get() const { return detail::StoredValue<T>::read(store_, key_, default_); }
    void set(const T& value) { detail::StoredValue<T>::write(store_, key_, value); }

    Binding<T> binding()
    {
        return Binding<T>([this] { return get(); }, [this](T value) { set(value); });
    }

private:
    Defaults& store_;
    QString key_;
    T default_;
};

} // namespace vantle
