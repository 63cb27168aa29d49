// A view's rebuild asked for by the changes it follows: any number of requests before the
// main loop's next turn run it once, on that turn — after the change that asked has been
// stored, and never inside a child's own signal (a rebuild may delete that child). Main
// thread; the owner outlives it.
#pragma once

#include <QObject>

#include <functional>

namespace vantle {

class QueuedRefresh {
public:
    QueuedRefresh(QObject* owner, std::function<void()> refresh) : owner_(owner), refresh_(std::move(refresh)) {}

    void schedule();

private:
    QObject* owner_;
    std::function<void()> refresh_;
    bool queued_ = false;
};

} // namespace vantle
