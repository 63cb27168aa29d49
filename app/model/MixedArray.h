// The stored form of an OSC trigger's values: {"value":[...]} with each element a JSON
// string or a JSON integer.
#pragma once

#include "app/model/MixedType.h"

#include <QList>

namespace vantle {

struct MixedArray {
    QList<MixedType> array;

    // Elements are written in list order. Older files hold every text before every
    // integer; they read as written.
    Json toJson() const;
    // Fails with "Invalid type" at an element that is neither a string nor an integer
    // (a boolean, or a number with a fraction).
    static MixedArray fromJson(const Json& json);

    friend bool operator==(const MixedArray&, const MixedArray&) = default;
};

} // namespace vantle
