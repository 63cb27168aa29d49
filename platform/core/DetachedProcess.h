// Starts a program that is to outlive us (a service the session bus would otherwise have
// started): in a session of its own, its standard input from /dev/null, both output
// channels appended to a log file, and no other descriptor of ours, whatever flags they
// carry. While we run, its end is collected, so it never lingers as a zombie.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace vantle {

class DetachedProcess {
public:
    // The process id, or nothing with `error` set. `logPath` empty: output goes nowhere.
    static std::optional<pid_t> start(const QString& program, const QStringList& arguments, const QString& logPath,
                                      QString* error);
};

} // namespace vantle
