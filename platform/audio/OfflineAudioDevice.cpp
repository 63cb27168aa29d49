/*
 * Drives an audio callback from a computed clock instead of hardware. step(), advance() and the
 * optional thread all end in runCycle(), which moves sampleTime_ forward; hostTime() is derived
 * from that count, so the same calls give the same times. Buffers and frame count are plain
 * members, so one thread at a time may run cycles.
 */
#include "platform/audio/OfflineAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace vantle {

namespace {

// The test clock starts at a fixed host time, so runs are reproducible.
constexpr std::uint64_t testClockStart = 1'000'000'000;

} // namespace

OfflineAudioDevice::OfflineAudioDevice(Direction direction, std::uint32_t channels, double sampleRate,
                                       double clockRate, std::uint32_t maximumFrames)
    : direction_(direction),
      channels_(std::max<std::uint32_t>(channels, 1)),
      sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      clockRate_(clockRate > 0 ? clockRate : 1.0),
      maximumFrames_(std::max<std::uint32_t>(maximumFrames, 1)),
      samples_(std::size_t(channels_) * maximumFrames_, 0.0f),
      pointers_(channels_),
      startHostTime_(testClockStart)
{
    // Channels lie one after another: with 2 channels of 4096 frames, channel 1 begins at sample
    // 4096.
    for (std::uint32_t c = 0; c < channels_; ++c) pointers_[c] = samples_.data() + std::size_t(c) * maximumFrames_;
}

OfflineAudioDevice::~OfflineAudioDevice() { stopThread(); }

std::uint64_t OfflineAudioDevice::hostTime() const
{
    // At 48000 Hz and clock rate 1.001, 48000 frames add 999000999 ns.
    return startHostTime_ + std::uint64_t(sampleTime_ * 1e9 / (sampleRate_ * clockRate_));
}

void OfflineAudioDevice::runCycle(std::uint32_t frames)
{
    frames = std::min(frames, maximumFrames_);
    AudioIOCycle cycle;
    cycle.channels = pointers_.data();
    cycle.channelCount = channels_;
    cycle.frames = frames;
    cycle.hostTime = hostTime();
    cycle.sampleTime = sampleTime_;
    // Cleared first, so an input without a source reads silence.
    for (float* channel : pointers_) std::memset(channel, 0, frames * sizeof(float));
    if (direction_ == Direction::input && source_) source_(cycle);
    if (callback_) callback_->process(cycle);
    if (direction_ == Direction::output && tap_) tap_(cycle);
    sampleTime_ += frames;
    cycles_.fetch_add(1, std::memory_order_relaxed);
}

void OfflineAudioDevice::step(std::uint32_t cycles, std::uint32_t frames)
{
    for (std::uint32_t i = 0; i < cycles; ++i) runCycle(frames);
}

std::uint32_t OfflineAudioDevice::advance(std::uint64_t nanoseconds, std::uint32_t frames)
{
    // Zero frames would keep the loop below from ending.
    if (frames == 0) return 0;
    frames = std::min(frames, maximumFrames_);
    // At 48000 Hz, 10 ms make 480 frames due: one cycle of 256 runs and 224 carry over, so the
    // next 10 ms run two and leave 192.
    pendingFrames_ += double(nanoseconds) * 1e-9 * sampleRate_ * clockRate_;
    std::uint32_t ran = 0;
    while (pendingFrames_ >= frames) {
        runCycle(frames);
        pendingFrames_ -= frames;
        ++ran;
    }
    return ran;
}

void OfflineAudioDevice::startThread(std::uint32_t frames, bool paced)
{
    stopThread();
    stopping_.store(false);
    thread_ = std::thread([this, frames, paced] {
        const auto cycleLength = std::chrono::nanoseconds(
            std::int64_t(double(std::min(frames, maximumFrames_)) * 1e9 / (sampleRate_ * clockRate_)));
        auto deadline = std::chrono::steady_clock::now();
        while (!stopping_.load(std::memory_order_relaxed)) {
            runCycle(frames);
            if (paced) {
                // The deadline grows by whole cycles, not from the time of waking, so late
                // wake-ups do not add up.
                deadline += cycleLength;
                std::this_thread::sleep_until(deadline);
            }
        }
    });
}

void OfflineAudioDevice::stopThread()
{
    if (!thread_.joinable()) return;
    stopping_.store(true);
    thread_.join();
}

} // namespace vantle
