// What presentation control asks of the music player of the audio engine. The audio
// engine installs itself as the shared instance when it starts; until then a stand-in
// logs each request. Main thread.
#pragma once

#include "platform/core/SharedService.h"

#include <functional>
#include <memory>

namespace vantle {

class MusicControl;
class TarquelleDoc;

class MusicActor : public SharedService<MusicActor> {
public:
    virtual ~MusicActor() = default;

    // Applies a card's music cue with the document that holds its music file; `done`
    // runs when it was applied. Failures are dropped.
    virtual void apply(const std::shared_ptr<MusicControl>& control, const std::shared_ptr<TarquelleDoc>& document,
                       std::function<void()> done) = 0;
    // Stops the current music, fading it out over `fadeTime` seconds; `done` runs after.
    virtual void stop(double fadeTime, std::function<void()> done) = 0;
};

template <>
std::unique_ptr<MusicActor> SharedService<MusicActor>::makeStandIn();

} // namespace vantle
