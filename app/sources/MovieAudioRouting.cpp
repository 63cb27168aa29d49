#include "app/sources/MovieAudioRouting.h"

#include "app/audio/AudioMovieSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/model/MediaItem.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>

#include <mutex>

namespace vantle {

namespace {

std::mutex connectorMutex;
MovieAudioRouting::Connector& connectorSlot()
{
    static MovieAudioRouting::Connector connector;
    return connector;
}

} // namespace

// The movie as its router sees it: the decoded sound arrives at 48 kHz stereo, from the
// file the publisher opened (empty until it has). Read and set on the main thread.
class MovieAudioRouting::Sound : public AudioMovieSource {
public:
    explicit Sound(QString identifier) : identifier_(std::move(identifier)) {}
    QString presentationIdentifier() const override { return identifier_; }
    double sampleRate() const override { return 48000; }
    unsigned channelCount() const override { return 2; }
    QUrl currentURL() const override { return url_; }
    void setCurrentURL(const QUrl& url) { url_ = url; }

private:
    QString identifier_;
    QUrl url_;
};

void MovieAudioRouting::installConnector(Connector connector)
{
    std::lock_guard lock(connectorMutex);
    connectorSlot() = std::move(connector);
}

MovieAudioRouting::MovieAudioRouting(std::shared_ptr<MediaItem> mediaItem, QObject* parent)
    : QObject(parent), mediaItem_(std::move(mediaItem))
{
    MediaItem& item = *mediaItem_;
    itemMuted_ = item.mute.get();
    movieSource_ = std::make_shared<Sound>(item.filename.get());
    if (!item.mute.get())
        router_ = AudioRouter::make(item.filename.get(), AudioSourceSelection::movie(movieSource_), false,
                                    AudioState::shared().audioController());

    QPointer<MovieAudioRouting> self(this);
    // The router takes the item's volume and mute first; from then on a change of the
    // router's volume (its fader in the mixer) reaches the item, and the item's (its
    // editor) reaches the router. The channel applies that volume: the sound is handed
    // over unscaled.
    if (router_)
        MainQueue::async([self] {
            if (!self || !self->router_) return;
            AudioRouter& router = *self->router_;
            router.setOutputVolume(double(self->mediaItem_->volume.get()));
            router.isMuted = self->mediaItem_->mute.get();
            router.sinkOutputVolume(self, [raw = self.data()](double volume) { raw->routerVolumeChanged(volume); });
        });
    // The item's mute is what the movie's own output would follow; here that is whether
    // the sound reaches the mixer at all.
    item.mute.sink(this, [this](const bool& muted) { itemMuted_ = muted; });
    item.volume.sink(this, [this](const float& volume) { itemVolumeChanged(volume); });
    if (router_) {
        router_->isMuted.sink(this, [self](const bool& muted) {
            MainQueue::async([self, muted] {
                if (self) self->mediaItem_->mute = muted;
            });
        });
    }
}

void MovieAudioRouting::itemVolumeChanged(float volume)
{
    if (!router_ || mirroringVolume_ || float(router_->outputVolume()) == volume) return;
    mirroringVolume_ = true;
    router_->setOutputVolume(double(volume));
    mirroringVolume_ = false;
}

void MovieAudioRouting::routerVolumeChanged(double volume)
{
    if (mirroringVolume_ || mediaItem_->volume.get() == float(volume)) return;
    mirroringVolume_ = true;
    mediaItem_->volume = float(volume);
    mirroringVolume_ = false;
}

MovieAudioRouting::~MovieAudioRouting() = default;

void MovieAudioRouting::setCurrentURL(const QUrl& url)
{
    movieSource_->setCurrentURL(url);
    // The pads show the file's name under the source: tell them it changed.
    if (!router_) return;
    emit router_->observable().willChange();
    emit router_->observable().changed();
}

void MovieAudioRouting::connect()
{
    if (!router_) return;
    Connector connector;
    {
        std::lock_guard lock(connectorMutex);
        connector = connectorSlot();
    }
    if (!connector) return;
    if (Input input = connector(*router_, 48000, 2))
        input_.store(std::make_shared<const Input>(std::move(input)));
}

void MovieAudioRouting::disconnect()
{
    input_.store(nullptr);
    if (router_) router_->disconnect();
    router_.reset();
}

bool MovieAudioRouting::isConnected() const { return input_.load() != nullptr; }

void MovieAudioRouting::toggleMute(std::optional<bool> muted)
{
    logLine(QStringLiteral("Toggle mute"));
    if (!router_) return;
    router_->isMuted = muted.value_or(!router_->isMuted.get());
    mediaItem_->mute = router_->isMuted.get();
}

void MovieAudioRouting::deliver(const float* samples, int frames, double seconds)
{
    const auto input = input_.load();
    if (!input || frames <= 0) return;
    if (!itemMuted_) return (*input)(samples, frames, seconds);
    // Muted, the mixer still gets the sound's time, as silence.
    silence_.assign(size_t(frames) * 2, 0.0f);
    (*input)(silence_.data(), frames, seconds);
}

} // namespace vantle
