// The block processor of a loudness meter: fed once per render cycle on the audio thread,
// it measures momentary (400 ms), short-term (3 s) and integrated (gated, since the last
// reset) loudness in LUFS (EBU R 128) and publishes them, with the maxima of the first two,
// as atomics that any thread may read while it is fed.
//
// The measuring state is made on the main thread; processBlock() neither allocates nor
// locks: the measuring library does not allocate once set up for these measures, since
// it keeps the integrated loudness as a histogram of fixed size rather than a list of
// every block measured.
// A reset from the main thread hands a fresh state over through an atomic slot; the audio
// thread takes it at its next block, and the one it gave up is freed on the main thread.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

namespace vantle {

class VKLoudnessMeter {
public:
    // Silence and "not measured yet" read as this.
    static constexpr float silence = -std::numeric_limits<float>::infinity();
    // The values are recomputed after every this much audio (100 ms at 48 kHz).
    static constexpr double updateIntervalSeconds = 0.1;
    // Short-term loudness, measured over three seconds, is recomputed at every tenth
    // refresh (once a second): it moves slowly, and it costs most. The integrated
    // loudness is recomputed with it.
    static constexpr std::uint32_t updatesPerShortTermUpdate = 10;
    // Frames measured per pass; longer cycles are measured in several.
    static constexpr std::uint32_t maximumFramesPerPass = 4096;

    VKLoudnessMeter(int sampleRate, int channels);
    ~VKLoudnessMeter();
    VKLoudnessMeter(const VKLoudnessMeter&) = delete;
    VKLoudnessMeter& operator=(const VKLoudnessMeter&) = delete;

    // Audio thread: measures `frames` frames of `list` (float, non-interleaved; a list with
    // fewer buffers than the meter's channels repeats its last buffer). The second argument
    // is accepted for the callers' form and has no effect.
    void processBlock(const AudioBufferList* list, int unused, int frames);

    // Main thread: forgets everything measured so far (values back to silence).
    void reset();

    // Any thread.
    float momentary() const { return momentary_.load(std::memory_order_relaxed); }
    float shortTerm() const { return shortTerm_.load(std::memory_order_relaxed); }
    float maximumMomentary() const { return maximumMomentary_.load(std::memory_order_relaxed); }
    float maximumShortTerm() const { return maximumShortTerm_.load(std::memory_order_relaxed); }
    float integrated() const { return integrated_.load(std::memory_order_relaxed); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    void startPeriod();
    void publish();
    void freeRetired();

    const int sampleRate_;
    const int channels_;
    const std::uint32_t framesPerUpdate_;
    // Where in the short-term period this meter starts (frames): meters refresh at
    // staggered points.
    const std::uint32_t phase_;
    // Measuring states of the loudness library, kept opaque here.
    // Audio thread only.
    void* current_ = nullptr;
    std::uint32_t framesSinceUpdate_ = 0;
    std::uint32_t updatesUntilShortTerm_ = 1;
    std::unique_ptr<float[]> interleaved_;
    // Main thread → audio thread (a fresh state) and back (the state given up).
    std::atomic<void*> pending_{nullptr};
    std::atomic<void*> retired_{nullptr};
    // Audio thread → anyone.
    std::atomic<float> momentary_{silence};
    std::atomic<float> shortTerm_{silence};
    std::atomic<float> maximumMomentary_{silence};
    std::atomic<float> maximumShortTerm_{silence};
    std::atomic<float> integrated_{silence};
    static_assert(std::atomic<float>::is_always_lock_free);
};

} // namespace vantle
