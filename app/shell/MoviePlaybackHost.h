// The process-wide movie player as a presenting host: a card's media item plays here and
// is shown as shared content. The movie playback installs itself as the shared instance
// when it starts; until then a stand-in logs each request and shows nothing.
#pragma once

#include "app/shell/PresentingHost.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/SharedService.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class MediaItem;

// It announces each change of its current movie; presentable() is that movie, none while
// no movie is current.
class MoviePlaybackHost : public ObservableObject, public PresentingHost, public SharedService<MoviePlaybackHost> {
    Q_OBJECT
public:
    // Makes the media item's movie the current movie (a new one unless it is already
    // playing); `done` runs on the main thread once it is.
    virtual void play(const std::shared_ptr<MediaItem>& item, const std::optional<QUrl>& documentURL,
                      std::function<void()> done);

    // Stops the current movie, plays the movie file at `url` (from its start, pausing at
    // its end) and makes this the presentation's presenting host; `done` runs on the main
    // thread once the movie is presented (or failed to open).
    virtual void playMovie(const QUrl& url, std::function<void()> done);

    void stop(std::function<void()> done) override;
    std::shared_ptr<Presentable> presentable() const override { return nullptr; }

protected:
    MoviePlaybackHost() = default;
};

template <>
std::unique_ptr<MoviePlaybackHost> SharedService<MoviePlaybackHost>::makeStandIn();

} // namespace vantle
