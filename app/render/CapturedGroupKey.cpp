/*
 * Turns groups and fragment types into their names and back; the way back compares with the names
 * of the way out, so each spelling stands in one place.
 */
#include "app/render/CapturedGroupKey.h"

namespace vantle {

QString rawValue(CapturedGroupKey key)
{
    switch (key) {
    case CapturedGroupKey::bullets: return QStringLiteral("Bullets");
    case CapturedGroupKey::fragment: return QStringLiteral("Fragment");
    case CapturedGroupKey::background: return QStringLiteral("Background");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

QString rawValue(CapturedFragmentType type)
{
    return type == CapturedFragmentType::text ? QStringLiteral("Text") : QStringLiteral("Image");
}

std::optional<CapturedGroupKey> capturedGroupKeyFromRawValue(const QString& raw)
{
    // A group missing from this list could be named but not found again.
    for (CapturedGroupKey key : {CapturedGroupKey::bullets, CapturedGroupKey::fragment, CapturedGroupKey::background})
        if (rawValue(key) == raw) return key;
    return std::nullopt;
}

std::optional<CapturedFragmentType> capturedFragmentTypeFromRawValue(const QString& raw)
{
    for (CapturedFragmentType type : {CapturedFragmentType::text, CapturedFragmentType::image})
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

} // namespace vantle
