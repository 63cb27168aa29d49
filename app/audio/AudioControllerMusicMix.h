// The program's music mix: each track gets a router "Music" on the audio controller (the
// router's connection starts the file in the controller's music channel), and the
// controller's music calls stop or fade it. Main thread, except unplayableReason.
#pragma once

#include "app/audio/MusicMix.h"

namespace vantle {

class VantleAudioController;

class AudioControllerMusicMix final : public MusicMix {
public:
    explicit AudioControllerMusicMix(VantleAudioController& controller);

    std::optional<QString> unplayableReason(const QUrl& url) override;
    std::shared_ptr<AudioRouter> makeRouter(const std::shared_ptr<MusicPlaybackSource>& source) override;
    double outputVolume(const MusicPlaybackSource& track) const override;
    void setOutputVolume(MusicPlaybackSource& track, double volume) override;
    void monitorInHeadphones(MusicPlaybackSource& track) override;
    const void* channel(const MusicPlaybackSource& track) const override;
    bool channelRemoved(const MusicPlaybackSource& track) const override;
    const void* currentMusicChannel() const override;
    bool stopMusic(double fadeTime) override;
    bool handleMusicControl(const MusicControl& control) override;
    std::optional<double> playedFraction() const override;

private:
    VantleAudioController& controller_;
};

} // namespace vantle
