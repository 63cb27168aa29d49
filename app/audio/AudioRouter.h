// One audio source in the program mix: it puts the source into the engine as one channel
// of the audio controller and owns the user's settings for it (mute, headphone
// monitoring and output volume, the last two stored per source identifier). Each router
// registers itself weakly in AudioState::knownRouters(), where the "audio-router" URL
// commands find it by source identifier. Made with make(); connects itself on the next
// main-queue turn. Main thread, except that a capture or a movie pushes its sound into
// the channel from its own thread (one producer per channel).
#pragma once

#include "app/audio/AudioRoutable.h"
#include "app/audio/AudioSourceSelection.h"
#include "app/shell/PublishedAppStorage.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <functional>
#include <memory>

namespace vantle {

class VantleAudioController;
class VKMixableChannelModule;

class AudioRouter : public ObservableObject, public AudioRoutable, public std::enable_shared_from_this<AudioRouter> {
    Q_OBJECT
public:
    static std::shared_ptr<AudioRouter> make(QString name, AudioSourceSelection source, bool shouldSendToVirtualMic,
                                             VantleAudioController& controller);
    ~AudioRouter() override;

    const QString& name() const { return name_; }
    const AudioSourceSelection& source() const override { return source_; }
    // The source's identifier (AudioSourceSelection::id), fixed at creation.
    const QString& sourceId() const { return sourceId_; }
    bool shouldSendToVirtualMic() const { return shouldSendToVirtualMic_; }

    // The engine's channel of this source; empty before connecting, when the controller
    // refused the source, after disconnect(), and once the controller let it go.
    std::shared_ptr<VKMixableChannelModule> channelModule() const override { return channelModule_.lock(); }
    // The channel's meter, holding the channel while it is held; empty without a channel.
    std::shared_ptr<const LUFSMeterable> lufsMeter() const override;

    // Not stored; starts false. A write sets the channel's target volume (0 while muted).
    Published<bool> isMuted{this, false};

    // Stored under "headphones-<id>"; whether the source is heard on the headphones.
    bool headphoneMonitoring() const override { return headphoneMonitoring_.get(); }
    void setHeadphoneMonitoring(bool monitoring) override;
    // Stored under "output-volume-<id>": the source's linear gain in the mix.
    double outputVolume() const override { return outputVolume_.get(); }
    void setOutputVolume(double volume) override;
    // Calls `fn` with the output volume at once and with every later one, while `context` lives.
    void sinkOutputVolume(QObject* context, std::function<void(double)> fn);

    // Puts the source into the engine (again) and gives the channel this router's flags.
    void connect();
    void connect(VantleAudioController& controller);
    // Takes the channel out of the engine; the source leaves the selections that hold it.
    void disconnect() override;
    // Takes the channel out of the mix without touching any selection (a microphone the
    // user switched away from): its sound must stop reaching the program at once.
    void takeOutOfMix();

    // The channel's target volume: 0 while muted, else the output volume.
    void updateTargetVolume();
    // The output volume as the target, unless muted.
    void applyOutputVolume();

    // A producer's way into the channel: takes interleaved float frames in the channel's
    // format on the producer's thread. Empty when the channel takes no pushed sound.
    using Input = std::function<void(const float* interleaved, int frames)>;
    Input channelInput() const;

    ObservableObject& observable() override { return *this; }
    bool muted() const override { return isMuted.get(); }
    void setMuted(bool muted) override { isMuted = muted; }
    QString toggleMutedDeepLink() const override { return toggleMutedURL(); }
    QString toggleMonitoringDeepLink() const override { return toggleMonitoringURL(); }

    QString toggleMutedURL() const { return commandURL(sourceId_, QStringLiteral("/toggle-muted")); }
    QString toggleMonitoringURL() const { return commandURL(sourceId_, QStringLiteral("/toggle-monitoring")); }
    // "vantle://audio-router/<id><suffix>", the identifier percent-encoded as one path
    // component (a "/" in it is encoded too, so the command still finds the router).
    static QString commandURL(const QString& sourceId, const QString& suffix);

    static QString headphonesKey(const QString& sourceId) { return QStringLiteral("headphones-") + sourceId; }
    static QString outputVolumeKey(const QString& sourceId) { return QStringLiteral("output-volume-") + sourceId; }

private:
    AudioRouter(QString name, AudioSourceSelection source, bool shouldSendToVirtualMic,
                VantleAudioController& controller);
    void applyRouting(const std::shared_ptr<VKMixableChannelModule>& module);
    void setTargetVolume(bool muted);
    static void registerRouter(const std::weak_ptr<AudioRouter>& router);

    VantleAudioController& controller_;
    std::weak_ptr<VKMixableChannelModule> channelModule_;
    const QString name_;
    const AudioSourceSelection source_;
    const QString sourceId_;
    const bool shouldSendToVirtualMic_;
    PublishedAppStorage<bool> headphoneMonitoring_;
    PublishedAppStorage<double> outputVolume_;
};

} // namespace vantle
