// Runs the Avahi client library on the Qt event loop: Avahi's watch and timeout
// callbacks become socket notifiers and single-shot timers of the current thread.
// The poll must outlive every Avahi object made with it.
#pragma once

#include <avahi-common/watch.h>

namespace vantle {

class AvahiQtPoll {
public:
    AvahiQtPoll();
    AvahiQtPoll(const AvahiQtPoll&) = delete;
    AvahiQtPoll& operator=(const AvahiQtPoll&) = delete;

    const AvahiPoll* api() const { return &api_; }

private:
    AvahiPoll api_;
};

} // namespace vantle
