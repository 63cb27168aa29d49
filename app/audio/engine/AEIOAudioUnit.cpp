/*
 * Runs one audio stream for the engine and keeps its format in step with the device. Main-thread
 * calls settle rate, channels and converters in updateStreamFormat(), and startStream() opens a
 * stream with the result. On the stream's thread an output cycle calls the render block, directly
 * or through a converter, while an input cycle writes to a ring that AEIOAudioUnitRenderInput()
 * drains. The render block and the input state cross threads through hand-off objects; the output
 * converter has no such guard, so the stream must be stopped before it is changed.
 */
#include "app/audio/engine/AEIOAudioUnit.h"

#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEAudioDeviceNotifier.h"
#include "app/audio/engine/AEAudioGlitchCounts.h"
#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AEDSPUtilities.h"
#include "app/audio/engine/AEDriftCompensation.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AEMaxFramesPerSliceNotifier.h"
#include "app/audio/engine/AESampleRateConverter.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

// The gap between neighbouring doubles near 48000 is far larger than this, so for audio rates the
// comparison amounts to a test for exact equality.
constexpr double rateEpsilon = 2.220446049250313e-16;
// A device rate within this of the engine's needs no resampling.
constexpr double rateTolerance = 0.1;
// "Cannot do in the current context": the input is not ready (no ring yet).
constexpr OSStatus cannotDoInCurrentContext = -10863;
// Bounds both the channel count requested in startStream() and the buffer list that outputCycle()
// builds on its stack.
constexpr std::uint32_t maximumStreamChannels = 32;

void silence(const AudioBufferList* list, std::uint32_t frames)
{
    if (!list) return;
    for (std::uint32_t b = 0; b < list->mNumberBuffers; ++b)
        if (list->mBuffers[b].mData) std::memset(list->mBuffers[b].mData, 0, frames * sizeof(float));
}

// Clears the tail that a partial read left unwritten. With 0 of 512 frames delivered it clears the
// whole buffer; with 512 of 512 it returns at once.
void silenceFrom(const AudioBufferList* list, std::uint32_t from, std::uint32_t frames)
{
    if (!list || from >= frames) return;
    for (std::uint32_t b = 0; b < list->mNumberBuffers; ++b)
        if (list->mBuffers[b].mData) std::memset(static_cast<float*>(list->mBuffers[b].mData) + from, 0, (frames - from) * sizeof(float));
}

} // namespace

// The input side's ring (at the device's rate), its drift state and, when the device runs
// at another rate than the engine, the converter serving the reader. Made whole on the
// main thread, read by the input device's thread (producer) and the reader (consumer).
struct AEIOAudioUnit::InputState {
    InputState(std::uint32_t channels, double ringRate, double engineRate, bool convert)
        : channels(channels), drift(AEDriftCompensation::microphoneInput, engineRate), useConverter(convert)
    {
        // Readiness covers the ring and, when one is needed, the converter. If the ring fails, the
        // converter is not configured; updateStreamFormat() discards a state that is not ready
        // instead of publishing it.
        ready = AEAudioRingBufferInit(&ring, AEGetMaxFramesPerSlice(), channels, ringRate);
        if (convert) {
            ready = ready && converter.configure(ringRate, engineRate, channels, AEGetMaxFramesPerSlice());
            converter.setInput(&InputState::pullRing, this);
        }
    }
    ~InputState()
    {
        // A converter failure clears ready although the ring was already allocated, so the buffer
        // pointer is tested as well.
        if (ready || ring.buffer.buffer) AEAudioRingBufferDestroy(&ring);
    }
    // The converter is given this object's address as its context, so a copied state would have a
    // converter reading from the original's ring.
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Converter input: the ring read with the drift skip; nothing when it runs short.
    static std::uint32_t pullRing(void* context, AudioBufferList* input, std::uint32_t frames)
    {
        auto* state = static_cast<InputState*>(context);
        std::uint32_t delivered = frames;
        // pull() has set the count to 0 on a shortfall, and the converter is told the same: no
        // partial block is ever passed on.
        return state->drift.pull(&state->ring, &delivered, input) ? delivered : 0;
    }

    std::uint32_t channels;
    AEAudioRingBuffer ring{};
    // Plain, unsynchronised state that belongs to the reader; the producer touches the ring alone.
    AEDriftCompensation drift;
    AESampleRateConverter converter;
    bool useConverter;
    bool ready = false;
};

// The output side's converter, and what its input function needs during one cycle.
struct AEIOAudioUnit::OutputState {
    // Called from inside convert() in outputCycle(), on the stream's thread. It reports the full
    // count even without a block, because silence is valid input and keeps the converter running.
    static std::uint32_t render(void* context, AudioBufferList* input, std::uint32_t frames)
    {
        auto* state = static_cast<OutputState*>(context);
        if (state->block)
            (*state->block)(input, frames, &state->timestamp);
        else
            silence(input, frames);
        return frames;
    }

    AESampleRateConverter converter;
    bool useConverter = false;
    // Borrowed from the hand-off reader in outputCycle() and set back to null before that reader
    // is released, so it must not be used outside a cycle.
    const AEIOAudioUnitRenderBlock* block = nullptr;
    AudioTimeStamp timestamp{};
};

// Turns the stream's cycles into calls on the unit. A new one is made with each stream, so the gap
// between stopping one stream and starting the next is not counted as a missed cycle.
class AEIOAudioUnit::StreamCallback : public AudioIOCallback {
public:
    StreamCallback(AEIOAudioUnit* unit, bool output, double rate) : unit_(unit), output_(output), rate_(rate) {}
    void process(const AudioIOCycle& cycle) override
    {
        countMissedCycles(cycle);
        AudioTimeStamp time{};
        time.mHostTime = cycle.hostTime;
        time.mSampleTime = cycle.sampleTime;
        time.mFlags = AudioTimeStamp::hostTimeValid | AudioTimeStamp::sampleTimeValid;
        if (output_)
            unit_->outputCycle(cycle.channels, cycle.channelCount, cycle.frames, time);
        else
            unit_->inputCycle(cycle.channels, cycle.channelCount, cycle.frames, time);
    }

private:
    // Consecutive cycles start one cycle's length apart on the graph's clock; a longer gap
    // is a cycle the graph ran without this stream.
    void countMissedCycles(const AudioIOCycle& cycle)
    {
        // With 512 frames at 48000 Hz the next cycle is due after about 10.67 ms, and a gap above
        // 16 ms counts as a miss. One long gap adds one to the count however many cycles it spans.
        // The test that time moved forward also keeps the unsigned subtraction from wrapping.
        const double expectedNs = double(lastFrames_) * 1e9 / rate_;
        if (lastHostTime_ != 0 && cycle.hostTime > lastHostTime_ && double(cycle.hostTime - lastHostTime_) > 1.5 * expectedNs)
            AEAudioGlitchCounts::count(output_ ? AEAudioGlitches.outputCyclesMissed : AEAudioGlitches.inputCyclesMissed);
        lastHostTime_ = cycle.hostTime;
        lastFrames_ = cycle.frames;
    }

    AEIOAudioUnit* unit_;
    bool output_;
    double rate_;
    std::uint64_t lastHostTime_ = 0;  // the stream's thread only
    std::uint32_t lastFrames_ = 0;
};

// The output state exists from the start because outputCycle() dereferences it without a null
// check. Setting up the timebase here spares the audio threads the one-time initialisation.
AEIOAudioUnit::AEIOAudioUnit(QObject* parent) : QObject(parent), output_(std::make_unique<OutputState>())
{
    AEHostTimeInit();
}

AEIOAudioUnit::~AEIOAudioUnit() { teardown(); }

// Logs the status and then records it as refuse() does; setup() calls refuse() directly for
// conditions that are reported to the caller but not logged.
bool AEIOAudioUnit::fail(OSStatus status, const char* text, QString* error, const QString& detail)
{
    AELogStatus(status, text, __FILE__, __LINE__);
    return refuse(status, text, error, detail);
}

// Returns false in every case so that a caller can record the error and leave in one statement.
// The detail, when present, follows the text after a colon.
bool AEIOAudioUnit::refuse(OSStatus status, const char* text, QString* error, const QString& detail)
{
    lastError_ = status;
    if (error) *error = detail.isEmpty() ? QString::fromLatin1(text) : QStringLiteral("%1: %2").arg(QLatin1String(text), detail);
    return false;
}

// Repeated calls succeed without doing anything. A registry connection and a device are required
// before any observer is attached, so a refused setup leaves no connections behind.
bool AEIOAudioUnit::setup(QString* error)
{
    if (setUp_) return true;
    lastError_ = 0;
    if (!AudioDeviceRegistry::shared().isConnected())
        return refuse(instantiateFailed, "Unable to instantiate IO unit", error, QStringLiteral("PipeWire is not running"));
    if (!audioDevice()) return refuse(setDeviceFailed, "Unable to set device", error, QStringLiteral("no audio device"));
    observeDevices();
    // Set before the format is worked out, so a listener to didUpdateStreamFormat that asks for
    // the rate gets the negotiated value and not the one used before setup.
    setUp_ = true;
    updateStreamFormat();
    emit didSetup();
    return true;
}

// Observers go first so that no device change can restart the unit halfway through. The chosen
// device, sample rate, gain and render block are kept, which is what lets reload() rebuild the
// same unit.
void AEIOAudioUnit::teardown()
{
    for (const auto& connection : observers_) disconnect(connection);
    observers_.clear();
    stopStream();
    running_ = false;
    inputState_.replace(nullptr);
    // The stream is down: nothing reads the old converter any more.
    output_ = std::make_unique<OutputState>();
    outputConverterRate_ = inputConverterRate_ = 0;
    setUp_ = false;
    hasSetInitialStreamFormat_ = false;
}

bool AEIOAudioUnit::start(QString* error)
{
    if (!setUp_ && !setup(error)) return false;
    // Must come before startStream(), which takes its rate and channel count from the fields this
    // call fills in.
    updateStreamFormat();
    if (!startStream(error)) return false;
    running_ = true;
    return true;
}

void AEIOAudioUnit::stop()
{
    // Cleared before the stream goes down, so a formatChanged signal raised while stopping is
    // ignored by its handler.
    running_ = false;
    stopStream();
}

void AEIOAudioUnit::reload()
{
    // Remembered here because teardown() clears the flag.
    const bool wasRunning = running_;
    teardown();
    if (setup() && wasRunning) start();
}

void AEIOAudioUnit::setPublishedAlwaysProcess(bool always)
{
    publishedAlwaysProcess_ = always;
    // A live stream is altered only if its options name a media class. Otherwise the value is kept
    // for the next stream opened on a device this process publishes.
    if (stream_ && !stream_->options().mediaClass.isEmpty()) stream_->setAlwaysProcess(always);
}

bool AEIOAudioUnit::startStream(QString* error)
{
    stopStream();
    const std::shared_ptr<AEAudioDevice> device = audioDevice();
    if (!device) return fail(startFailed, "Unable to start IO unit", error, QStringLiteral("no audio device"));
    // A unit opens a single stream, and its direction is output whenever output is enabled, even
    // if input is enabled too.
    const bool output = outputEnabled();
    AudioStreamOptions options;
    if (output && device->isPublishedByThisProcess()) {
        options = AudioStreamOptions::virtualMicrophone();
        options.alwaysProcess = publishedAlwaysProcess_;
    } else {
        options.direction = output ? AudioStreamOptions::Direction::output : AudioStreamOptions::Direction::input;
        // A unit on the default device follows the default; one on a chosen device stays there.
        if (!device->isDefault()) options.target = device->UID();
        options.streamName = output ? QStringLiteral("Vantle Kestrune Output") : QStringLiteral("Vantle Kestrune Input");
    }
    options.channels = std::clamp<std::uint32_t>(streamChannels_, 1, maximumStreamChannels);
    options.sampleRate = streamRate_ > 0 ? streamRate_ : 48000;
    // The latency is passed as a fraction of frames over rate: 0.01 s at 48000 Hz becomes
    // "480/48000". The lower bound of 1 keeps a very short duration from turning into zero frames.
    if (latencySeconds_ > 0)
        options.latency = QStringLiteral("%1/%2").arg(std::max(1, int(latencySeconds_ * options.sampleRate))).arg(int(options.sampleRate));

    // Created before the stream and destroyed after it, since the stream is handed a bare pointer
    // to it.
    callback_ = std::make_unique<StreamCallback>(this, output, options.sampleRate);
    stream_ = std::make_unique<AudioStream>(options);
    connect(stream_.get(), &AudioStream::stateChanged, this,
            [this](AudioStream::State state, const QString& message) { emit streamStateChanged(int(state), message); });
    connect(stream_.get(), &AudioStream::formatChanged, this, [this] {
        // While the first start is still in progress running_ is false, so a format reported at
        // that point does not re-enter the negotiation.
        if (running_) updateStreamFormat();
    });
    QString why;
    if (!stream_->start(callback_.get(), &why)) {
        // The state is read and announced while the stream still exists; the reset that follows
        // also drops its signal connections.
        emit streamStateChanged(int(stream_->state()), why);
        stream_.reset();
        callback_.reset();
        return fail(startFailed, "Unable to start IO unit", error, why);
    }
    return true;
}

// Does nothing when there is no stream, so callers need not check. The stream is stopped and
// destroyed before the callback it points to, and after this returns the main thread may replace
// the output converter.
void AEIOAudioUnit::stopStream()
{
    if (!stream_) return;
    stream_->stop();
    stream_.reset();
    callback_.reset();
}

void AEIOAudioUnit::observeDevices()
{
    // Old connections are dropped first; otherwise a second call would make each device change run
    // its handler twice.
    for (const auto& connection : observers_) disconnect(connection);
    observers_.clear();
    AEAudioDeviceNotifier& notifier = AEAudioDeviceNotifier::shared();
    observers_ << connect(&notifier, &AEAudioDeviceNotifier::defaultOutputDeviceChanged, this, [this] {
        if (outputEnabled()) defaultDeviceChanged(false);
    });
    observers_ << connect(&notifier, &AEAudioDeviceNotifier::defaultInputDeviceChanged, this, [this] {
        if (!outputEnabled()) defaultDeviceChanged(true);
    });
    observers_ << connect(&notifier, &AEAudioDeviceNotifier::availableDevicesChanged, this, &AEIOAudioUnit::availableDevicesChanged);
    // A device whose rate or channels change: the stream-format listener.
    // Volume changes arrive the same way; only a new rate or channel count renegotiates.
    observers_ << connect(&AudioDeviceRegistry::shared(), &AudioDeviceRegistry::deviceChanged, this, [this](std::uint64_t serial) {
        // Other devices' changes are ignored, as are those made while stopped, because start()
        // reads the format again anyway.
        if (!running_ || !audioDevice_ || audioDevice_->objectID() != serial) return;
        const auto scope = outputEnabled() ? AEAudioDevice::Scope::output : AEAudioDevice::Scope::input;
        const AudioStreamBasicDescription hw = audioDevice_->streamFormatForScope(scope);
        if (hw.mSampleRate != deviceRateSeen_ || hw.mChannelsPerFrame != deviceChannelsSeen_) updateStreamFormat();
    });
}

void AEIOAudioUnit::defaultDeviceChanged(bool input)
{
    // A unit whose device is not the default keeps it. If the system has no new default to offer,
    // the present device also stays.
    if (!audioDevice_ || !audioDevice_->isDefault()) return;
    auto device = input ? AEAudioDevice::defaultInputAudioDevice() : AEAudioDevice::defaultOutputAudioDevice();
    if (device) setAudioDevice(std::move(device));
}

void AEIOAudioUnit::availableDevicesChanged()
{
    // A device published by this process is exempt from the search, so its absence from the list
    // does not move the unit elsewhere.
    if (!audioDevice_ || audioDevice_->isPublishedByThisProcess()) return;
    if (AEAudioDeviceListContains(AEAudioDevice::availableAudioDevices(), *audioDevice_)) return;
    auto fallback = outputEnabled() ? AEAudioDevice::defaultOutputAudioDevice() : AEAudioDevice::defaultInputAudioDevice();
    // Switching to an equal device would restart the stream for nothing, so the fallback must
    // differ.
    if (fallback && !(*fallback == *audioDevice_)) setAudioDevice(std::move(fallback));
}

// Looks up a default device on first use and then keeps it until setAudioDevice() replaces it. A
// lookup that finds nothing is repeated on the next call, so the result can be null.
std::shared_ptr<AEAudioDevice> AEIOAudioUnit::audioDevice()
{
    if (!audioDevice_)
        audioDevice_ = inputEnabled() ? AEAudioDevice::defaultInputAudioDevice() : AEAudioDevice::defaultOutputAudioDevice();
    return audioDevice_;
}

void AEIOAudioUnit::setAudioDevice(std::shared_ptr<AEAudioDevice> device)
{
    audioDevice_ = std::move(device);
    if (!setUp_) return;
    const bool wasRunning = running_;
    // Stopping first makes updateStreamFormat() see a unit that is not running, which leaves the
    // restart to the start() below.
    if (wasRunning) stop();
    // Two devices can share rate and channel count, and the format update would then find nothing
    // to do. Clearing this flag forces the output side to be configured for the new device.
    hasSetInitialStreamFormat_ = false;
    updateStreamFormat();
    if (wasRunning) start();
}

void AEIOAudioUnit::setSampleRate(double sampleRate)
{
    if (std::fabs(sampleRate - sampleRate_) <= rateEpsilon) return;
    // A rate of 0 means that the device decides: updateStreamFormat() then takes the hardware's
    // rate as its target.
    sampleRate_ = sampleRate;
    if (!running_) {
        currentSampleRate_.store(sampleRate);
        emit didUpdateStreamFormat();
    } else {
        updateStreamFormat();
    }
}

// Before setup this gives the requested rate, else that of a device already held, else 0. It reads
// the field and not audioDevice(), so asking for the rate does not pick a device.
double AEIOAudioUnit::currentSampleRate()
{
    if (setUp_) return currentSampleRate_.load();
    if (sampleRate_ != 0) return sampleRate_;
    if (!audioDevice_) return 0;
    return (inputEnabled() ? audioDevice_->inputStreamFormat() : audioDevice_->outputStreamFormat()).mSampleRate;
}

std::int32_t AEIOAudioUnit::numberOfOutputChannels()
{
    const std::int32_t stored = numberOfOutputChannels_.load();
    // A stored 0 means that no count has been negotiated, so the device's own format answers
    // instead.
    if (setUp_ && stored > 0) return stored;
    return audioDevice_ ? std::int32_t(audioDevice_->outputStreamFormat().mChannelsPerFrame) : 0;
}

std::int32_t AEIOAudioUnit::numberOfInputChannels()
{
    const std::int32_t stored = numberOfInputChannels_.load();
    if (setUp_ && stored > 0) return stored;
    return audioDevice_ ? std::int32_t(audioDevice_->inputStreamFormat().mChannelsPerFrame) : 0;
}

void AEIOAudioUnit::setMaximumInputChannels(std::int32_t channels)
{
    maximumInputChannels_ = channels;
    // Only a cap below the present count needs action now: going from 4 channels to a cap of 2
    // renegotiates. A looser cap, or 0 for none, waits for the next format update.
    if (setUp_ && inputEnabled() && channels > 0 && numberOfInputChannels_.load() > channels) updateStreamFormat();
}

void AEIOAudioUnit::setInputGain(double gain)
{
    inputGain_.store(gain);
    // Raised after the gain is stored. Nothing here lowers it again, so from the first call on the
    // reader compares the gains in each cycle that delivers audio.
    needsInputGainScaling_.store(true);
}

// A requested duration wins over the device's. Otherwise the device's frame count is divided by
// the current rate, so 480 frames at 48000 Hz give 0.01 s.
double AEIOAudioUnit::IOBufferDuration()
{
    if (latencySeconds_ > 0) return latencySeconds_;
    const double rate = currentSampleRate();
    if (!audioDevice_ || rate <= 0) return 0;
    const std::uint32_t frames = inputEnabled() ? audioDevice_->inputBufferDuration() : audioDevice_->outputBufferDuration();
    return frames / rate;
}

void AEIOAudioUnit::setIOBufferDuration(double seconds)
{
    // Zero, negative and non-finite values all clear the request, and the next stream is then
    // opened without a latency option.
    latencySeconds_ = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
    if (running_) {
        // The latency is part of the options a stream is created with, so a running stream has to
        // be reopened. Converters and ring do not depend on it and are left alone.
        stopStream();
        if (!startStream(nullptr)) running_ = false;
    }
}

AEIOAudioUnitRenderBlock AEIOAudioUnit::renderBlock() const
{
    const AEIOAudioUnitRenderBlock* block = renderBlock_.current();
    return block ? *block : AEIOAudioUnitRenderBlock();
}

void AEIOAudioUnit::setRenderBlock(AEIOAudioUnitRenderBlock block)
{
    // An empty function is stored as null, so the audio thread needs just one pointer check before
    // calling the block.
    renderBlock_.replace(block ? std::make_unique<AEIOAudioUnitRenderBlock>(std::move(block)) : nullptr);
}

void AEIOAudioUnit::setOutputEnabled(bool enabled)
{
    if (enabled == outputEnabled()) return;
    outputEnabled_.store(enabled);
    // Enabling output without a render block records the flag and goes no further; disabling it
    // always reconfigures a unit that is set up.
    if (!setUp_ || (!renderBlock_.current() && enabled)) return;
    const bool wasRunning = running_;
    stop();
    hasSetInitialStreamFormat_ = false;
    updateStreamFormat();
    if (wasRunning) start();
}

void AEIOAudioUnit::setInputEnabled(bool enabled)
{
    if (enabled == inputEnabled()) return;
    inputEnabled_.store(enabled);
    if (!setUp_) return;
    const bool wasRunning = running_;
    stop();
    hasSetInitialStreamFormat_ = false;
    updateStreamFormat();
    if (wasRunning) start();
}

// Compares the device's format with the one in use, rebuilds whatever no longer matches and
// restarts the stream if it had been running. Output is handled before input because, with both
// enabled, the input side adopts the engine rate that the output side has just settled.
void AEIOAudioUnit::updateStreamFormat()
{
    const std::shared_ptr<AEAudioDevice> device = audioDevice();
    const bool wasRunning = running_;
    bool changed = false;
    if (device) {
        const AudioStreamBasicDescription seen =
            device->streamFormatForScope(outputEnabled() ? AEAudioDevice::Scope::output : AEAudioDevice::Scope::input);
        // Kept for the deviceChanged observer, which compares against these values to tell a
        // format change from a mere volume change.
        deviceRateSeen_ = seen.mSampleRate;
        deviceChannelsSeen_ = seen.mChannelsPerFrame;
    }
    bool reconfigured = false;
    // Takes the stream down at most once per update, on the first side that needs rebuilding. It
    // must run before a converter is touched, and the flag it sets is what triggers the restart at
    // the end.
    auto stopHere = [&] {
        if (!reconfigured && stream_) stopStream();
        reconfigured = true;
    };

    if (outputEnabled()) {
        const AudioStreamBasicDescription hw = device ? device->streamFormatForScope(AEAudioDevice::Scope::output)
                                                      : AudioStreamBasicDescription{};
        const std::int32_t hwChannels = hw.mChannelsPerFrame > 0 ? std::int32_t(hw.mChannelsPerFrame) : 2;
        double target = sampleRate_ != 0 ? sampleRate_ : hw.mSampleRate;
        // Written as a negation so that NaN falls back to 48000 along with zero and negative
        // rates.
        if (!(target > 0)) target = 48000;
        bool skip = false;
        if (std::fabs(currentSampleRate_.load() - target) > rateEpsilon) {
            currentSampleRate_.store(target);
            numberOfOutputChannels_.store(hwChannels);
            changed = true;
        } else if (numberOfOutputChannels_.load() != hwChannels) {
            numberOfOutputChannels_.store(hwChannels);
            changed = true;
        } else if (hasSetInitialStreamFormat_) {
            // Same rate, same channels and already configured: the stream can keep playing without
            // a gap.
            skip = true;
        }
        if (!skip) {
            stopHere();
            const double client = currentSampleRate_.load();
            const double closest = device ? device->closestSupportedSampleRateTo(client) : 0;
            // A device that names no rates runs at ours: PipeWire converts for it.
            const bool convert = closest > 0 && std::fabs(closest - client) > rateTolerance;
            const double deviceRate = convert ? closest : client;
            output_->useConverter = false;
            if (convert) {
                // Slices small enough that the engine side never pulls more than a full slice.
                const auto slice = std::uint32_t(std::max(64.0, std::floor((AEGetMaxFramesPerSlice() - 32) * deviceRate / client)));
                // If a slice may hold 4096 frames, a 48000 Hz engine on a 44100 Hz device gets
                // floor(4064 × 0.91875) = 3733. Producing those takes about 4063 engine frames,
                // which stays below 4096. For a faster device the formula exceeds the maximum, and
                // the min() caps it.
                output_->useConverter = output_->converter.configure(client, deviceRate, std::uint32_t(hwChannels),
                                                                     std::min(slice, AEGetMaxFramesPerSlice()));
                output_->converter.setInput(&OutputState::render, output_.get());
            }
            outputConverterRate_ = output_->useConverter ? deviceRate : 0;
            if (device && closest > 0) device->setSampleRate(closest);
            streamRate_ = deviceRate;
            streamChannels_ = std::uint32_t(hwChannels);
        }
    }

    if (inputEnabled()) {
        const AudioStreamBasicDescription hw = device ? device->streamFormatForScope(AEAudioDevice::Scope::input)
                                                      : AudioStreamBasicDescription{};
        std::int32_t channels = std::int32_t(hw.mChannelsPerFrame);
        if (maximumInputChannels_ > 0) channels = std::min(channels, maximumInputChannels_);
        // The drift compensation's crossfade buffer and the reader's list in
        // AEIOAudioUnitRenderInput() both have room for this many channels and no more.
        channels = std::min<std::int32_t>(channels, AEDriftCompensation::maximumChannels);
        bool inputChanged = false;
        if (numberOfInputChannels_.load() != channels) {
            numberOfInputChannels_.store(channels);
            changed = inputChanged = true;
        }
        bool configure = true;
        if (!outputEnabled()) {
            double target = sampleRate_ != 0 ? sampleRate_ : hw.mSampleRate;
            if (!(target > 0)) target = 48000;
            if (std::fabs(currentSampleRate_.load() - target) > rateEpsilon) {
                currentSampleRate_.store(target);
                changed = true;
            }
            // An input-only unit with at least one channel gets a new ring on each update, which
            // discards frames still queued in the old one.
            configure = channels >= 1;
        } else {
            configure = channels >= 1 && (inputChanged || !hasSetInitialStreamFormat_);
        }
        if (configure) {
            stopHere();
            const double client = currentSampleRate_.load();
            const double closest = device ? device->closestSupportedSampleRateTo(client) : 0;
            const bool convert = closest > 0 && std::fabs(closest - client) > rateTolerance;
            const double ringRate = convert ? closest : client;
            // The ring holds audio at the device's rate. A 44100 Hz device under a 48000 Hz engine
            // fills a 44100 Hz ring, and the reader converts upwards while draining it.
            auto state = std::make_unique<InputState>(std::uint32_t(channels), ringRate, client, convert);
            if (!state->ready) {
                AELogStatus(-1, "AEAudioRingBufferInit", __FILE__, __LINE__);
                state.reset();
            }
            inputConverterRate_ = convert && state ? ringRate : 0;
            // The reader may be inside a cycle with the old state: it goes once the reader left it.
            inputState_.replace(std::move(state));
            if (device && closest > 0) device->setSampleRate(closest);
            streamRate_ = ringRate;
            streamChannels_ = std::uint32_t(channels);
        } else if (channels < 1) {
            inputStampSequence_.fetch_add(2);
            // With no channels left the last cycle's stamp is cleared, so readers find no valid
            // flag in it.
            inputStampHostTime_.store(0);
            inputStampSampleTime_.store(0);
            inputStampFlags_.store(0);
        }
    }

    // When something was rebuilt, listeners hear of it while the stream is still down, so they can
    // adapt before the next cycle arrives.
    if (changed) emit didUpdateStreamFormat();
    hasSetInitialStreamFormat_ = true;
    // A failed restart has no return value to show it; it appears as running_ turning false and as
    // the recorded error.
    if (reconfigured && wasRunning && !startStream(nullptr)) running_ = false;
}

void AEIOAudioUnit::outputCycle(float* const* channels, std::uint32_t channelCount, std::uint32_t frames,
                                const AudioTimeStamp& time)
{
    AEAudioThreadDeviceCycle deviceCycle;
    // The top of the device's cycle: what the main thread swapped before now becomes visible.
    AEManagedValueCommit();
    AEAudioThreadReadScope scope;
    // The list lives on the stack and points straight at the device's channel memory, so what the
    // block writes needs no further copy.
    AudioBufferListStorage<maximumStreamChannels> list;
    list.mNumberBuffers = std::min(channelCount, maximumStreamChannels);
    for (std::uint32_t c = 0; c < list.mNumberBuffers; ++c) {
        list.mBuffers[c].mNumberChannels = 1;
        list.mBuffers[c].mDataByteSize = frames * sizeof(float);
        list.mBuffers[c].mData = channels[c];
    }
    // Holds the block for the rest of the cycle; a replacement made meanwhile on the main thread
    // must not free it under the call.
    AEAudioThreadHandOff<AEIOAudioUnitRenderBlock>::Reader reader(renderBlock_);
    const AEIOAudioUnitRenderBlock* block = reader.get();
    if (output_->useConverter) {
        output_->block = block;
        output_->timestamp = time;
        const OSStatus status = output_->converter.convert(list.list(), frames);
        if (status != 0) AELogStatus(status, "AudioConverterFillComplexBuffer", __FILE__, __LINE__);
        output_->block = nullptr;
    } else if (block) {
        (*block)(list.list(), frames, &time);
    } else {
        silence(list.list(), frames);
    }
}

// The producer side: copies one device cycle into the ring and then publishes its time stamp. The
// stamp is updated even if the ring was full or absent, so it follows the device and not the
// stored audio.
void AEIOAudioUnit::inputCycle(float* const* channels, std::uint32_t channelCount, std::uint32_t frames,
                               const AudioTimeStamp& time)
{
    AEAudioThreadDeviceCycle deviceCycle;
    {
        // The inner scope lets go of the input state before the stamp is written, since the stamp
        // lives in the unit itself.
        AEAudioThreadHandOff<InputState>::Reader reader(inputState_);
        InputState* state = reader.get();
        if (state && channelCount > 0) {
            // A full ring drops this cycle: the reader has fallen behind.
            if (AudioBufferList* block = AEAudioRingBufferReserve(&state->ring, frames, &time)) {
                for (std::uint32_t b = 0; b < block->mNumberBuffers; ++b) {
                    if (!block->mBuffers[b].mData) continue;
                    // Missing device channels repeat the last one: with one channel arriving and
                    // two in the ring, both receive channel 0. The earlier check for a non-zero
                    // count keeps the subtraction from wrapping.
                    std::memcpy(block->mBuffers[b].mData, channels[std::min(b, channelCount - 1)], frames * sizeof(float));
                    block->mBuffers[b].mDataByteSize = frames * sizeof(float);
                }
                AEAudioRingBufferProduce(&state->ring, &time);
            } else {
                AEAudioGlitchCounts::count(AEAudioGlitches.inputOverruns);
            }
        }
    }
    // The sequence number is odd while the three fields are being written and even once they
    // agree, for example 6, 7, 8. The release fence keeps the field writes from becoming visible
    // before the odd number does. This scheme relies on one writing thread.
    const std::uint32_t sequence = inputStampSequence_.load(std::memory_order_relaxed);
    inputStampSequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    inputStampHostTime_.store(time.mHostTime, std::memory_order_relaxed);
    inputStampSampleTime_.store(time.mSampleTime, std::memory_order_relaxed);
    inputStampFlags_.store(time.mFlags, std::memory_order_relaxed);
    inputStampSequence_.store(sequence + 2, std::memory_order_release);
}

// The consumer side: fills the caller's list from the ring, directly or through the converter,
// then applies the input gain. Every return after the argument check leaves the buffers holding
// audio or silence.
OSStatus AEIOAudioUnitRenderInput(AEIOAudioUnit* unit, const AudioBufferList* bufferList, std::uint32_t frames)
{
    if (!unit || !bufferList) return cannotDoInCurrentContext;
    const std::int32_t channels = unit->numberOfInputChannels_.load(std::memory_order_relaxed);
    // Disabled input counts as success with silence, whereas a missing ring below also gives
    // silence but reports an error.
    if (!unit->inputEnabled() || channels == 0) {
        silence(bufferList, frames);
        return 0;
    }
    AEAudioThreadHandOff<AEIOAudioUnit::InputState>::Reader reader(unit->inputState_);
    AEIOAudioUnit::InputState* state = reader.get();
    if (!state || bufferList->mNumberBuffers < state->channels) {
        silence(bufferList, frames);
        return cannotDoInCurrentContext;
    }
    // The reader's list may carry more buffers than the ring has channels: those stay silent.
    AudioBufferListStorage<AEDriftCompensation::maximumChannels> view;
    // A local copy of the list allows the byte sizes to be set without altering the caller's,
    // while its data pointers still lead to the caller's memory.
    view.mNumberBuffers = state->channels;
    for (std::uint32_t b = 0; b < state->channels; ++b) {
        view.mBuffers[b] = bufferList->mBuffers[b];
        view.mBuffers[b].mDataByteSize = frames * sizeof(float);
    }
    for (std::uint32_t b = state->channels; b < bufferList->mNumberBuffers; ++b)
        if (bufferList->mBuffers[b].mData) std::memset(bufferList->mBuffers[b].mData, 0, frames * sizeof(float));

    OSStatus status = 0;
    std::uint32_t delivered = frames;
    if (state->useConverter) {
        status = state->converter.convert(view.list(), frames);
        if (status == AESampleRateConverter::inputShortStatus) silence(view.list(), frames);
        else if (status != 0) AELogStatus(status, "AudioConverterFillComplexBuffer", __FILE__, __LINE__);
        // A failed conversion counts as nothing delivered, so the whole cycle is silenced further
        // down. On the direct path a shortfall is silenced too, but the returned status stays 0.
        if (status != 0) delivered = 0;
    } else if (!state->drift.pull(&state->ring, &delivered, view.list())) {
        delivered = 0;
    }
    if (delivered < frames) AEAudioGlitchCounts::count(AEAudioGlitches.inputUnderruns);
    if (state->drift.lastSkip() > 0) AEAudioGlitchCounts::count(AEAudioGlitches.driftSkips);
    silenceFrom(view.list(), delivered, frames);
    // The drift object's counters are plain fields of the reader, so copies go into atomics for
    // other threads to read.
    unit->lowWaterMark_.store(state->drift.lowWaterMark(), std::memory_order_relaxed);
    unit->lowWaterMarkSampleCount_.store(state->drift.lowWaterMarkSampleCount(), std::memory_order_relaxed);

    const double target = unit->inputGain_.load(std::memory_order_relaxed);
    float current = unit->currentInputGain_.load(std::memory_order_relaxed);
    // A gain of 1 that has already been reached is skipped. A target of 0.5 is applied in each
    // delivered cycle, and a target of 1 with the current gain at 0.8 still glides. A cycle
    // without audio does not advance the glide.
    if (delivered > 0 && unit->needsInputGainScaling_.load(std::memory_order_relaxed) &&
        (std::fabs(target - 1) > 0.00001 || std::fabs(target - current) > 0.00001)) {
        AEDSPGlideGainDefault(view.list(), &current, delivered, view.list(), float(target));
        unit->currentInputGain_.store(current, std::memory_order_relaxed);
    }
    return status;
}

// The unit keeps ownership. The pointer is null while no stream exists and dangles once
// stopStream() has run.
AudioStream* AEIOAudioUnitHardwareUnit(AEIOAudioUnit* unit) { return unit ? unit->stream_.get() : nullptr; }

bool AEIOAudioUnitHasInput(AEIOAudioUnit* unit)
{
    return unit && unit->inputEnabled() && unit->numberOfInputChannels_.load(std::memory_order_relaxed) > 0;
}

AudioTimeStamp AEIOAudioUnitInputCycleTimeStamp(AEIOAudioUnit* unit)
{
    AudioTimeStamp stamp{};
    if (!unit) return stamp;
    // A reader that keeps meeting a write in progress takes the last consistent try.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::uint32_t before = unit->inputStampSequence_.load(std::memory_order_acquire);
        if (before & 1) continue;
        stamp.mHostTime = unit->inputStampHostTime_.load(std::memory_order_relaxed);
        stamp.mSampleTime = unit->inputStampSampleTime_.load(std::memory_order_relaxed);
        stamp.mFlags = unit->inputStampFlags_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // An unchanged number means no write began or ended during the copy: 8 before and 8 after
        // is accepted, 8 and then 10 is tried again.
        if (unit->inputStampSequence_.load(std::memory_order_relaxed) == before) break;
    }
    return stamp;
}

// Reads just the atomic, unlike the member currentSampleRate(), which also consults plain fields
// and the device. A null unit gives 0.
double AEIOAudioUnitCurrentRate(AEIOAudioUnit* unit) { return unit ? unit->currentSampleRate_.load(std::memory_order_relaxed) : 0; }

} // namespace vantle
