// Drives an AERenderer from an output IO unit: each cycle of the device runs the renderer
// into the device's buffers. The controller's virtual-microphone output is one; the
// headphone output is a subclass that replaces the unit's render block.
//
// Contract: made, configured, started and stopped on the main thread; the renderer may be
// replaced at any time and is picked up by the next cycle.
#pragma once

#include "app/audio/engine/AEManagedValue.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vantle {

class AERenderer;
class AEIOAudioUnit;
class AEAudioUnitInputModule;
class AudioStream;

class AEAudioUnitOutput : public QObject {
    Q_OBJECT
public:
    explicit AEAudioUnitOutput(AERenderer* renderer, QObject* parent = nullptr);
    ~AEAudioUnitOutput() override;

    AERenderer* renderer() const;
    // Takes the unit's rate and channel count; flags cleared.
    void setRenderer(AERenderer* renderer);

    AEIOAudioUnit* ioUnit() const { return ioUnit_.get(); }
    bool setup(QString* error = nullptr);
    // Sets up first when needed; the unit's errors unchanged.
    bool start(QString* error = nullptr);
    void stop();
    // The unit's stream, set up on first use; nullptr (with "Unable to set up IO unit: ...") on failure.
    AudioStream* audioUnit();

    double sampleRate() const;
    void setSampleRate(double sampleRate);
    double currentSampleRate() const;
    bool running() const;
    bool isRunning() const { return running(); }
    std::int32_t numberOfOutputChannels() const;

    // An input module for this output's renderer, with an IO unit of its own (made on first use).
    AEAudioUnitInputModule* inputModule();

signals:
    // "AEAudioUnitOutputDidChangeSampleRateNotification"
    void didChangeSampleRate();
    // "AEAudioUnitOutputDidChangeNumberOfOutputChannelsNotification"
    void didChangeNumberOfOutputChannels();

private:
    void unitDidUpdateStreamFormat();

    std::unique_ptr<AEIOAudioUnit> ioUnit_;
    AEManagedValue rendererValue_;
    std::unique_ptr<AEAudioUnitInputModule> inputModule_;
};

// The stream of the output's IO unit.
AudioStream* AEAudioUnitOutputHardwareUnit(AEAudioUnitOutput* output);

} // namespace vantle
