// One movie of a card's slide as a live source of the program picture. A decoder plays
// the file; thirty times a second an observer queue asks the render queue to take the
// picture showing at the player's time, and the main thread follows with the position,
// the pause marks and, at the end, the media item's follow action. The sound goes to
// the mixer through the movie's audio routing.
#pragma once

#include "app/shell/Presentable.h"
#include "platform/core/AffineTransform.h"
#include "platform/core/MediaTime.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/media/PixelBuffer.h"

#include <QSizeF>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class MediaItem;
class VideoMetadata;
class MovieAudioRouting;
class MoviePlayer;
class RepeatingTimer;
class SerialQueue;

class MovieFramePublisher : public ObservableObject,
                            public Presentable,
                            public std::enable_shared_from_this<MovieFramePublisher> {
    Q_OBJECT
public:
    // Errors of opening the file, as text; none on success.
    using LoadCompletion = std::function<void(const std::optional<QString>& error)>;

    // Made on the main thread; opens nothing yet. Always held by a shared_ptr (the
    // observers hold it weakly).
    static std::shared_ptr<MovieFramePublisher> make(std::shared_ptr<MediaItem> mediaItem);
    ~MovieFramePublisher() override;

    const std::shared_ptr<MediaItem>& mediaItem() const { return mediaItem_; }
    MovieAudioRouting* audioRouting() const { return audioRouting_.get(); }

    // The file the player opened, once its picture size is known.
    const std::optional<QUrl>& currentURL() const { return currentURL_; }

    // Published on the main thread. Setting `paused` (even to its value) starts or
    // stops the player.
    Published<bool> paused{this, true};
    Published<std::optional<MediaTime>> duration{this};
    Published<std::optional<double>> currentTime{this};
    Published<double> normalisedTime{this, 0.0};
    Published<QSizeF> size{this, QSizeF()};
    Published<float> playbackRate{this, 1.0f};
    Published<std::optional<float>> opacityValue{this, 1.0f};

    // Opens the file (the media item's own URL, else "Media/<filename>" beside the
    // document, which must lie inside that folder) off the main thread and starts
    // playback; `done` runs on the main thread, with an error when it did not open.
    // Does nothing but call `done` when a player exists or is being made. `done` also runs
    // (without an error) when the publisher went away or was stopped while the file opened,
    // so a caller waiting on it goes on: a caller that may be gone by then checks that first.
    void load(const std::optional<QUrl>& documentURL, LoadCompletion done = {});
    // Stops for good: paused, player dropped, sound disconnected.
    void stop();

    // Relative skip; a paused movie shows the new position and stays paused.
    void skip(MediaTime offset, std::function<void()> done = {});
    // Scrubbing: pauses, seeks exactly to `fraction` of the duration, shows that frame.
    void seek(double fraction, std::function<void()> done = {});
    void setPlaybackRate(float rate);
    // Flips the movie's mute (or sets it to `muted`); the media item follows.
    void toggleMute(std::optional<bool> muted = std::nullopt);

    bool hasPlayer() const;
    // The decoded sound's format as delivered to the mixer.
    double sampleRate() const { return 48000; }
    unsigned channelCount() const { return 2; }

    // The placement of a picture of `naturalSize` turned by `preferred` in the 16:9
    // program frame (normalised coordinates): letter- or pillarboxed, never stretched.
    static AffineTransform videoTransformFor(AffineTransform preferred, QSizeF naturalSize);

    // Presentable. The frame members are read on the render queue.
    QString presentationIdentifier() const override { return presentationIdentifier_; }
    std::shared_ptr<PixelBuffer> nextPixelBuffer() override { return nextPixelBuffer_.load(); }
    std::optional<AffineTransform> videoTransform() const override;
    std::optional<QString> title() const override { return QStringLiteral("Video"); }
    std::optional<double> opacity() const override;

private:
    explicit MovieFramePublisher(std::shared_ptr<MediaItem> mediaItem);
    void setUp();
    void updatePauseMarks(const std::shared_ptr<VideoMetadata>& metadata);
    void finishLoad(std::shared_ptr<MoviePlayer> player, const QString& path, LoadCompletion done);
    void reactToPaused(bool paused);
    void observePlayback();
    void stopObserving();
    void observerTick();
    void handlePlaybackTick();   // render queue
    void copyFrame(double seconds);   // render queue
    void handlePlaybackProgress(double seconds, bool atEnd);   // main thread
    std::shared_ptr<MoviePlayer> player() const { return player_.load(); }

    const QString presentationIdentifier_;
    std::shared_ptr<MediaItem> mediaItem_;
    // Shared with the decoder's sound hand-over, which may outlast the publisher briefly.
    std::shared_ptr<MovieAudioRouting> audioRouting_;
    std::optional<QUrl> currentURL_;
    bool loading_ = false;
    unsigned loadGeneration_ = 0;   // a stop while opening discards what the open brings
    bool looping_ = false;   // a loop seek is under way: later end ticks wait for it
    bool wasNonIdempotentEndConditionTriggered_ = false;

    // Read on the render queue and the observer queue, replaced on the main thread.
    std::atomic<std::shared_ptr<MoviePlayer>> player_;
    std::atomic<std::shared_ptr<const AffineTransform>> videoTransform_;
    std::atomic<float> opacity_{1.0f};
    std::atomic<bool> hasOpacity_{true};
    std::atomic<std::shared_ptr<const std::vector<double>>> pauseMarks_;

    // Render queue only (the frame is atomic so a read from elsewhere is whole, too).
    std::atomic<std::shared_ptr<PixelBuffer>> nextPixelBuffer_;
    std::optional<double> previousFrameTime_;

    // Observer queue only.
    double lastObservedTime_ = 0;

    std::unique_ptr<SerialQueue> observerQueue_;
    std::unique_ptr<RepeatingTimer> frameObserver_;
};

} // namespace vantle
