/*
 * Converts settings between C++ types and the JSON values of the Defaults store. Reads check the
 * stored type and range and give the caller's fallback for what does not fit, so a damaged entry
 * does no harm beyond losing its value.
 */
#include "app/shell/AppStorage.h"

#include "app/shell/StringListRawValue.h"
#include "platform/core/Json.h"

#include <cmath>
#include <limits>

namespace vantle::detail {

void StoredValue<bool>::write(Defaults& store, const QString& key, bool value) { store.setValue(key, value); }

int StoredValue<int>::read(const Defaults& store, const QString& key, int fallback)
{
    const auto stored = store.value(key);
    if (!stored || !stored->is_number()) return fallback;
    // Tested first because unsigned numbers also count as integers in the JSON library: read as
    // signed, the largest 64-bit value would become -1 and pass. Values out of range are not
    // clamped; 3000000000 gives the fallback.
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
    // The negated range test also catches NaN, for which both comparisons are false. 48.5 fails
    // the second test, as it truncates to 48.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) ||
        number != std::trunc(number))
        return fallback;
    return int(number);
}

void StoredValue<int>::write(Defaults& store, const QString& key, int value) { store.setValue(key, value); }

void StoredValue<double>::write(Defaults& store, const QString& key, double value) { store.setValue(key, value); }

void StoredValue<QString>::write(Defaults& store, const QString& key, const QString& value) { store.setValue(key, value); }

QStringList StoredValue<QStringList>::read(const Defaults& store, const QString& key, const QStringList& fallback)
{
    const auto stored = store.value(key);
    if (!stored || !stored->is_string()) return fallback;
    // The list is stored as one string; text that cannot be parsed gives the fallback.
    return stringListFromRawValue(QString::fromStdString(stored->get<std::string>())).value_or(fallback);
}

void StoredValue<QStringList>::write(Defaults& store, const QString& key, const QStringList& value)
{
    store.setValue(key, rawValue(value));
}

} // namespace vantle::detail
