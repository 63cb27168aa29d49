// The sound side of a movie publisher: the movie's channel in the mix (an AudioRouter
// named after the media item's file, made unless the item starts muted; like every
// movie's it keeps its settings under the source identifier "Video"), the mirroring
// of mute and volume between the media item and that router (the volume both ways), and
// the hand-over of the decoded sound (48 kHz stereo float) to the mixer's movie input.
// The sound reaches the mix through that input only, and is scaled there only, by the
// channel's volume; nothing plays it out a second time.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class AudioRouter;
class MediaItem;

class MovieAudioRouting : public QObject {
    Q_OBJECT
public:
    // Takes interleaved stereo samples at 48 kHz (silence while the item is muted; the
    // channel applies the volume), and the media time of the first one; called on the
    // movie's decode queue.
    using Input = std::function<void(const float* samples, int frames, double seconds)>;
    // Connects the movie's router to the mixer and makes the input that feeds its channel
    // (sound of that rate and channel count); installed by the composition root over the
    // audio engine. Without one, connecting yields no input.
    using Connector = std::function<Input(AudioRouter& router, double sampleRate, unsigned channelCount)>;
    static void installConnector(Connector connector);

    // Main thread. Sets up the mirroring at once; the router takes the item's mute on the
    // next main-queue turn.
    explicit MovieAudioRouting(std::shared_ptr<MediaItem> mediaItem, QObject* parent = nullptr);
    ~MovieAudioRouting() override;

    // Nothing for an item muted at creation, and after disconnect().
    AudioRouter* router() const { return router_.get(); }
    std::shared_ptr<AudioRouter> sharedRouter() const { return router_; }

    // Main thread. The file being played, which the router's source names (its base name
    // is the source's detail line); empty until the movie is opened.
    void setCurrentURL(const QUrl& url);

    // Opens the mixer's movie input (when there is a router).
    void connect();
    // Closes the input, takes the movie's channel out of the mix and drops the router for good.
    void disconnect();
    bool isConnected() const;

    // "Toggle mute": flips the router's mute, or sets it; the media item's mute follows.
    void toggleMute(std::optional<bool> muted);

    // The decoded sound; any thread but one at a time (the decode queue).
    void deliver(const float* samples, int frames, double seconds);

private:
    std::shared_ptr<MediaItem> mediaItem_;
    // What the router knows of the movie (it holds it weakly).
    class Sound;
    std::shared_ptr<Sound> movieSource_;
    std::shared_ptr<AudioRouter> router_;
    std::atomic<std::shared_ptr<const Input>> input_;
    void itemVolumeChanged(float volume);
    void routerVolumeChanged(double volume);

    std::atomic<bool> itemMuted_{false};
    bool mirroringVolume_ = false;   // main thread: a mirrored write must not come back
    std::vector<float> silence_;     // decode queue only
};

} // namespace vantle
