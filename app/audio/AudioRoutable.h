// What the audio panels need of one source's router: its source, mute, fader, headphone
// monitoring, channel and meter, disconnecting, and its two command links. The engine's
// AudioRouter and the placeholder FakeRouter answer it, so a panel shows either the same
// way. Main thread; observers follow observable()'s willChange()/changed().
#pragma once

#include "app/audio/AudioSourceSelection.h"

#include <QString>

#include <memory>

namespace vantle {

class LUFSMeterable;
class ObservableObject;
class VKMixableChannelModule;

class AudioRoutable {
public:
    virtual ~AudioRoutable() = default;

    // The object whose willChange()/changed() announce this router's changes.
    virtual ObservableObject& observable() = 0;

    virtual const AudioSourceSelection& source() const = 0;
    // The router's isMuted.
    virtual bool muted() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual std::shared_ptr<VKMixableChannelModule> channelModule() const = 0;
    virtual double outputVolume() const = 0;
    virtual void setOutputVolume(double volume) = 0;
    virtual bool headphoneMonitoring() const = 0;
    virtual void setHeadphoneMonitoring(bool monitoring) = 0;
    // The channel's meter; it keeps what measures alive for as long as it is held.
    // Empty when the router has none (its channel is gone).
    virtual std::shared_ptr<const LUFSMeterable> lufsMeter() const = 0;
    virtual void disconnect() = 0;
    virtual QString toggleMutedDeepLink() const = 0;
    virtual QString toggleMonitoringDeepLink() const = 0;
};

} // namespace vantle
