// The copy of a finished recording from the recording service's folder to its place, on a
// thread of its own, which the copy's owner ends: by waiting for it, or by stopping it
// midway (its partial file goes, the service's movie stays). The program's quitting
// stops every copy still running before anything is torn down, so no copy outlives the
// program; what a stopped copy leaves the service hands to the user once the program has
// left the session bus. Made, stopped and waited for on the main thread only.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace vantle::output {

class RecorderMovieCopy {
public:
    struct Result {
        std::optional<QString> path;   // where the copy landed
        QString error;                 // why it did not
    };

    // Starts copying `source` to `target` (see RecordingsFolder::copyInto). `ended` runs on
    // the copying thread as its last step; the result is then there for wait().
    RecorderMovieCopy(QString source, QString target, bool replace, QString cardLog, std::function<void()> ended);
    // Stops the copy if it still runs, and waits for its thread.
    ~RecorderMovieCopy();
    RecorderMovieCopy(const RecorderMovieCopy&) = delete;
    RecorderMovieCopy& operator=(const RecorderMovieCopy&) = delete;

    const QString& source() const { return source_; }
    // Once the copy landed: the service's working copy is no longer needed, and goes, so
    // the service's folder does not fill the disk.
    void releaseSource() const;
    // Waits for the copy to end by itself.
    Result wait();
    // Ends the copy where it is and waits for its thread: a copy that landed meanwhile
    // answers where.
    Result stop();

    // Stops every copy still running, as the program quits. A copy that had landed lets
    // the service's movie go, as a finished one does; any other leaves it with the service.
    static void stopAllForQuit();
    static bool quitting();

    // Tests: runs on the copying thread once the copy's partial file exists, with the flag
    // that stop() raises.
    static void setPartialObserver(std::function<void(const std::atomic<bool>& stopping)> observer);

private:
    QString source_;
    std::atomic<bool> stopping_{false};
    Result result_;
    std::thread thread_;
};

} // namespace vantle::output
