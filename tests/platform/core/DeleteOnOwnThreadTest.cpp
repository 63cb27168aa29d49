/*
 * Checks deleteOnOwnThread in three situations: the object's thread is running, its thread has
 * finished, or the caller stands inside one of the object's own signal handlers. Each test hands
 * over a fresh Tracked and then reads, from an atomic that the test owns, which thread ran the
 * destructor. Null there means the object is still alive.
 */
#include "platform/core/DeleteOnOwnThread.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace vantle {
namespace {

// Records on which thread it was destroyed.
class Tracked : public QObject {
public:
    explicit Tracked(std::atomic<QThread*>& diedOn) : diedOn_(diedOn) {}
    ~Tracked() override { diedOn_.store(QThread::currentThread()); }

private:
    std::atomic<QThread*>& diedOn_;
};

TEST(DeleteOnOwnThreadTest, AnObjectOfARunningThreadIsDeletedThere)
{
    QThread thread;
    thread.start();
    std::atomic<QThread*> diedOn{nullptr};
    // Made without a parent, because moveToThread refuses an object that has one.
    auto* object = new Tracked(diedOn);
    object->moveToThread(&thread);
    deleteOnOwnThread(object);
    EXPECT_TRUE(test::spinUntil([&] { return diedOn.load() != nullptr; }, 5000));
    EXPECT_EQ(diedOn.load(), &thread);
    thread.quit();
    thread.wait();
}

TEST(DeleteOnOwnThreadTest, AnObjectOfAFinishedThreadIsDeletedAtOnce)
{
    // A deferred deletion posted to a thread that has finished is never taken up: the
    // object, and everything it owns, would leak.
    QThread thread;
    thread.start();
    std::atomic<QThread*> diedOn{nullptr};
    auto* object = new Tracked(diedOn);
    object->moveToThread(&thread);
    thread.quit();
    thread.wait();
    deleteOnOwnThread(object);
    EXPECT_EQ(diedOn.load(), QThread::currentThread());
}

TEST(DeleteOnOwnThreadTest, TheCallerMayBeInsideTheObjectsOwnNotification)
{
    std::atomic<QThread*> diedOn{nullptr};
    auto* object = new Tracked(diedOn);
    bool stillWhole = false;
    // Sender and receiver are the same object on this thread, so the handler runs directly inside
    // setObjectName, while the object is still in use further up the stack.
    QObject::connect(object, &QObject::objectNameChanged, object, [&] {
        deleteOnOwnThread(object);
        stillWhole = object->objectName() == QStringLiteral("gone");
    });
    object->setObjectName(QStringLiteral("gone"));
    EXPECT_TRUE(stillWhole);
    EXPECT_EQ(diedOn.load(), nullptr);
    // Runs the pending deletion by hand, as no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(diedOn.load(), QThread::currentThread());
}

} // namespace
} // namespace vantle
