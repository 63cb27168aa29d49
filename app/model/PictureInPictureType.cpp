#include "app/model/PictureInPictureType.h"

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
    for (PictureInPictureType type : allPictureInPictureTypes)
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

Json toJson(PictureInPictureType type) { return rawValue(type); }

PictureInPictureType pictureInPictureTypeFromJson(const Json& json)
{
    const QString raw = json::toQString(json);
    if (auto type = pictureInPictureTypeFromRawValue(raw)) return *type;
    throw CodingError("unknown picture-in-picture type \"" + raw.toStdString() + "\"");
}

} // namespace vantle
