/*
 * Interleaves incoming audio into a scratch buffer, feeds it to libebur128 and publishes loudness
 * readings through relaxed atomics. processBlock() drives the work, and calls publish() whenever
 * enough frames have accumulated. A reset passes a new measuring state through pending_, and the
 * replaced one comes back through retired_ to be freed off the audio thread. Processing must have
 * stopped before the destructor runs, since it frees the state in use.
 */
#include "app/audio/engine/VKLoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

void* makeState(int sampleRate, int channels)
{
    return ebur128_init(unsigned(std::max(channels, 1)), static_cast<unsigned long>(std::max(sampleRate, 1)),
                        EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM);
}

ebur128_state* measuring(void* state) { return static_cast<ebur128_state*>(state); }

void destroy(void* state)
{
    if (auto* st = measuring(state)) ebur128_destroy(&st);
}

// Where in the short-term refresh period each new meter starts. A mix holds many meters,
// and recomputing short-term loudness (three seconds of audio) costs far more than feeding
// the meter: were they all to refresh in the same cycle, that cycle would overrun the
// device's period. Steps of the golden ratio spread any number of meters evenly.
std::uint32_t staggeredPhase(std::uint32_t period)
{
    static std::atomic<std::uint32_t> meters{0};
    const double step = 0.6180339887498949 * double(meters.fetch_add(1, std::memory_order_relaxed));
    // At 48 kHz the period is 48000 frames: the first meter gets phase 0, the second 0.618 of the
    // period, or 29665.
    return std::uint32_t((step - std::floor(step)) * double(period)) % std::max<std::uint32_t>(period, 1);
}

float lufs(double value)
{
    // Infinite and NaN results both become silence, so a NaN never reaches the readings or the
    // maximum comparisons.
    return std::isfinite(value) ? float(value) : VKLoudnessMeter::silence;
}

} // namespace

// phase_ is computed from framesPerUpdate_, so that member must stay declared before it.
VKLoudnessMeter::VKLoudnessMeter(int sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(std::max(channels, 1)),
      framesPerUpdate_(std::uint32_t(std::max(1.0, std::round(sampleRate * updateIntervalSeconds)))),
      phase_(staggeredPhase(framesPerUpdate_ * updatesPerShortTermUpdate)), current_(makeState(sampleRate, channels)),
      interleaved_(new float[std::size_t(maximumFramesPerPass) * std::size_t(std::max(channels, 1))])
{
    startPeriod();
}

VKLoudnessMeter::~VKLoudnessMeter()
{
    destroy(current_);
    destroy(pending_.exchange(nullptr));
    freeRetired();
}

void VKLoudnessMeter::processBlock(const AudioBufferList* list, int, int frames)
{
    // Take a fresh state from a reset once the one given up before has been freed.
    if (retired_.load(std::memory_order_acquire) == nullptr) {
        // Checking retired_ first means the store below cannot overwrite, and so leak, a state
        // still waiting to be freed. Until that slot is empty, the old state keeps measuring.
        if (void* fresh = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
            retired_.store(current_, std::memory_order_release);
            current_ = fresh;
            startPeriod();
        }
    }
    if (!current_ || !list || list->mNumberBuffers == 0 || frames <= 0) return;

    std::uint32_t done = 0;
    const auto total = std::uint32_t(frames);
    while (done < total) {
        // A cycle of 10000 frames runs as passes of 4096, 4096 and 1808, which keeps writes within
        // interleaved_.
        const std::uint32_t chunk = std::min(total - done, maximumFramesPerPass);
        float* out = interleaved_.get();
        for (int c = 0; c < channels_; ++c) {
            const AudioBuffer& buffer = list->mBuffers[std::min<std::uint32_t>(std::uint32_t(c), list->mNumberBuffers - 1)];
            const auto* in = static_cast<const float*>(buffer.mData);
            // Frames past the buffer's byte size, or a null data pointer, are fed as zeros, so
            // every channel advances equally.
            const std::uint32_t held = buffer.mDataByteSize / sizeof(float);
            for (std::uint32_t n = 0; n < chunk; ++n)
                out[std::size_t(n) * std::size_t(channels_) + std::size_t(c)] = done + n < held && in ? in[done + n] : 0.0f;
        }
        ebur128_add_frames_float(measuring(current_), out, chunk);
        done += chunk;
        framesSinceUpdate_ += chunk;
        if (framesSinceUpdate_ >= framesPerUpdate_) {
            framesSinceUpdate_ = 0;
            publish();
        }
    }
}

void VKLoudnessMeter::startPeriod()
{
    // Phase 29665 with 4800 frames per update gives 865 frames already counted and 4 updates left,
    // so short-term loudness is first due after 3935 + 3 × 4800 = 18335 frames.
    framesSinceUpdate_ = phase_ % framesPerUpdate_;
    updatesUntilShortTerm_ = updatesPerShortTermUpdate - phase_ / framesPerUpdate_;
}

void VKLoudnessMeter::publish()
{
    double value = 0;
    if (ebur128_loudness_momentary(measuring(current_), &value) == EBUR128_SUCCESS) {
        const float m = lufs(value);
        momentary_.store(m, std::memory_order_relaxed);
        if (m > maximumMomentary_.load(std::memory_order_relaxed)) maximumMomentary_.store(m, std::memory_order_relaxed);
    }
    if (--updatesUntilShortTerm_ > 0) return;
    updatesUntilShortTerm_ = updatesPerShortTermUpdate;
    if (ebur128_loudness_shortterm(measuring(current_), &value) == EBUR128_SUCCESS) {
        const float s = lufs(value);
        shortTerm_.store(s, std::memory_order_relaxed);
        if (s > maximumShortTerm_.load(std::memory_order_relaxed)) maximumShortTerm_.store(s, std::memory_order_relaxed);
    }
    if (ebur128_loudness_global(measuring(current_), &value) == EBUR128_SUCCESS)
        integrated_.store(lufs(value), std::memory_order_relaxed);
}

void VKLoudnessMeter::freeRetired()
{
    destroy(retired_.exchange(nullptr, std::memory_order_acq_rel));
}

void VKLoudnessMeter::reset()
{
    freeRetired();
    // A second reset before the next block gets back the state that was never taken and frees it
    // here.
    destroy(pending_.exchange(makeState(sampleRate_, channels_), std::memory_order_acq_rel));
    momentary_.store(silence, std::memory_order_relaxed);
    shortTerm_.store(silence, std::memory_order_relaxed);
    maximumMomentary_.store(silence, std::memory_order_relaxed);
    maximumShortTerm_.store(silence, std::memory_order_relaxed);
    integrated_.store(silence, std::memory_order_relaxed);
}

} // namespace vantle
