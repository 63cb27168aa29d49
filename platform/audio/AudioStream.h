// One PipeWire stream of audio to or from a device, on a connection and data thread of
// its own. Its callback (AudioIOCallback) runs on the stream's real-time data thread with
// non-interleaved float buffers at the stream's own rate and channel count; PipeWire
// converts to and from the device's format.
//
// Contract: made, started, stopped and destroyed on the main thread; its signals arrive
// there. Once stop() returns the callback is not called again.
#pragma once

#include "platform/audio/AudioIOCallback.h"
#include "platform/audio/AudioStreamOptions.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace vantle {

class AudioStream : public QObject {
    Q_OBJECT
public:
    enum class State {
        stopped,     // not started, or stopped
        connecting,  // started, not linked yet
        paused,      // linked, not cycling
        streaming,   // cycling
        error,       // PipeWire refused or broke the stream (see errorText)
        targetGone,  // the explicit target device is not there, or went away
    };
    Q_ENUM(State)

    // A device cycle longer than this reaches the callback as several calls.
    static constexpr std::uint32_t maximumFramesPerCycle = 4096;

    explicit AudioStream(AudioStreamOptions options, QObject* parent = nullptr);
    ~AudioStream() override;

    const AudioStreamOptions& options() const { return options_; }
    // Whether the node keeps cycling while nothing is linked to it; takes effect at once
    // on a started stream (the node stays published throughout).
    void setAlwaysProcess(bool always);

    // Connects and starts calling `callback` (which must outlive the stream's running).
    // False with a reason when PipeWire is not reachable or refuses the stream.
    bool start(AudioIOCallback* callback, QString* error = nullptr);
    void stop();
    bool isStarted() const { return started_; }

    State state() const { return state_; }
    QString errorText() const { return errorText_; }
    // The PipeWire node of the stream while started (0 before it has one).
    std::uint32_t nodeId() const;
    // The rate PipeWire agreed on (0 before it agreed).
    double negotiatedRate() const { return negotiatedRate_.load(std::memory_order_relaxed); }
    // Cycles the callback received since start (chunks of a long cycle count once each).
    std::uint64_t cycleCount() const { return cycles_.load(std::memory_order_relaxed); }

    static const char* stateName(State state);

signals:
    void stateChanged(vantle::AudioStream::State state, const QString& message);
    // The rate or channel count PipeWire agreed on differs from the one asked for.
    void formatChanged(double sampleRate, std::uint32_t channels);

private:
    struct Engine;
    friend struct Engine;
    void post(State state, const QString& message);
    QString connectLocked(State* failure);
    void teardown();

    AudioStreamOptions options_;
    std::unique_ptr<Engine> engine_;
    bool started_ = false;
    State state_ = State::stopped;
    QString errorText_;
    std::atomic<double> negotiatedRate_{0};
    std::atomic<std::uint64_t> cycles_{0};
};

} // namespace vantle
