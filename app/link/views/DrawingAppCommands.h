#pragma once

#include "app/audio/AudioState.h"
#include "app/link/DraftoraCommandTarget.h"
#include "app/shell/AppState.h"
#include "app/shell/Presentation.h"
#include "app/shell/VideoSourcesState.h"

#include <optional>

namespace vantle {

// The drawing app's commands act on the presentation, the shared content, the cameras
// and the sound effect, none of which the link below them may see.
class DrawingAppCommands final : public DraftoraCommandTarget {
public:
    void setSharedContentTransform(const AffineTransform& transform) override
    {
        AppState::shared().setSharedContentTransform(transform);
        AppState::shared().applySharedContentTransformToCurrentCard();
    }
    QStringList videoSourceNames() override
    {
        QStringList names;
        for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get())
            names << source.displayName();
        return names;
    }
    void selectSource(const QString& name) override { VideoSourcesState::shared().setMainCamera(name, true, std::nullopt); }
    void next() override { Presentation::shared().next(); }
    void back() override { Presentation::shared().advance(nullptr, -1); }
    void clear() override { Presentation::shared().clear(); }
    void toggleAside() override { Presentation::shared().toggleAside3D(); }
    void playSoundEffect(const std::optional<QString>& name, const std::optional<float>& volume) override
    {
        AudioState::shared().playSoundEffect(name, volume);
    }
};

} // namespace vantle
