// A router that routes nothing: plain stored values behind the router interface, so a pad
// or panel can be shown for a source that is not in the engine. Only isMuted announces
// its changes. Main thread.
#pragma once

#include "app/audio/AudioRoutable.h"
#include "app/audio/engine/LUFSMeterable.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <optional>

namespace vantle {

class FakeRouter : public ObservableObject, public AudioRoutable {
    Q_OBJECT
public:
    FakeRouter(std::optional<TestLUFSMeterable> meter, AudioSourceSelection source, bool muted,
               std::shared_ptr<VKMixableChannelModule> channel, double volume, bool monitoring);

    ObservableObject& observable() override { return *this; }
    const AudioSourceSelection& source() const override { return source_; }
    bool muted() const override { return isMuted.get(); }
    void setMuted(bool muted) override { isMuted = muted; }
    std::shared_ptr<VKMixableChannelModule> channelModule() const override { return channelModule_; }
    double outputVolume() const override { return outputVolume_; }
    void setOutputVolume(double volume) override { outputVolume_ = volume; }
    bool headphoneMonitoring() const override { return headphoneMonitoring_; }
    void setHeadphoneMonitoring(bool monitoring) override { headphoneMonitoring_ = monitoring; }
    std::shared_ptr<const LUFSMeterable> lufsMeter() const override;
    void disconnect() override {}
    QString toggleMutedDeepLink() const override { return QStringLiteral("/"); }
    QString toggleMonitoringDeepLink() const override { return QStringLiteral("."); }

    Published<bool> isMuted;

private:
    std::optional<TestLUFSMeterable> lufsMeter_;
    AudioSourceSelection source_;
    std::shared_ptr<VKMixableChannelModule> channelModule_;
    double outputVolume_;
    bool headphoneMonitoring_;
};

} // namespace vantle
