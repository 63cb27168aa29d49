/*
 * Copies the control's values once, so later edits do not reach a cue already on its way.
 */
#include "app/audio/MusicCue.h"

namespace vantle {

MusicCue MusicCue::of(const std::shared_ptr<MusicControl>& control)
{
    MusicCue cue;
    // `control` must not be null; MusicActor::apply checks that first.
    cue.action = control->action.get();
    cue.fileName = control->fileName.get();
    cue.volume = control->volume.get();
    cue.fadeTime = control->fadeTime.get();
    cue.originalURL = control->originalURL;
    cue.control = control;
    return cue;
}

} // namespace vantle
