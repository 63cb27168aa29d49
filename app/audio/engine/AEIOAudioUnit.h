// One device IO unit: a PipeWire stream bound to one AEAudioDevice, in one direction.
// Output: on each cycle of the device its render block fills the device's buffers.
// Input: each cycle of the device is stored in a ring; a reader on another audio thread
// (the renderer of another device) takes it out with AEIOAudioUnitRenderInput, resampling
// when the device runs at another rate and skipping ahead when the two clocks drift apart.
// The unit asks the device for the engine-side rate and resamples (AESampleRateConverter)
// only when the device offers no rate within 0.1 Hz of it; it follows the default device
// when its device came from a default query, and falls back to the default device of its
// direction when its device goes away.
//
// An output unit bound to the virtual microphone publishes the microphone's node itself.
//
// Contract: configuration, set-up, format updates, device changes and all signals on the
// main thread. The render block and the input side's ring, converter and drift state reach
// the audio threads through hand-offs (AEAudioThreadHandOff): they are replaced whole and
// the old ones freed on the main thread once no audio thread holds them, never
// re-formatted while a reader may use them. The output callback commits pending managed
// values (AEManagedValueCommit) at the top of each device cycle, before the block runs.
#pragma once

#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/AEAudioThreadHandOff.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace vantle {

class AudioStream;
class AEIOAudioUnit;

// Fills `output` (the device's buffers, non-interleaved float) with `frames` frames.
// Runs on the device's IO thread: it must not allocate, lock or wait.
using AEIOAudioUnitRenderBlock =
    std::function<void(const AudioBufferList* output, std::uint32_t frames, const AudioTimeStamp* timestamp)>;

// Reader's audio thread: fills `bufferList` with `frames` frames of input at the unit's
// current rate; what the ring could not deliver is silence. 0, or the converter's status
// (-1: the ring ran short).
OSStatus AEIOAudioUnitRenderInput(AEIOAudioUnit* unit, const AudioBufferList* bufferList, std::uint32_t frames);
// Any thread, lock-free.
AudioStream* AEIOAudioUnitHardwareUnit(AEIOAudioUnit* unit);
bool AEIOAudioUnitHasInput(AEIOAudioUnit* unit);
AudioTimeStamp AEIOAudioUnitInputCycleTimeStamp(AEIOAudioUnit* unit);
double AEIOAudioUnitCurrentRate(AEIOAudioUnit* unit);

class AEIOAudioUnit : public QObject {
    Q_OBJECT
public:
    // Error codes of set-up and start (with the texts the error strings carry).
    enum Error : OSStatus {
        instantiateFailed = -66601,   // "Unable to instantiate IO unit"
        enableInputFailed = -66602,   // "Unable to enable/disable input"
        enableOutputFailed = -66603,  // "Unable to enable/disable output"
        setDeviceFailed = -66604,     // "Unable to set device"
        initializeFailed = -66605,    // "Unable to initialize IO unit"
        startFailed = -66606,         // "Unable to start IO unit"
    };

    explicit AEIOAudioUnit(QObject* parent = nullptr);
    ~AEIOAudioUnit() override;

    // Binds the unit to its device and makes its stream's configuration; false with the
    // error's text (and lastError()) when that cannot be done.
    bool setup(QString* error = nullptr);
    void teardown();
    // Negotiates formats, then connects the stream; false with "Unable to start IO unit: ..."
    bool start(QString* error = nullptr);
    void stop();
    void reload();
    // For the output a unit publishes as a device (the virtual microphone): whether it
    // keeps cycling while no application records it. On by default; kept across restarts.
    void setPublishedAlwaysProcess(bool always);
    bool publishedAlwaysProcess() const { return publishedAlwaysProcess_; }
    bool running() const { return running_; }
    bool isRunning() const { return running_; }
    bool isSetUp() const { return setUp_; }
    OSStatus lastError() const { return lastError_; }

    bool outputEnabled() const { return outputEnabled_.load(std::memory_order_relaxed); }
    void setOutputEnabled(bool enabled);
    bool inputEnabled() const { return inputEnabled_.load(std::memory_order_relaxed); }
    void setInputEnabled(bool enabled);

    // The stored device; without one, the default device of the unit's direction (then stored).
    std::shared_ptr<AEAudioDevice> audioDevice();
    void setAudioDevice(std::shared_ptr<AEAudioDevice> device);

    // The rate the engine asks for (0: the device's own).
    double sampleRate() const { return sampleRate_; }
    void setSampleRate(double sampleRate);
    double currentSampleRate();
    std::int32_t numberOfOutputChannels();
    std::int32_t numberOfInputChannels();
    std::int32_t maximumInputChannels() const { return maximumInputChannels_; }
    void setMaximumInputChannels(std::int32_t channels);
    double inputGain() const { return inputGain_.load(std::memory_order_relaxed); }
    void setInputGain(double gain);
    // The gain the reader applies now (ramping towards inputGain).
    float currentInputGain() const { return currentInputGain_.load(std::memory_order_relaxed); }

    // Seconds of one device cycle; setting it asks PipeWire for that latency on the next start.
    double IOBufferDuration();
    void setIOBufferDuration(double seconds);

    AEIOAudioUnitRenderBlock renderBlock() const;
    void setRenderBlock(AEIOAudioUnitRenderBlock block);

    void updateStreamFormat();
    bool hasSetInitialStreamFormat() const { return hasSetInitialStreamFormat_; }
    // Whether the engine and the device run at rates far enough apart to resample.
    bool hasConverter() const { return outputConverterRate_ > 0 || inputConverterRate_ > 0; }

    // The input side's drift window, for display (written by the reading thread).
    std::uint32_t lowWaterMark() const { return lowWaterMark_.load(std::memory_order_relaxed); }
    std::uint32_t lowWaterMarkSampleCount() const { return lowWaterMarkSampleCount_.load(std::memory_order_relaxed); }

    // The stream while running (nullptr otherwise).
    AudioStream* stream() const { return stream_.get(); }

signals:
    // "AEIOAudioUnitDidSetupNotification"
    void didSetup();
    // "AEIOAudioUnitDidUpdateStreamFormatNotification": a rate or channel count changed.
    void didUpdateStreamFormat();
    // The stream's state: streaming, paused, an error or its device gone, with the reason.
    void streamStateChanged(int state, const QString& message);

private:
    struct InputState;
    struct OutputState;
    class StreamCallback;
    friend OSStatus AEIOAudioUnitRenderInput(AEIOAudioUnit*, const AudioBufferList*, std::uint32_t);
    friend AudioStream* AEIOAudioUnitHardwareUnit(AEIOAudioUnit*);
    friend bool AEIOAudioUnitHasInput(AEIOAudioUnit*);
    friend AudioTimeStamp AEIOAudioUnitInputCycleTimeStamp(AEIOAudioUnit*);
    friend double AEIOAudioUnitCurrentRate(AEIOAudioUnit*);

    bool fail(OSStatus status, const char* text, QString* error, const QString& detail = {});
    // The same without a log line: for a missing sound server or device, which the device
    // lookup has logged as it found it missing.
    bool refuse(OSStatus status, const char* text, QString* error, const QString& detail = {});
    bool startStream(QString* error);
    void stopStream();
    void observeDevices();
    void defaultDeviceChanged(bool input);
    void availableDevicesChanged();
    void outputCycle(float* const* channels, std::uint32_t channelCount, std::uint32_t frames, const AudioTimeStamp& time);
    void inputCycle(float* const* channels, std::uint32_t channelCount, std::uint32_t frames, const AudioTimeStamp& time);

    bool setUp_ = false;
    bool running_ = false;
    OSStatus lastError_ = 0;
    std::atomic<bool> outputEnabled_{true};
    std::atomic<bool> inputEnabled_{false};
    bool hasSetInitialStreamFormat_ = false;
    std::atomic<bool> needsInputGainScaling_{false};
    std::atomic<std::int32_t> numberOfOutputChannels_{0};
    std::int32_t maximumInputChannels_ = 0;
    std::atomic<std::int32_t> numberOfInputChannels_{0};
    std::atomic<float> currentInputGain_{1.0f};
    std::atomic<double> inputGain_{1.0};
    std::atomic<std::uint32_t> lowWaterMark_{0};
    std::atomic<std::uint32_t> lowWaterMarkSampleCount_{0};
    std::shared_ptr<AEAudioDevice> audioDevice_;
    double sampleRate_ = 0;
    std::atomic<double> currentSampleRate_{0};
    double latencySeconds_ = 0;
    // The format the stream runs at: the device side.
    double streamRate_ = 0;
    std::uint32_t streamChannels_ = 0;
    // The device's own format at the last negotiation.
    double deviceRateSeen_ = 0;
    std::uint32_t deviceChannelsSeen_ = 0;
    // The device-side rates of the two converters (0: none).
    double outputConverterRate_ = 0;
    double inputConverterRate_ = 0;

    AEAudioThreadHandOff<AEIOAudioUnitRenderBlock> renderBlock_;
    AEAudioThreadHandOff<InputState> inputState_;
    std::unique_ptr<OutputState> output_;  // used by the output thread only while the stream runs
    std::unique_ptr<StreamCallback> callback_;
    std::unique_ptr<AudioStream> stream_;
    QList<QMetaObject::Connection> observers_;

    // The input time stamp, written by the input device's thread and read by others.
    std::atomic<std::uint32_t> inputStampSequence_{0};
    std::atomic<double> inputStampSampleTime_{0};
    std::atomic<std::uint64_t> inputStampHostTime_{0};
    std::atomic<std::uint32_t> inputStampFlags_{0};

    bool publishedAlwaysProcess_ = true;
};

} // namespace vantle
