// The program frame clock's view of the shared content: the presentable it draws each
// tick. It holds the presentable weakly, so a host that drops its source takes it off the
// picture. Assigned on the main thread; the render queue reads it.
#pragma once

#include "app/shell/Presentable.h"

#include <QObject>

#include <functional>

#include <memory>
#include <mutex>

namespace vantle {

class VirtualCameraRenderer : public QObject {
    Q_OBJECT
public:
    static VirtualCameraRenderer& shared();

    std::shared_ptr<Presentable> presentedItem() const;
    // Held weakly; nullptr clears it.
    void setPresentedItem(const std::shared_ptr<Presentable>& item);

    // Starts the program frame clock, once at launch; stops it, before the process ends.
    // Until a frame clock is installed, both only log the request.
    void start();
    void cancelFrameTimer();

    // The frame clock that start() and cancelFrameTimer() drive (the renderer's, made by
    // the application at start-up); empty functions put the logging stand-in back.
    void installFrameClock(std::function<void()> start, std::function<void()> cancel);

signals:
    // After every assignment, on the assigning thread.
    void presentedItemAssigned();

private:
    VirtualCameraRenderer() = default;

    mutable std::mutex mutex_;
    std::weak_ptr<Presentable> presentedItem_;
    std::function<void()> startClock_;
    std::function<void()> cancelClock_;
    bool started_ = false;
};

} // namespace vantle
