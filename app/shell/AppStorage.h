// One setting kept in a user-defaults store under a key with a default. It is read from
// the store each time; while the key is absent, or holds a value of another type, the
// default is returned, and the default itself is never written. A write stores at once.
#pragma once

#include "app/shell/ArrayRawValue.h"
#include "app/shell/Binding.h"
#include "app/shell/StringListRawValue.h"
#include "platform/core/Defaults.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vantle {

namespace detail {

// How a setting's type is kept in the store.
template <typename T>
struct StoredValue;

template <>
struct StoredValue<bool> {
    static bool read(const Defaults& store, const QString& key, bool fallback) { return store.boolValue(key, fallback); }
    static Json write(bool value) { return value; }
};

template <>
struct StoredValue<int> {
    static int read(const Defaults& store, const QString& key, int fallback)
    {
        const auto stored = store.value(key);
        if (!stored || !stored->is_number()) return fallback;
        if (stored->is_number_unsigned()) {
            const quint64 whole = stored->get<quint64>();
            return whole > quint64(std::numeric_limits<int>::max()) ? fallback : int(whole);
        }
        if (stored->is_number_integer()) {
            const qint64 whole = stored->get<qint64>();
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return fallback;
            return int(whole);
        }
        // Integral doubles (48.0) count; anything that would not survive the cast does not.
        const double number = stored->get<double>();
        if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) ||
            number != std::trunc(number))
            return fallback;
        return int(number);
    }
    static Json write(int value) { return value; }
};

template <>
struct StoredValue<double> {
    static double read(const Defaults& store, const QString& key, double fallback) { return store.doubleValue(key, fallback); }
    static Json write(double value) { return value; }
};

template <>
struct StoredValue<QString> {
    static QString read(const Defaults& store, const QString& key, const QString& fallback)
    {
        return store.stringValue(key, fallback);
    }
    static Json write(const QString& value) { return value; }
};

// Lists are kept as one text, the list's raw-value form.
template <>
struct StoredValue<QStringList> {
    static QStringList read(const Defaults& store, const QString& key, const QStringList& fallback)
    {
        const auto stored = store.value(key);
        if (!stored || !stored->is_string()) return fallback;
        return stringListFromRawValue(QString::fromStdString(stored->get<std::string>())).value_or(fallback);
    }
    static Json write(const QStringList& value) { return rawValue(value); }
};

// Any other array of codable elements is kept the same way.
template <typename Element>
struct StoredValue<std::vector<Element>> {
    static std::vector<Element> read(const Defaults& store, const QString& key, const std::vector<Element>& fallback)
    {
        const auto stored = store.value(key);
        if (!stored || !stored->is_string()) return fallback;
        return arrayFromRawValue<Element>(QString::fromStdString(stored->get<std::string>())).value_or(fallback);
    }
    static Json write(const std::vector<Element>& value) { return arrayRawValue(value); }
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
    void set(const T& value) { store_.setValue(key_, detail::StoredValue<T>::write(value)); }
    // Whether a value was ever set (the default is not stored).
    bool isStored() const { return store_.contains(key_); }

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
