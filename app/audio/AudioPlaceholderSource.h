// A pad that stands for an audio source not yet there (shown in the audio panels before
// the user picks a real one). It has no sound of its own: a router made for it has no
// channel, but its settings and command URLs work as for any source.
#pragma once

#include <QString>

namespace vantle {

struct AudioPlaceholderSource {
    QString id;
    QString name;
    QString details;
    QString icon;   // a freedesktop icon-theme name
};

} // namespace vantle
