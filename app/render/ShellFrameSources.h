// What the program frame clock reads of the application each tick, kept where the render
// queue can read it whole: the main camera's source and the camera-extension debug switch
// are copied here on the main thread whenever they change, the presented item comes from
// VirtualCameraRenderer (which guards it), and the presentation's layout is forwarded to
// the clock through the render queue.
#pragma once

#include "app/render/ProgramFrameClock.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace vantle {

class Presentable;

class ShellFrameSources : public QObject {
    Q_OBJECT
public:
    // Subscribes on the main thread to the video sources' main camera and the settings.
    explicit ShellFrameSources(QObject* parent = nullptr);
    // Forwards the presentation's layout, now and on every change, to `clock`. Main thread.
    void followLayout(ProgramFrameClock& clock);

    // The clock's reads; render queue (or any thread).
    ProgramFrameClock::Sources sources();

    std::shared_ptr<Presentable> mainCamera() const { return mainCamera_.load(); }

private:
    std::atomic<std::shared_ptr<Presentable>> mainCamera_;
    std::atomic<bool> stampsFrames_{false};
};

} // namespace vantle
