/*
 * Runs each movie copy on its own thread and lets the main thread end it early. The constructor
 * adds the copy to a shared list and starts the thread, which stores its result and then calls the
 * owner back. Both wait() and stop() join the thread before reading that result. When the
 * application quits, one handler walks the list and stops each copy in turn.
 */
#include "app/output/RecorderMovieCopy.h"

#include "platform/core/Log.h"
#include "platform/core/RecordingsFolder.h"
#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <vector>

namespace vantle::output {

namespace {

std::vector<RecorderMovieCopy*>& running()
{
    static std::vector<RecorderMovieCopy*> copies;
    return copies;
}

bool quittingNow = false;

std::function<void(const std::atomic<bool>&)>& partialObserver()
{
    static std::function<void(const std::atomic<bool>&)> observer;
    return observer;
}

void stopAtQuit()
{
    // The initialiser of a static runs once, so later copies do not connect the handler again.
    static const bool connected = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &RecorderMovieCopy::stopAllForQuit);
        return true;
    }();
    (void)connected;
}

} // namespace

RecorderMovieCopy::RecorderMovieCopy(QString source, QString target, bool replace, QString cardLog, std::function<void()> ended)
    : source_(std::move(source))
{
    MainQueue::precondition("RecorderMovieCopy");
    stopAtQuit();
    running().push_back(this);
    // The thread works on this object's members, so the destructor must join it before they go.
    thread_ = std::thread([this, target = std::move(target), replace, cardLog = std::move(cardLog), ended = std::move(ended)] {
        bool observed = false;
        result_.path = RecordingsFolder::copyInto(source_, target, replace, &result_.error, cardLog, [&] {
            // The exchange lets the observer run on the first call only.
            if (!std::exchange(observed, true) && partialObserver()) partialObserver()(stopping_);
            return !stopping_.load();
        });
        if (ended) ended();
    });
}

RecorderMovieCopy::~RecorderMovieCopy()
{
    stop();
    auto& copies = running();
    copies.erase(std::remove(copies.begin(), copies.end(), this), copies.end());
}

RecorderMovieCopy::Result RecorderMovieCopy::wait()
{
    // A joined thread is no longer joinable, so a second call, such as the destructor's after
    // stopAllForQuit(), just returns the stored result.
    if (thread_.joinable()) thread_.join();
    return result_;
}

RecorderMovieCopy::Result RecorderMovieCopy::stop()
{
    stopping_ = true;
    // Wakes an observer blocked waiting on the flag; the copy itself polls it.
    stopping_.notify_all();
    return wait();
}

void RecorderMovieCopy::stopAllForQuit()
{
    MainQueue::precondition("RecorderMovieCopy");
    // Raised before the joins, so that a Recorder::copyEnded already queued returns early and
    // Recorder's destructor does not discard the session.
    quittingNow = true;
    for (RecorderMovieCopy* copy : running()) {
        const Result result = copy->stop();
        if (result.path) {
            copy->releaseSource();
        } else {
            logLine(QStringLiteral("Quitting during the copy: the recording service keeps ") + copy->source() +
                    QStringLiteral(" and brings it into the recordings folder"));
        }
    }
}

bool RecorderMovieCopy::quitting() { return quittingNow; }

void RecorderMovieCopy::releaseSource() const
{
    if (!QFile::remove(source_)) logLine(QStringLiteral("Cannot remove the working copy ") + source_);
}

void RecorderMovieCopy::setPartialObserver(std::function<void(const std::atomic<bool>&)> observer)
{
    partialObserver() = std::move(observer);
}

} // namespace vantle::output
