// The base of every audio input entry: the engine's device that the entry stands for.
#pragma once

#include "platform/core/ObservableObject.h"

#include <memory>

namespace vantle {

class AEAudioDevice;

class AudioInputBase : public ObservableObject {
    Q_OBJECT
public:
    explicit AudioInputBase(std::shared_ptr<AEAudioDevice> device, QObject* parent = nullptr);
    ~AudioInputBase() override;

    const std::shared_ptr<AEAudioDevice>& audioDevice() const { return audioDevice_; }
    void setAudioDevice(std::shared_ptr<AEAudioDevice> device) { audioDevice_ = std::move(device); }

private:
    std::shared_ptr<AEAudioDevice> audioDevice_;
};

} // namespace vantle
