#include "platform/core/StateLog.h"

#include "platform/core/Log.h"

#include <QHash>

#include <mutex>

namespace vantle {

namespace {
std::mutex& stateMutex()
{
    static std::mutex m;
    return m;
}
QHash<QString, QString>& logged()
{
    static QHash<QString, QString> lines;
    return lines;
}
} // namespace

void StateLog::note(const QString& subject, const QString& line)
{
    {
        std::lock_guard lock(stateMutex());
        auto found = logged().find(subject);
        if (found != logged().end() && *found == line) return;
        logged().insert(subject, line);
    }
    logLine(line);
}

void StateLog::clear(const QString& subject)
{
    std::lock_guard lock(stateMutex());
    logged().remove(subject);
}

void StateLog::resetForTesting()
{
    std::lock_guard lock(stateMutex());
    logged().clear();
}

} // namespace vantle
