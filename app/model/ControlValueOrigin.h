// Which party or control produced a camera control value. Two cases mean something
// here: `vantle` tags values sent from a source's stored settings, `vantleCard` values
// that belong to a card (stored in the card, not the source).
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>

namespace vantle {

enum class ControlValueOrigin {
    default_,   // "default"
    device,
    watch,
    slider,
    preset,
    pinch,
    pelloryTV,
    current,
    draftoraCamera,
    tarquelleStudio,
    vantle,
    vantleCard,
};

QString rawValue(ControlValueOrigin origin);
std::optional<ControlValueOrigin> controlValueOriginFromRawValue(const QString& raw);
Json toJson(ControlValueOrigin origin);
// Throws CodingError for anything but one of the twelve raw strings.
ControlValueOrigin controlValueOriginFromJson(const Json& json);

} // namespace vantle
