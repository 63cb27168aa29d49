// A device with no hardware behind it: it drives an AudioIOCallback the way a stream's
// data thread does, but from a test clock, so engine code runs deterministically. Each
// cycle gives the callback `frames` frames; host time advances by frames / (rate ×
// clockRate), so two devices whose clock rates differ by 0.1 % drift apart as real
// devices do.
//
// Contract: configure and read it while it is not running on its own thread.
#pragma once

#include "platform/audio/AudioIOCallback.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace vantle {

class OfflineAudioDevice {
public:
    enum class Direction { output, input };

    OfflineAudioDevice(Direction direction, std::uint32_t channels = 2, double sampleRate = 48000,
                       double clockRate = 1.0, std::uint32_t maximumFrames = 4096);
    ~OfflineAudioDevice();
    OfflineAudioDevice(const OfflineAudioDevice&) = delete;
    OfflineAudioDevice& operator=(const OfflineAudioDevice&) = delete;

    void setCallback(AudioIOCallback* callback) { callback_ = callback; }
    // Input devices: fills a cycle's buffers before the callback reads them (silence
    // without one). Output devices: sees what the callback wrote, after it.
    void setInputSource(std::function<void(const AudioIOCycle&)> source) { source_ = std::move(source); }
    void setOutputTap(std::function<void(const AudioIOCycle&)> tap) { tap_ = std::move(tap); }

    // Runs `cycles` cycles of `frames` frames (at most maximumFrames) on the calling thread.
    void step(std::uint32_t cycles, std::uint32_t frames);
    // Runs the whole cycles of `frames` frames this device's clock completes while the test
    // clock advances by `nanoseconds` (part cycles carry over to the next call).
    std::uint32_t advance(std::uint64_t nanoseconds, std::uint32_t frames);

    // Runs cycles on a thread of its own until stopThread(): back to back, or `paced` at
    // the device's real cycle length.
    void startThread(std::uint32_t frames, bool paced = false);
    void stopThread();
    bool isRunning() const { return thread_.joinable(); }

    std::uint32_t channels() const { return channels_; }
    double sampleRate() const { return sampleRate_; }
    double clockRate() const { return clockRate_; }
    std::uint64_t cycleCount() const { return cycles_.load(std::memory_order_relaxed); }
    double sampleTime() const { return sampleTime_; }
    std::uint64_t hostTime() const;

private:
    void runCycle(std::uint32_t frames);

    Direction direction_;
    std::uint32_t channels_;
    double sampleRate_;
    double clockRate_;
    std::uint32_t maximumFrames_;
    AudioIOCallback* callback_ = nullptr;
    std::function<void(const AudioIOCycle&)> source_, tap_;
    std::vector<float> samples_;
    std::vector<float*> pointers_;
    std::uint64_t startHostTime_ = 0;
    double sampleTime_ = 0;         // frames this device has run
    double pendingFrames_ = 0;      // device frames due but not yet run (advance)
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace vantle
