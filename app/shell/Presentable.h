// A source the program scene can show as shared content: a captured display, window or
// application, a browser page, a second camera or a movie. Hosts hand these out; the
// frame clock holds the one being shown only weakly.
#pragma once

#include "platform/core/AffineTransform.h"

#include <QString>

#include <optional>

namespace vantle {

class Presentable {
public:
    virtual ~Presentable() = default;

    // Tells sources apart: two presentables with equal identifiers show the same thing,
    // so switching between them needs no restart.
    virtual QString presentationIdentifier() const = 0;
    // Only movies have one; it lets the camera show through semi-transparent content.
    virtual std::optional<double> opacity() const { return std::nullopt; }
    // The pan and zoom the user last gave this source, if any.
    virtual std::optional<AffineTransform> storedTransform() const { return std::nullopt; }
};

} // namespace vantle
