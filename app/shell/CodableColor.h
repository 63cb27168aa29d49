// The chroma-key colour of a source configuration as it is stored in the settings:
// {"red":r,"green":g,"blue":b,"alpha":a}, sRGB components from 0 to 1.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QColor>

namespace vantle {

struct CodableColor {
    QColor wrappedValue;

    CodableColor() = default;
    CodableColor(QColor color) : wrappedValue(std::move(color)) {}

    // Throws CodingError("Invalid color") for a colour that is not valid.
    Json toJson() const;
    // Reads the component object ("alpha" may be left out; components are clamped to
    // 0...1) or a colour text such as "#00ff00"; anything else fails with
    // CodingError("Invalid color"), among them the archived colour objects other
    // systems keep in their settings.
    static CodableColor fromJson(const Json& json);
};

} // namespace vantle
