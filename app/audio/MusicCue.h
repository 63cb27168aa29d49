// A card's music cue as it was when the card went live: the music actor works off the
// main thread, where the control itself (a main-thread object) may not be read.
#pragma once

#include "app/model/MusicControl.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

struct MusicCue {
    MusicControl::Action action = MusicControl::Action::start;
    std::optional<QString> fileName;
    float volume = 1.0f;
    double fadeTime = 0.0;   // seconds
    std::optional<QUrl> originalURL;
    // The control itself, touched on the main thread only (the controller reads it). Held
    // weakly: the cue crosses the music worker, where no model object may be released.
    std::weak_ptr<MusicControl> control;

    // Main thread.
    static MusicCue of(const std::shared_ptr<MusicControl>& control);
};

} // namespace vantle
