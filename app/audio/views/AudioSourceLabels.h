// What the pads show of an audio source: its short name ("Mic", "Window", "Video", ...),
// its detail line (the device's or capture's name, the movie's or track's file name),
// the symbol standing for it, and the title the side-by-side pads write. Computed from
// the source at each call. Main thread.
#pragma once

#include "app/audio/AudioSourceSelection.h"

#include <QString>

namespace vantle {

struct AudioSourceLabels {
    static QString name(const AudioSourceSelection& source);
    static QString details(const AudioSourceSelection& source);
    static QString iconName(const AudioSourceSelection& source);
    // A captured window's title, empty for a whole application or a display; the short
    // name for every other kind.
    static QString title(const AudioSourceSelection& source);
};

} // namespace vantle
