// A pad that stands for an audio source not yet there (shown in the audio panels before
// the user picks a real one). It has no sound of its own: a router made for it has no
// channel, but its settings and command URLs work as for any source. With a placeholder
// router of its own, the audio inputs panel shows a pad over that router while it is the
// selected source.
#pragma once

#include <QString>

#include <memory>

namespace vantle {

class FakeRouter;

struct AudioPlaceholderSource {
    QString id;
    QString name;
    QString details;
    QString icon;   // a symbol name, as the pads draw them, or a freedesktop icon-theme name
    std::shared_ptr<FakeRouter> router = nullptr;
};

} // namespace vantle
