/*
 * Converts a picture-in-picture style to and from its name, as plain text or as JSON. Both readers
 * search the same list of styles, so a new style must be added there as well as to the switch.
 */
#include "app/model/PictureInPictureType.h"

#include "platform/core/RawValue.h"

namespace vantle {

QString rawValue(PictureInPictureType type)
{
    switch (type) {
    case PictureInPictureType::none: return QStringLiteral("none");
    case PictureInPictureType::behindSharedContent: return QStringLiteral("behindSharedContent");
    case PictureInPictureType::circle: return QStringLiteral("circle");
    case PictureInPictureType::chromaKeyOverlay: return QStringLiteral("chromaKeyOverlay");
    }
    return {};
}

std::optional<PictureInPictureType> pictureInPictureTypeFromRawValue(const QString& raw)
{
    return caseFromRawValue(allPictureInPictureTypes, raw);
}

// Uses the same text as rawValue, so renaming one there changes the JSON too.
Json toJson(PictureInPictureType type) { return rawValue(type); }

PictureInPictureType pictureInPictureTypeFromJson(const Json& json)
{
    return caseFromJson(allPictureInPictureTypes, json, "picture-in-picture type");
}

} // namespace vantle
