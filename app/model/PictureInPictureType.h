// The picture-in-picture styles the scene renderer can show. No card stores one; the
// renderer keeps the style in use.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <array>
#include <optional>

namespace vantle {

enum class PictureInPictureType { none, behindSharedContent, circle, chromaKeyOverlay };

inline constexpr std::array<PictureInPictureType, 4> allPictureInPictureTypes{
    PictureInPictureType::none, PictureInPictureType::behindSharedContent, PictureInPictureType::circle,
    PictureInPictureType::chromaKeyOverlay};

QString rawValue(PictureInPictureType type);
std::optional<PictureInPictureType> pictureInPictureTypeFromRawValue(const QString& raw);

Json toJson(PictureInPictureType type);
PictureInPictureType pictureInPictureTypeFromJson(const Json& json);   // throws CodingError

} // namespace vantle
