// Names the kind of a slide element whose frame the slide layout records: the group it
// belongs to and whether it shows text or a picture. Raw values are the names used in
// debug output and must not change.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

enum class CapturedGroupKey { bullets, fragment, background };

// The kind of content of an element (`CapturedGroupKey.FragmentType`).
enum class CapturedFragmentType { text, image };

QString rawValue(CapturedGroupKey key);                      // "Bullets", "Fragment", "Background"
QString rawValue(CapturedFragmentType type);                 // "Text", "Image"
// Exact, case-sensitive; anything else gives none.
std::optional<CapturedGroupKey> capturedGroupKeyFromRawValue(const QString& raw);
std::optional<CapturedFragmentType> capturedFragmentTypeFromRawValue(const QString& raw);

} // namespace vantle
