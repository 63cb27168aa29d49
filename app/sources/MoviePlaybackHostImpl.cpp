/*
 * Keeps at most one current movie publisher and swaps it as movies are played, stopped or handed
 * in by URL. play() makes a publisher, stores it as current together with its document URL, and
 * then loads it; that pair decides whether a later request means the same movie. Load results
 * arrive through a callback that first checks that the host still exists and, on an error, that
 * the failed movie is still the current one.
 */
#include "app/sources/MoviePlaybackHostImpl.h"

#include "app/model/MediaItem.h"
#include "app/shell/Presentation.h"
#include "app/sources/MovieFramePublisher.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>

namespace vantle {

MoviePlaybackHostImpl::MoviePlaybackHostImpl()
{
    currentMovieFramePublisher.sink(this, [](const std::shared_ptr<MovieFramePublisher>& publisher) {
        logLine(QStringLiteral("Changed currentMovieFramePublisher to ") +
                (publisher ? QStringLiteral("Optional(\"%1\")").arg(publisher->mediaItem()->filename.get())
                           : QStringLiteral("nil")));
    });
}

MoviePlaybackHostImpl::~MoviePlaybackHostImpl() = default;

std::shared_ptr<Presentable> MoviePlaybackHostImpl::presentable() const { return currentMovieFramePublisher.get(); }

void MoviePlaybackHostImpl::stop(std::function<void()> done)
{
    // Stopped explicitly before it is released, since other owners may keep the publisher alive
    // after the host lets go of it.
    if (const auto current = currentMovieFramePublisher.get()) current->stop();
    currentMovieFramePublisher = nullptr;
    currentDocumentURL_.reset();
    if (done) done();
}

void MoviePlaybackHostImpl::play(const std::shared_ptr<MediaItem>& item, const std::optional<QUrl>& documentURL,
                                 std::function<void()> done)
{
    MainQueue::precondition("MoviePlaybackHost::play");
    // The same file name in another document is another movie.
    if (const auto current = currentMovieFramePublisher.get();
        current && current->mediaItem()->filename.get() == item->filename.get() && currentDocumentURL_ == documentURL) {
        if (done) done();
        return;
    }
    const auto publisher = MovieFramePublisher::make(item);
    // Stored before load(), which may report an error before it returns. The callback then already
    // finds this publisher as the current one and can take it down.
    currentMovieFramePublisher = publisher;
    currentDocumentURL_ = documentURL;
    std::weak_ptr<MovieFramePublisher> weak = publisher;
    // The open completes later, and the host may be gone by then (the window holding it
    // closed): then nothing is left to update, nor anyone to tell.
    publisher->load(documentURL, [self = QPointer(this), weak, done](const std::optional<QString>& error) {
        if (!self) return;
        // Only the movie that failed is taken down; one started meanwhile plays on.
        if (error && !weak.expired() && self->currentMovieFramePublisher.get() == weak.lock()) {
            // The expiry test above matters when the host is already empty: a vanished publisher
            // locks to null, which would equal the empty current value and count as a match.
            logLine(QStringLiteral("Movie did not open: ") + *error);
            self->stop({});
        }
        if (done) done();
    });
}

void MoviePlaybackHostImpl::playMovie(const QUrl& url, std::function<void()> done)
{
    // Cleared first so that play() has no current movie to compare with; a file handed in again
    // while it plays is therefore opened anew from the start.
    if (const auto current = currentMovieFramePublisher.get()) {
        current->stop();
        currentMovieFramePublisher = nullptr;
        currentDocumentURL_.reset();
    }
    auto item = std::make_shared<MediaItem>(QString(), QStringLiteral("public.movie"), std::nullopt, nullptr, false, url,
                                            false, MediaTime::zero(), MediaItemFollowAction::pause,
                                            MediaItem::defaultVolume, MediaItem::defaultPlaybackRate,
                                            MediaItem::defaultOpacity);
    // The URL also serves as the document URL, so it becomes part of what later requests are
    // compared with. Presenting waits for the callback, when the open has finished and
    // presentable() reflects its outcome.
    play(item, url, [self = QPointer(this), done] {
        if (!self) return;
        Presentation::shared().setCurrentPresentingHost(self.data());
        Presentation::shared().syncPresentedItem();
        if (done) done();
    });
}

} // namespace vantle
