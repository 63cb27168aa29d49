// The movie player as the presenting host for movies: it owns the movie shown as shared
// content. The lead installs it as MoviePlaybackHost::shared() at start-up.
#pragma once

#include "app/shell/MoviePlaybackHost.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class MovieFramePublisher;

class MoviePlaybackHostImpl : public MoviePlaybackHost {
    Q_OBJECT
public:
    MoviePlaybackHostImpl();
    ~MoviePlaybackHostImpl() override;

    // Every assignment (also of the same value) writes "Changed currentMovieFramePublisher to ...".
    Published<std::shared_ptr<MovieFramePublisher>> currentMovieFramePublisher{this};

    // Plays the item unless it is the movie already playing (same file of the same
    // document), which goes on undisturbed. A movie that fails to open leaves the host
    // empty. `done` runs on the main thread once the movie has opened (or failed), unless
    // the host is gone by then.
    void play(const std::shared_ptr<MediaItem>& item, const std::optional<QUrl>& documentURL,
              std::function<void()> done) override;
    // Plays a movie file handed to the program window and presents it.
    void playMovie(const QUrl& url, std::function<void()> done = {}) override;

    // stopPresenting(): stops the current movie and forgets it.
    void stop(std::function<void()> done) override;
    std::shared_ptr<Presentable> presentable() const override;

private:
    std::optional<QUrl> currentDocumentURL_;
};

} // namespace vantle
