#include "platform/net/AvahiQtPoll.h"

#include <avahi-common/timeval.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <climits>

// Avahi declares these two as opaque; each poll implementation defines them.
struct AvahiWatch {
    int fd;
    AvahiWatchEvent wanted;
    AvahiWatchEvent fired;   // what the callback under way was called for
    bool inCallback;
    AvahiWatchCallback callback;
    void* userdata;
    QSocketNotifier* reader;
    QSocketNotifier* writer;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback;
    void* userdata;
    QTimer* timer;
};

namespace vantle {

namespace {

void dispatch(AvahiWatch* w, AvahiWatchEvent event)
{
    w->fired = event;
    w->inCallback = true;
    w->callback(w, w->fd, event, w->userdata);
    // The callback may have freed the watch; watchFree() defers the delete while
    // inCallback is set, and marks it by clearing the callback.
    w->inCallback = false;
    if (!w->callback) delete w;
}

void applyEvents(AvahiWatch* w)
{
    w->reader->setEnabled(w->wanted & AVAHI_WATCH_IN);
    w->writer->setEnabled(w->wanted & AVAHI_WATCH_OUT);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* userdata)
{
    auto* w = new AvahiWatch{fd, event, AvahiWatchEvent(0), false, callback, userdata, nullptr, nullptr};
    w->reader = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->writer = new QSocketNotifier(fd, QSocketNotifier::Write);
    QObject::connect(w->reader, &QSocketNotifier::activated, w->reader, [w] { dispatch(w, AVAHI_WATCH_IN); });
    QObject::connect(w->writer, &QSocketNotifier::activated, w->writer, [w] { dispatch(w, AVAHI_WATCH_OUT); });
    applyEvents(w);
    return w;
}

void watchUpdate(AvahiWatch* w, AvahiWatchEvent event)
{
    w->wanted = event;
    applyEvents(w);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* w) { return w->inCallback ? w->fired : AvahiWatchEvent(0); }

void watchFree(AvahiWatch* w)
{
    // The notifiers may be the very objects whose signal is being delivered.
    w->reader->setEnabled(false);
    w->writer->setEnabled(false);
    w->reader->deleteLater();
    w->writer->deleteLater();
    if (w->inCallback)
        w->callback = nullptr;
    else
        delete w;
}

void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv)
{
    if (!tv) {
        t->timer->stop();
        return;
    }
    // avahi_age() is how long ago the deadline was, in microseconds (negative: ahead).
    const AvahiUsec age = avahi_age(tv);
    const AvahiUsec msAhead = age >= 0 ? 0 : (-age + 999) / 1000;
    t->timer->start(int(std::min<AvahiUsec>(msAhead, INT_MAX)));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback, void* userdata)
{
    auto* t = new AvahiTimeout{callback, userdata, new QTimer};
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    timeoutUpdate(t, tv);
    return t;
}

void timeoutFree(AvahiTimeout* t)
{
    t->timer->stop();
    t->timer->deleteLater();
    // Nothing reaches `t` any more: the timer is stopped and its connection dies with it.
    delete t;
}

} // namespace

AvahiQtPoll::AvahiQtPoll()
{
    api_.userdata = this;
    api_.watch_new = watchNew;
    api_.watch_update = watchUpdate;
    api_.watch_get_events = watchGetEvents;
    api_.watch_free = watchFree;
    api_.timeout_new = timeoutNew;
    api_.timeout_update = timeoutUpdate;
    api_.timeout_free = timeoutFree;
}

} // namespace vantle
