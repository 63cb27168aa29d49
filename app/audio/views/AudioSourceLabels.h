// The title the side-by-side pads write for an audio source: a captured window's own
// title, nothing for a whole application or a display, the short name for every other
// kind. The name, details and symbol themselves come from the selection. Main thread.
#pragma once

#include "app/audio/AudioSourceSelection.h"

#include <QString>

namespace vantle {

struct AudioSourceLabels {
    // A captured window's title (the part of the capture's "App: Title" name after the
    // application), empty for a whole application, a display or a window without a
    // title; the selection's short name for every other kind.
    static QString title(const AudioSourceSelection& source);
};

} // namespace vantle
