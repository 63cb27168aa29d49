// The pull renderer: an output's IO callback asks it for frames; it prepares its buffer
// stack, silences the outputs and calls its render block once. The block and the stack
// live in managed values, so the main thread may replace either at any time and the audio
// thread always sees a consistent pair; replaced ones are released on the main thread.
// Configuration (block, sample rate, channel count, flags) on the main thread; the
// AERenderer* free functions on the output's audio thread.
#pragma once

#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AERenderCycle.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

namespace vantle {

struct AEBufferStack;

// The render block. Calling it must not allocate: capture only pointers and plain values.
using AERenderBlock = std::function<void(const AERenderCycle* cycle)>;

class AERenderer;

// Audio thread: one cycle into one output.
void AERendererRender(AERenderer* renderer, const AudioBufferList* output, std::uint32_t frames,
                      const AudioTimeStamp* timestamp);
void AERendererRenderToOutputs(AERenderer* renderer, const AudioBufferList* output, std::int32_t outputCount,
                               const AERenderCycleOutputEntry* outputs, std::uint32_t frames,
                               const AudioTimeStamp* timestamp);
std::uint64_t AERendererLastCycleHostTime(const AERenderer* renderer);
std::uint64_t AERendererNextCycleHostTime(const AERenderer* renderer);
// The renderer's sample time (frames of every cycle that ran the block, wrapping at 2^32).
std::uint32_t AERendererSampleTime(const AERenderer* renderer);

class AERenderer : public QObject {
    Q_OBJECT
public:
    // A stack of 64 records and 64 audio buffers.
    explicit AERenderer(QObject* parent = nullptr);
    // Takes ownership of `stack`.
    explicit AERenderer(AEBufferStack* stack, QObject* parent = nullptr);
    ~AERenderer() override;

    AERenderBlock block() const;
    void setBlock(AERenderBlock block);

    double sampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }
    void setSampleRate(double sampleRate);
    std::int32_t numberOfOutputChannels() const { return m_numberOfOutputChannels.load(std::memory_order_relaxed); }
    // A new channel count also replaces the stack (64 records, channels × 4 + 64 buffers).
    void setNumberOfOutputChannels(std::int32_t channels);
    std::int32_t flags() const { return m_flags.load(std::memory_order_relaxed); }
    void setFlags(std::int32_t flags) { m_flags.store(flags, std::memory_order_relaxed); }

    AEManagedValue* blockValue() { return &m_blockValue; }
    AEManagedValue* stackValue() { return &m_stackValue; }

signals:
    // Announced only on a real change, on the thread that made it: will (with the new
    // value) before it is stored, did after.
    void sampleRateWillChange(double newSampleRate);
    void sampleRateDidChange();
    void numberOfOutputChannelsWillChange(std::int32_t newChannels);
    void numberOfOutputChannelsDidChange();

private:
    friend void AERendererRenderToOutputs(AERenderer*, const AudioBufferList*, std::int32_t,
                                          const AERenderCycleOutputEntry*, std::uint32_t, const AudioTimeStamp*);
    friend std::uint64_t AERendererLastCycleHostTime(const AERenderer*);
    friend std::uint64_t AERendererNextCycleHostTime(const AERenderer*);
    friend std::uint32_t AERendererSampleTime(const AERenderer*);

    void init(AEBufferStack* stack);

    std::atomic<std::uint32_t> m_sampleTime{0};
    std::atomic<std::uint64_t> m_lastRenderHostTime{0};
    std::atomic<std::uint64_t> m_nextRenderHostTime{0};
    std::atomic<std::int32_t> m_numberOfOutputChannels{2};
    std::atomic<std::int32_t> m_flags{0};
    std::atomic<double> m_sampleRate{44100.0};
    AEManagedValue m_blockValue;
    AEManagedValue m_stackValue;
};

} // namespace vantle
