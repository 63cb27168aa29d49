/*
 * Opens a movie file, plays it and publishes its frames, position and state, spreading the work
 * over three queues. load() opens the file on the observer queue and returns to the main thread,
 * where finishLoad() prepares everything and sets `paused` to false; the reaction to that value
 * starts the player and the timer. Each tick then goes from the observer queue to the render
 * queue, which copies the frame, and on to the main thread, which handles progress and the end.
 * State crossing queues sits in atomics that are replaced whole, and queued work holds the
 * publisher weakly.
 */
#include "app/sources/MovieFramePublisher.h"

#include "app/model/MediaItem.h"
#include "app/model/PackageMediaPath.h"
#include "app/render/RenderQueue.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/sources/MovieAudioRouting.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/media/MoviePlayer.h"

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vantle {

namespace {

constexpr double programAspect = 16.0 / 9.0;   // 1.7777777777777777

QString describe(const AffineTransform& t)
{
    return QStringLiteral("CGAffineTransform(a: %1, b: %2, c: %3, d: %4, tx: %5, ty: %6)")
        .arg(t.a).arg(t.b).arg(t.c).arg(t.d).arg(t.tx).arg(t.ty);
}

QString describe(QSizeF size) { return QStringLiteral("(%1, %2)").arg(size.width()).arg(size.height()); }

} // namespace

// The constructor is private, so an instance made here has a shared_ptr owner before setUp()
// connects the reactions. Those reactions lead to weak_from_this(), which yields an empty pointer
// on an object without such an owner.
std::shared_ptr<MovieFramePublisher> MovieFramePublisher::make(std::shared_ptr<MediaItem> mediaItem)
{
    auto publisher = std::shared_ptr<MovieFramePublisher>(new MovieFramePublisher(std::move(mediaItem)));
    publisher->setUp();
    return publisher;
}

// The identifier reads the filename from the parameter before mediaItem_ moves it away. That holds
// because members are initialised in declaration order, and presentationIdentifier_ is declared
// first. The random UUID keeps two publishers of the same file apart.
MovieFramePublisher::MovieFramePublisher(std::shared_ptr<MediaItem> mediaItem)
    : presentationIdentifier_(mediaItem->filename.get() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      mediaItem_(std::move(mediaItem)),
      observerQueue_(std::make_unique<SerialQueue>(QStringLiteral("Movie Frame Publisher Observers")))
{
}

void MovieFramePublisher::setUp()
{
    audioRouting_ = std::make_shared<MovieAudioRouting>(mediaItem_);
    paused.sink(this, [this](const bool& value) { reactToPaused(value); });
    // The pause marks are read by the observer queue from a snapshot of their own,
    // renewed whenever the item's metadata or its marks change.
    mediaItem_->videoMetadata.sink(this, [this](const std::shared_ptr<VideoMetadata>& metadata) {
        updatePauseMarks(metadata);
    });
    updatePauseMarks(mediaItem_->videoMetadata.get());
}

void MovieFramePublisher::updatePauseMarks(const std::shared_ptr<VideoMetadata>& metadata)
{
    // Builds a new vector and swaps it in whole, so a tick on the observer queue works with either
    // the old marks or the new ones. Marks without a numeric time are left out, since they cannot
    // be compared with a position.
    auto store = [this](const QList<MediaTime>& pauses) {
        auto marks = std::make_shared<std::vector<double>>();
        for (const MediaTime& mark : pauses)
            if (mark.isNumeric()) marks->push_back(mark.seconds());
        pauseMarks_.store(std::move(marks));
    };
    // An item without metadata gets an empty list, which clears the marks of the metadata it held
    // before.
    store(metadata ? metadata->pauses.get() : QList<MediaTime>{});
    if (!metadata) return;
    // Held weakly because the subscription belongs to the metadata's own list: a strong pointer in
    // it would let the metadata keep itself alive.
    std::weak_ptr<VideoMetadata> watched = metadata;
    metadata->pauses.sink(this, [this, store, watched](const QList<MediaTime>& pauses) {
        // Marks of metadata the item no longer holds are not this movie's any more.
        if (watched.lock() == mediaItem_->videoMetadata.get()) store(pauses);
    });
}

MovieFramePublisher::~MovieFramePublisher()
{
    logLine(QStringLiteral("Deinit movie player ") + mediaItem_->filename.get());
    // The timer goes first, because its tick uses both this object and the observer queue. The
    // player is paused last, when no tick can reach it any more.
    frameObserver_.reset();   // waits for a tick in progress
    observerQueue_.reset();   // finishes an open in progress; its result finds no publisher
    if (auto player = player_.exchange(nullptr)) player->pause();
}

bool MovieFramePublisher::hasPlayer() const { return player_.load() != nullptr; }

std::optional<AffineTransform> MovieFramePublisher::videoTransform() const
{
    const auto transform = videoTransform_.load();
    return transform ? std::optional<AffineTransform>(*transform) : std::nullopt;
}

std::optional<double> MovieFramePublisher::opacity() const
{
    return hasOpacity_ ? std::optional<double>(opacity_.load()) : std::nullopt;
}

// Returns the map from program coordinates (0 to 1) back to picture coordinates: take off the bar,
// stretch the remaining part to full size, then undo the preferred turn. An upright 1440x1080
// picture has aspect 1.333, so sx is 0.75 and sy is 1; program x 0.125 maps to 0 and 0.875 maps to
// 1, leaving a bar of 0.125 on each side.
AffineTransform MovieFramePublisher::videoTransformFor(AffineTransform t, QSizeF naturalSize)
{
    const double w = naturalSize.width();
    const double h = naturalSize.height();
    // A half turn stored without its translation would move the picture off the frame.
    if (t == AffineTransform::scale(-1, -1)) t = AffineTransform::translation(-w, -h).concatenating(t);

    // The bounding box of the four turned corners gives the shape as shown. A 1920x1080 picture
    // with a quarter turn has a box of 1080x1920, so its aspect is 0.5625 and it gets side bars.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
        double ox, oy;
        t.apply(x, y, ox, oy);
        minX = std::min(minX, ox);
        maxX = std::max(maxX, ox);
        minY = std::min(minY, oy);
        maxY = std::max(maxY, oy);
    }
    const double boxW = maxX - minX;
    const double boxH = maxY - minY;
    const double aspect = boxW / boxH;
    // At most one of the two factors is below 1. A narrower picture shrinks sx, a wider one
    // shrinks sy (aspect 2 gives sy 0.889), and exactly 16:9 leaves both at 1.
    const double sx = aspect >= programAspect ? 1.0 : aspect / programAspect;
    const double sy = aspect <= programAspect ? 1.0 : programAspect / aspect;
    // The translation is in pixels while the result works in fractions of the frame, so it is
    // divided by the box size. The quarter turn of a 1920x1080 picture with tx 1080 gets tx 1.
    const AffineTransform normalised{t.a, t.b, t.c, t.d, boxW == 0 ? 0.0 : t.tx / boxW, boxH == 0 ? 0.0 : t.ty / boxH};
    return AffineTransform::translation((1 - sx) * -0.5, (1 - sy) * -0.5)
        .concatenating(AffineTransform::scale(1 / sx, 1 / sy))
        .concatenating(normalised.inverted());
}

// The item's own local file wins over the document's Media folder; with neither there is nothing
// to open, and `done` runs without an error. The early exits call `done` before load() returns, so
// a caller must have its own state ready beforehand.
void MovieFramePublisher::load(const std::optional<QUrl>& documentURL, LoadCompletion done)
{
    MainQueue::precondition("MovieFramePublisher::load");
    auto finish = [done](const std::optional<QString>& error) {
        if (done) done(error);
    };
    if (player() || loading_) return finish(std::nullopt);

    QString path;
    if (mediaItem_->originalURL && mediaItem_->originalURL->isLocalFile()) {
        path = mediaItem_->originalURL->toLocalFile();
    } else if (documentURL && documentURL->isLocalFile()) {
        const QString& name = mediaItem_->filename.get();
        const auto packaged = packageMediaPath(documentURL->toLocalFile(), name);
        if (!packaged)
            return finish(QStringLiteral("the media file \"%1\" is not a file of the document's Media folder")
                              .arg(logExcerpt(name)));
        path = *packaged;
    }
    if (path.isEmpty()) return finish(std::nullopt);

    loading_ = true;
    // Remembered so that the result can be matched to this request. If stop() runs meanwhile, the
    // counter goes from 0 to 1, the comparison on the main thread fails, and the opened player is
    // dropped without touching loading_.
    const unsigned generation = loadGeneration_;
    std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
    observerQueue_->async([weak, path, finish, generation] {
        std::shared_ptr<MoviePlayer> player;
        std::optional<QString> error;
        try {
            player = MoviePlayer::open(path);
        } catch (const MovieError& e) {
            error = QString::fromStdString(e.what());
        }
        MainQueue::async([weak, player, path, error, finish, generation] {
            const auto self = weak.lock();
            if (!self || self->loadGeneration_ != generation) return finish(std::nullopt);
            self->loading_ = false;
            if (error) return finish(error);
            self->finishLoad(player, path, finish);
        });
    });
}

// Runs on the main thread while `paused` is normally still true. The values that playback and
// drawing read, such as the rate, transform and opacity, are set before the seek, because its
// completion is what starts playback.
void MovieFramePublisher::finishLoad(std::shared_ptr<MoviePlayer> player, const QString& path, LoadCompletion done)
{
    player_.store(player);
    audioRouting_->setCurrentURL(QUrl::fromLocalFile(path));
    audioRouting_->connect();
    player->setAudioSink([routing = audioRouting_](const float* samples, int frames, double seconds) {
        routing->deliver(samples, frames, seconds);
    });

    const MovieInfo& info = player->info();
    // A file without a picture ends here with its player and sound connected, but with no
    // currentURL_, size or duration, and without the seek that starts playback.
    if (!info.hasVideo) {
        logLine(QStringLiteral("No video tracks found in ") + path);
        return done(std::nullopt);
    }
    const QSizeF natural(info.width, info.height);
    logLine(QStringLiteral("video size ") + describe(natural));
    currentURL_ = QUrl::fromLocalFile(path);

    AffineTransform preferred = info.preferredTransform;
    const AffineTransform transform = videoTransformFor(preferred, natural);
    if (preferred == AffineTransform::scale(-1, -1))
        preferred = AffineTransform::translation(-natural.width(), -natural.height()).concatenating(preferred);
    // For the log only: the distance between two opposite corners after the turn is the size as
    // displayed.
    double x0, y0, x1, y1;
    preferred.apply(0, 0, x0, y0);
    preferred.apply(natural.width(), natural.height(), x1, y1);
    logLine(QStringLiteral("📺 TRANSFORM ") + describe(transform) + QStringLiteral(" preferred: ") + describe(preferred) +
            QStringLiteral(" transformedSize: ") + describe(QSizeF(std::abs(x1 - x0), std::abs(y1 - y0))));
    videoTransform_.store(std::make_shared<const AffineTransform>(transform));

    size = natural;
    playbackRate = mediaItem_->playbackRate.get();
    opacityValue = mediaItem_->opacity.get();
    // opacity() is read on the render queue, so it gets an atomic copy beside the published value.
    opacity_ = mediaItem_->opacity.get();
    hasOpacity_ = true;
    if (info.duration) {
        const MediaTime length = MediaTime::fromSeconds(*info.duration, 600);
        // Assigned only when the length differs, since an assignment notifies observers even when
        // the value is the same.
        if (!duration.get() || !(*duration.get() == length)) duration = length;
    }

    logLine(QStringLiteral("Start playing now"));
    const MediaTime start = mediaItem_->startTime.get();
    const std::optional<MediaTime> end = mediaItem_->endTime.get();
    player->setForwardEndTime(end && end->isNumeric() ? std::optional<double>(end->seconds()) : std::nullopt);
    std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
    player->seek(start.isNumeric() ? start.seconds() : 0.0, [weak, done] {
        MainQueue::async([weak, done] {
            if (const auto self = weak.lock()) {
                // A stop() during the seek has already dropped the player; setting `paused` to
                // false then would undo the stopped state. `done` runs in either case.
                if (self->player()) self->paused = false;
            }
            if (done) done(std::nullopt);
        });
    });
}

// On resuming, the observer is set up before the player runs, so the first interval checked for
// pause marks begins at the resting position.
void MovieFramePublisher::reactToPaused(bool value)
{
    const auto current = player();
    if (!value) {
        observePlayback();
        if (current) current->play(playbackRate.get());
    } else {
        if (current) current->pause();
        stopObserving();
    }
}

void MovieFramePublisher::observePlayback()
{
    logLine(QStringLiteral("Observe playback"));
    const auto current = player();
    if (!current) return;
    // `paused` may be set to false while already false, so an earlier timer is ended first. With
    // no tick running, lastObservedTime_ can be written from here although it otherwise belongs to
    // the observer queue.
    stopObserving();
    lastObservedTime_ = current->currentTime();
    frameObserver_ = std::make_unique<RepeatingTimer>(*observerQueue_, std::chrono::nanoseconds(1'000'000'000 / 30),
                                                      std::chrono::milliseconds(3), [this] { observerTick(); });
    frameObserver_->start();
}

void MovieFramePublisher::stopObserving() { frameObserver_.reset(); }

void MovieFramePublisher::observerTick()
{
    // Runs on the observer queue while the timer lives, and the publisher's destructor
    // waits for it, so `this` is valid here; work handed on holds the publisher weakly.
    std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
    renderQueueAsync([weak] {
        if (auto self = weak.lock()) {
            self->handlePlaybackTick();
            // The last owner must not be released on the render queue.
            if (self.use_count() == 1) MainQueue::async([keep = std::move(self)] {});
        }
    });
    // Pause marks crossed since the last tick (the boundary observer).
    const auto current = player();
    const auto marks = pauseMarks_.load();
    if (!current || !marks || marks->empty()) return;
    const double now = current->currentTime();
    // The interval excludes the last position and includes the present one. With ticks at 4.98 and
    // 5.01, a mark at 5.0 counts as crossed once, and the next tick starts beyond it. Resuming
    // from 5.01 does not stop at it again either.
    const bool crossed = std::any_of(marks->begin(), marks->end(),
                                     [&](double mark) { return mark > lastObservedTime_ && mark <= now; });
    lastObservedTime_ = now;
    if (crossed)
        MainQueue::async([weak] {
            if (const auto self = weak.lock()) self->paused = true;
        });
}

void MovieFramePublisher::handlePlaybackTick()
{
    assertOnRenderQueue();
    const auto current = player();
    if (!current) return;
    const double t = current->currentTime();
    // An unchanged player time means no new frame, so neither the copy nor the progress handling
    // is repeated.
    if (previousFrameTime_ && *previousFrameTime_ == t) return;
    previousFrameTime_ = t;
    copyFrame(t);
    const bool atEnd = current->isAtEnd(t);
    std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
    // Progress is handled on the main thread, one tick after the other, so a loop seek
    // and the end handling never run at the same time.
    MainQueue::async([weak, t, atEnd] {
        if (const auto self = weak.lock()) self->handlePlaybackProgress(t, atEnd);
    });
}

void MovieFramePublisher::copyFrame(double seconds)
{
    assertOnRenderQueue();
    const auto current = player();
    if (!current || !current->info().hasVideo) return;
    // When no frame comes back the previous one stays in place, so the program keeps showing the
    // last good picture.
    if (PixelBufferRef frame = current->frameAt(seconds))
        nextPixelBuffer_.store(std::move(frame));
    else
        logLine(QStringLiteral("failed to get pixelBuffer from video at ") + QString::number(seconds));
}

// Publishes the position, carries out the follow action at the end, then checks for a pause mark.
// The caller holds a strong reference throughout, so a follow action that makes the host release
// this publisher does not destroy it in mid-call.
void MovieFramePublisher::handlePlaybackProgress(double seconds, bool atEnd)
{
    const auto current = player();
    if (!current) return;
    if (!duration.get()) return;
    currentTime = seconds;
    const double total = duration.get()->seconds();
    const double ratio = total > 0 ? seconds / total : 0.0;
    // A zero ratio, which a duration of zero also yields, is logged and the last normalised time
    // stays. Otherwise 30 s of a 120 s movie gives 0.25.
    if (ratio == 0)
        logLine(QStringLiteral("MovieFramePublisher: Normalised Time went weird? (reading 0)"));
    else
        normalisedTime = ratio;

    // The end is the decoder's (or the item's end time), not a ratio of the duration,
    // which a last frame earlier than the stated duration never reaches.
    if (atEnd && !looping_) {
        switch (mediaItem_->followAction.get()) {
        case MediaItemFollowAction::loop: {
            // Set before the seek starts, since further ticks may still report the end until it
            // completes. `paused` stays false throughout, so the timer keeps running and only the
            // player has to be started again.
            looping_ = true;
            const MediaTime start = mediaItem_->startTime.get();
            std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
            current->seek(start.isNumeric() ? start.seconds() : 0.0, [weak] {
                MainQueue::async([weak] {
                    const auto self = weak.lock();
                    if (!self) return;
                    self->looping_ = false;
                    if (const auto p = self->player()) p->play(self->playbackRate.get());
                });
            });
            break;
        }
        case MediaItemFollowAction::pause:
            paused = true;
            break;
        case MediaItemFollowAction::stop:
            if (PresentingHost* host = Presentation::shared().currentPresentingHost()) host->stop({});
            break;
        case MediaItemFollowAction::nextCard:
            // Several ticks can report the end, and a second advance would skip a card. The flag
            // is not reset, so a publisher advances at most once.
            if (!wasNonIdempotentEndConditionTriggered_) {
                wasNonIdempotentEndConditionTriggered_ = true;
                Presentation::shared().advance(nullptr, 1);
            }
            break;
        }
    }

    // The follow action above may just have paused the movie. The check below catches a mark that
    // equals the position exactly; marks falling between two ticks are caught by observerTick().
    if (paused.get()) return;
    if (const auto metadata = mediaItem_->videoMetadata.get()) {
        const MediaTime now = MediaTime::fromSeconds(seconds, 90000);
        for (const MediaTime& mark : metadata->pauses.get())
            if (mark == now) {
                paused = true;
                break;
            }
    }
}

void MovieFramePublisher::skip(MediaTime offset, std::function<void()> done)
{
    const auto current = player();
    if (!current) {
        if (done) done();
        return;
    }
    // An offset without a numeric time counts as zero. The target may be negative: 2 s with an
    // offset of -5 s gives -3 s, and the frame copy below then uses 0.
    const double target = current->currentTime() + (offset.isNumeric() ? offset.seconds() : 0.0);
    std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
    current->seek(target, [weak, target, done] {
        // A paused movie has no timer, so without this copy the old picture would stay on screen.
        renderQueueAsync([weak, target] {
            if (const auto self = weak.lock()) self->copyFrame(std::max(0.0, target));
        });
        MainQueue::async([weak, done] {
            if (const auto self = weak.lock()) {
                // Resumes at the movie's own rate, as the pause reaction and loop do.
                if (!self->paused.get())
                    if (const auto p = self->player()) p->play(self->playbackRate.get());
            }
            if (done) done();
        });
    });
}

// Without a player, a duration or a finite fraction, only `done` runs and the movie is not paused.
// Otherwise a fraction of 0.25 in a 120 s movie seeks to 30 s.
void MovieFramePublisher::seek(double fraction, std::function<void()> done)
{
    const auto current = player();
    if (!current || !duration.get() || !std::isfinite(fraction)) {
        if (done) done();
        return;
    }
    const MediaTime target = MediaTime::fromSeconds(fraction * duration.get()->seconds(), 600);
    // This also ends the observer timer, so the completion below has to copy the frame and publish
    // the normalised time itself.
    paused = true;
    std::weak_ptr<MovieFramePublisher> weak = weak_from_this();
    const double seconds = target.seconds();
    current->seek(seconds, [weak, seconds, fraction, done] {
        renderQueueAsync([weak, seconds] {
            if (const auto self = weak.lock()) self->copyFrame(std::max(0.0, seconds));
        });
        MainQueue::async([weak, fraction, done] {
            if (const auto self = weak.lock()) self->normalisedTime = fraction;
            if (done) done();
        });
    });
}

void MovieFramePublisher::setPlaybackRate(float rate)
{
    const auto current = player();
    if (!current) return;
    // A paused player is left alone and only the stored rate changes; the next resume plays at it.
    // Without a player the rate is not kept, as finishLoad() takes it from the media item.
    if (!paused.get()) current->setRate(rate);
    playbackRate = rate;
}

void MovieFramePublisher::toggleMute(std::optional<bool> muted)
{
    // The mute is held by the routing and not by a published value here, so the change is
    // announced by hand on both sides of it.
    emit willChange();
    audioRouting_->toggleMute(muted);
    emit changed();
}

void MovieFramePublisher::stop()
{
    // Raised first so that an open still in progress is discarded when it reports back.
    ++loadGeneration_;
    loading_ = false;
    // Must come before the player is dropped: the reaction to this assignment pauses the player it
    // finds in player_, and ends the timer.
    paused = true;
    player_.store(nullptr);
    audioRouting_->disconnect();
    logLine(QStringLiteral("STOPPED ") + presentationIdentifier_);
}

} // namespace vantle
