// A running connection to one camera. Frames arrive on the session's own I/O thread and
// are valid only while the frame handler runs; the handler copies what it keeps. When the
// camera goes away mid-stream the session reports `disconnected` and delivers no more.
#pragma once

#include "platform/media/CapturedFrame.h"

#include <QString>

#include <atomic>
#include <functional>

namespace vantle {

class CaptureSession {
public:
    enum class State { stopped, running, failed, disconnected };
    using FrameHandler = std::function<void(const CapturedFrame&)>;
    // Called from the session's thread or the caller's, never while a frame is handled.
    using StateHandler = std::function<void(State state, const QString& message)>;

    virtual ~CaptureSession() = default;

    // Set both before the first start; they stay for the session's life.
    void setFrameHandler(FrameHandler handler) { frameHandler_ = std::move(handler); }
    void setStateHandler(StateHandler handler) { stateHandler_ = std::move(handler); }

    // Returns whether capture started; a failure is also reported to the state handler.
    virtual bool startRunning() = 0;
    // Returns once no frame handler call is running and none will follow.
    virtual void stopRunning() = 0;

    State state() const { return state_.load(); }
    bool isRunning() const { return state_.load() == State::running; }

protected:
    void deliver(const CapturedFrame& frame)
    {
        if (frameHandler_) frameHandler_(frame);
    }
    void report(State state, const QString& message = {})
    {
        state_.store(state);
        if (stateHandler_) stateHandler_(state, message);
    }

private:
    FrameHandler frameHandler_;
    StateHandler stateHandler_;
    std::atomic<State> state_{State::stopped};
};

} // namespace vantle
