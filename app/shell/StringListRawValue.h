// The raw-value form of a list of texts, for settings that keep a list in the store as
// one text: the list's compact JSON text.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantle {

// The JSON text of the list (an array of strings); "[]" if it cannot be encoded.
QString rawValue(const QStringList& list);

// Parses a raw value back; nothing unless the text is a JSON array of strings.
std::optional<QStringList> stringListFromRawValue(const QString& rawValue);

} // namespace vantle
