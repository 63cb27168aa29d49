/*
 * Runs one render cycle per call: it resets the buffer stack, silences the outputs and hands a
 * cycle record to the current block. The setters swap block and stack through managed values, and
 * a cycle reads each once, so a swap midway does not change what the running cycle uses. The
 * sample time advances by a separate load and store, so one renderer must not be rendered by two
 * threads at once.
 */
#include "app/audio/engine/AERenderer.h"

#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEHostTime.h"

#include <cmath>
#include <cstring>

namespace vantle {

namespace {

AEBufferStack* makeStack(std::int32_t channels)
{
    return AEBufferStackCreateWithOptions(64, channels * 4 + 64);
}

void silence(const AudioBufferList* list, std::uint32_t frames)
{
    if (!list) return;
    for (std::uint32_t c = 0; c < list->mNumberBuffers; ++c) {
        const AudioBuffer& buffer = list->mBuffers[c];
        if (!buffer.mData) continue;
        // Four bytes per sample, so 512 frames of one channel clear 2048 bytes, but never more
        // than the buffer's stated size. A channel count of 0 is taken as 1.
        const std::size_t bytes = std::min<std::size_t>(std::size_t(frames) * 4 * std::max<std::uint32_t>(buffer.mNumberChannels, 1),
                                                        buffer.mDataByteSize);
        std::memset(buffer.mData, 0, bytes);
    }
}

} // namespace

AERenderer::AERenderer(QObject* parent)
    : QObject(parent)
{
    init(AEBufferStackCreateWithOptions(64, 64));
}

AERenderer::AERenderer(AEBufferStack* stack, QObject* parent)
    : QObject(parent)
{
    init(stack);
}

void AERenderer::init(AEBufferStack* stack)
{
    // The cycles convert frames to host ticks: set the timebase up here, not on the audio thread.
    AEHostTimeInit();
    // Set before any stack is stored, because without it a replaced stack would go to std::free().
    m_stackValue.setReleaseBlock([](void* old) { AEBufferStackDestroy(static_cast<AEBufferStack*>(old)); });
    // Bypassing the batch gives a renderer created inside an atomic update its stack at once, not
    // at the next commit point.
    AEManagedValue::performBlockBypassingAtomicBatchUpdate([&] { m_stackValue.setPointerValue(stack); });
}

AERenderer::~AERenderer() = default;

AERenderBlock AERenderer::block() const
{
    const auto block = m_blockValue.object<AERenderBlock>();
    return block ? *block : AERenderBlock{};
}

void AERenderer::setBlock(AERenderBlock block)
{
    // Each call wraps the block in a new object, so setting an equal block still swaps. An empty
    // block is stored as null, and the cycle then leaves silence.
    m_blockValue.setObjectValue(block ? std::make_shared<AERenderBlock>(std::move(block)) : nullptr);
}

void AERenderer::setSampleRate(double sampleRate)
{
    if (std::fabs(sampleRate - m_sampleRate.load()) <= 2.220446049250313e-16) return;
    emit sampleRateWillChange(sampleRate);
    m_sampleRate.store(sampleRate);
    emit sampleRateDidChange();
}

void AERenderer::setNumberOfOutputChannels(std::int32_t channels)
{
    if (channels == m_numberOfOutputChannels.load()) return;
    emit numberOfOutputChannelsWillChange(channels);
    m_numberOfOutputChannels.store(channels);
    // Inside an atomic batch the new stack reaches the audio thread at the commit point, while the
    // channel count above changes at once.
    m_stackValue.setPointerValue(makeStack(channels));
    emit numberOfOutputChannelsDidChange();
}

void AERendererRender(AERenderer* renderer, const AudioBufferList* output, std::uint32_t frames,
                      const AudioTimeStamp* timestamp)
{
    AERendererRenderToOutputs(renderer, output, 0, nullptr, frames, timestamp);
}

void AERendererRenderToOutputs(AERenderer* renderer, const AudioBufferList* output, std::int32_t outputCount,
                               const AERenderCycleOutputEntry* outputs, std::uint32_t frames,
                               const AudioTimeStamp* timestamp)
{
    // Everything read from managed values stays alive until this scope ends.
    AEAudioThreadReadScope cycleScope;
    const AudioTimeStamp deviceTime = timestamp ? *timestamp : AudioTimeStamp{};
    const double sampleRate = renderer->m_sampleRate.load(std::memory_order_relaxed);
    // The expected start of the following cycle: 512 frames at 44100 Hz add about 11.6 ms in host
    // ticks. A rate of 0 adds nothing.
    renderer->m_nextRenderHostTime.store(
        deviceTime.mHostTime + (sampleRate > 0 ? AEHostTicksFromSeconds(double(frames) / sampleRate) : 0),
        std::memory_order_relaxed);

    auto* stack = static_cast<AEBufferStack*>(AEManagedValueCurrentValue(&renderer->m_stackValue));
    if (stack) {
        AEBufferStackClear(stack);
        AEBufferStackSetFrameCount(stack, frames);
        AEBufferStackSetCycleTimeStamp(stack, &deviceTime);
    }

    // Must come before the block, since AERenderCycleOutput adds to what the buffers hold.
    silence(output, frames);
    for (std::int32_t i = 0; i < outputCount; ++i) silence(outputs[i].bufferList, frames);

    auto* block = static_cast<const AERenderBlock*>(AEManagedValueCurrentValue(&renderer->m_blockValue));
    // The second test catches an empty std::function, whose call would throw.
    if (block && *block && stack) {
        AudioTimeStamp cycleTime = deviceTime;
        const std::uint32_t sampleTime = renderer->m_sampleTime.load(std::memory_order_relaxed);
        cycleTime.mSampleTime = double(sampleTime);
        cycleTime.mFlags |= AudioTimeStamp::sampleTimeValid;
        // Stored before the block runs: in a cycle starting at 1024 with 512 frames, the block
        // sees 1024 in its time stamp but AERendererSampleTime already returns 1536. Cycles
        // without a block or stack do not advance it.
        renderer->m_sampleTime.store(sampleTime + frames, std::memory_order_relaxed);

        AERenderCycle cycle;
        cycle.output = output;
        cycle.outputCount = outputCount;
        cycle.outputs = outputs;
        cycle.frames = frames;
        cycle.sampleRate = sampleRate;
        cycle.timestamp = &cycleTime;
        cycle.stack = stack;
        cycle.flags = renderer->m_flags.load(std::memory_order_relaxed);
        (*block)(&cycle);
    }

    // Written last, so a block asking for the last cycle's host time gets the previous cycle's,
    // though the next cycle's time is already updated.
    renderer->m_lastRenderHostTime.store(deviceTime.mHostTime, std::memory_order_relaxed);
}

std::uint64_t AERendererLastCycleHostTime(const AERenderer* renderer)
{
    return renderer->m_lastRenderHostTime.load(std::memory_order_relaxed);
}

std::uint64_t AERendererNextCycleHostTime(const AERenderer* renderer)
{
    return renderer->m_nextRenderHostTime.load(std::memory_order_relaxed);
}

std::uint32_t AERendererSampleTime(const AERenderer* renderer)
{
    return renderer->m_sampleTime.load(std::memory_order_relaxed);
}

} // namespace vantle
