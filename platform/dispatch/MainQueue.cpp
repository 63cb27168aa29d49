#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace vantle::MainQueue {

namespace {

// The work queued for the main thread, in the order queued. Each item is handed over
// under a lock of ours and the event loop is only told to run the next one, so the
// hand-over from a worker to the main thread is one every race checker can follow (the
// event queue's own locking, inside the toolkit, it cannot see). Made with the
// application and gone with it, dropping the work never run, as the event queue does.
class Drain : public QObject {
    Q_OBJECT
public:
    explicit Drain(QCoreApplication* app) : QObject(app) { current().store(this); }
    ~Drain() override
    {
        current().store(nullptr);
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(work_);
        }
    }

    static std::atomic<Drain*>& current()
    {
        static std::atomic<Drain*> drain{nullptr};
        return drain;
    }

    void add(std::function<void()> work)
    {
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
        }
        QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
    }

private slots:
    void runNext()
    {
        std::function<void()> next;
        {
            std::lock_guard lock(mutex_);
            if (work_.empty()) return;
            next = std::move(work_.front());
            work_.pop_front();
        }
        next();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> work_;
};

void makeDrain() { new Drain(QCoreApplication::instance()); }
// Each application, when it is made, gets its drain.
Q_COREAPP_STARTUP_FUNCTION(makeDrain)

} // namespace

void async(std::function<void()> work)
{
    if (!QCoreApplication::instance()) return;
    Drain* drain = Drain::current().load();
    if (!drain) return;
    drain->add(std::move(work));
}

void asyncAfter(int milliseconds, std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (isCurrent()) {
        QTimer::singleShot(milliseconds, app, std::move(work));
        return;
    }
    async([milliseconds, work = std::move(work)]() mutable {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(work));
    });
}

void sync(const std::function<void()>& work)
{
    if (isCurrent()) {
        work();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

bool isCurrent()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void precondition(const char* what)
{
    if (isCurrent()) return;
    std::fprintf(stderr, "%s must run on the main thread\n", what);
    std::abort();
}

} // namespace vantle::MainQueue

#include "MainQueue.moc"
