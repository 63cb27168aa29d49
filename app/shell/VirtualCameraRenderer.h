// The program frame clock's view of the shared content: the presentable it draws each
// tick. It holds the presentable weakly, so a host that drops its source takes it off the
// picture. Assigned on the main thread; the render queue reads it.
#pragma once

#include "app/shell/Presentable.h"

#include <QObject>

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
    // Until the program output takes them over, both only log the request.
    void start();
    void cancelFrameTimer();

signals:
    // After every assignment, on the assigning thread.
    void presentedItemAssigned();

private:
    VirtualCameraRenderer() = default;

    mutable std::mutex mutex_;
    std::weak_ptr<Presentable> presentedItem_;
};

} // namespace vantle
