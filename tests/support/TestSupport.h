// Small helpers shared by tests: fixture paths, event-loop spinning, log capture.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <mutex>

namespace vantle::test {

QString fixturePath(const QString& name);
QByteArray readFixture(const QString& name);

// Runs the event loop until `done` holds or `maxMs` of event processing has passed;
// returns whether it held. For work the code under test queues onto the main thread.
bool spinUntil(const std::function<bool()>& done, int maxMs = 5000);
// Processes the events already queued (and those they queue) a few turns deep.
void spinEvents();

// Drags `urls` onto `target` and drops them there, as a file manager does; returns
// whether the drop was taken.
bool dropURLs(QObject* target, const QList<QUrl>& urls);

// Writes `script` ("#!/bin/sh\n...") to `path` as a program its owner alone may change:
// a test's stand-in for one of the desktop's tools. False when it cannot.
bool writeProgram(const QString& path, const QString& script);

// PATH is `folder` alone while alive, so the programs started meanwhile find the test's
// stand-ins and none of the machine's own tools.
class OnlyOnPath {
public:
    explicit OnlyOnPath(const QString& folder);
    ~OnlyOnPath();
    OnlyOnPath(const OnlyOnPath&) = delete;
    OnlyOnPath& operator=(const OnlyOnPath&) = delete;

private:
    QByteArray saved_;
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // Lines logged by other threads are taken under the log's lock: read lines() once
    // they have stopped, or wait with contains().
    const QStringList& lines() const { return lines_; }
    bool contains(const QString& text) const;
    int count(const QString& text) const;   // lines holding it
    // The first line longer than `limit` characters or holding a control character (what
    // could forge a line or drive a terminal), or an empty string when every line is safe.
    QString unsafeLine(qsizetype limit) const;

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

} // namespace vantle::test
