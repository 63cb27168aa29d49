// A named serial queue: one thread running submitted work in order. Code that must run on
// a particular queue checks it with `dispatchPrecondition`, which stops the process when
// called from anywhere else.
#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vantle {

class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();   // runs what was already submitted, then joins
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return label_; }

    void async(std::function<void()> work);
    // Runs `work` on the queue and waits for it; runs it in place when already on the queue.
    void sync(const std::function<void()>& work);

    bool isCurrent() const;
    // The queue the calling thread belongs to, or nullptr.
    static SerialQueue* current();

private:
    void loop();

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

// Stops the process with a message naming `what` unless running on `queue`.
void dispatchPrecondition(const SerialQueue& queue, const char* what);

} // namespace vantle
