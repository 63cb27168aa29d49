// A source the program scene can show as shared content: a captured display, window or
// application, a browser page, a second camera or a movie. Hosts hand these out; the
// frame clock holds the one being shown only weakly.
//
// The frame members (`nextPixelBuffer`, `videoTransform`, `opacity`, `needsTextureCopy`,
// `disablesPencilLayer`) are read on the render queue once per program frame; a source
// publishes its frame so that such a read sees the previous frame or the new one, whole.
// Everything else is read on the main thread.
#pragma once

#include "platform/core/AffineTransform.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class PixelBuffer;

class Presentable {
public:
    virtual ~Presentable() = default;

    // Tells sources apart: two presentables with equal identifiers show the same thing,
    // so switching between them needs no restart.
    virtual QString presentationIdentifier() const = 0;
    // The frame to show on the next program frame; none while no frame has arrived.
    virtual std::shared_ptr<PixelBuffer> nextPixelBuffer() { return nullptr; }
    // The frames that wait behind it, oldest first (render queue): only a source that
    // queues its frames, a camera, has any.
    virtual std::vector<std::shared_ptr<PixelBuffer>> queuedPixelBuffers() const { return {}; }
    // The transform for the frame (a movie's stored orientation); none leaves the layer's
    // transform as it is.
    virtual std::optional<AffineTransform> videoTransform() const { return std::nullopt; }
    // The human name of the source, for labels.
    virtual std::optional<QString> title() const { return std::nullopt; }
    // Only movies have one; it lets the camera show through semi-transparent content.
    virtual std::optional<double> opacity() const { return std::nullopt; }
    // The name under which the source can be chosen again; none when it cannot.
    virtual std::optional<QString> shareName() const { return std::nullopt; }
    // True when the source recycles its buffers, so each frame must be copied.
    virtual bool needsTextureCopy() const { return false; }
    // While shown, the drawing layer is cleared instead of showing the drawing app.
    virtual bool disablesPencilLayer() const { return false; }
    // Keeps the given pan and zoom for this source (most sources keep none).
    virtual void saveZoom(const std::optional<AffineTransform>& /*zoom*/) {}
    // The pan and zoom the user last gave this source, if any.
    virtual std::optional<AffineTransform> savedZoom() const { return std::nullopt; }
};

} // namespace vantle
