// What the drawing app's commands act on: the presentation, the shared content, the
// cameras and the sound effect. The link sits below all of them, so the composition root
// installs an adapter over the shell and the audio state. Every call comes on the main
// thread; values from the network are already checked (a finite transform, a volume
// within 0...1).
#pragma once

#include "platform/core/AffineTransform.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vantle {

class DraftoraCommandTarget {
public:
    virtual ~DraftoraCommandTarget() = default;

    virtual void setSharedContentTransform(const AffineTransform& transform) = 0;
    // The display names of the video sources, in the sources list's order.
    virtual QStringList videoSourceNames() = 0;
    // Makes the source of this display name the main camera, remembered as preferred.
    virtual void selectSource(const QString& name) = 0;
    virtual void next() = 0;
    virtual void back() = 0;
    virtual void clear() = 0;
    virtual void toggleAside() = 0;
    virtual void playSoundEffect(const std::optional<QString>& name, const std::optional<float>& volume) = 0;
};

} // namespace vantle
