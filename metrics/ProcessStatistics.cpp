/*
 * Computes the CPU load from the growth of each thread's tick count between two calls of
 * threadCPUPercentage, and the memory and host figures from single reads. It reads the files under
 * procRoot_ and leaves their parsing to ProcText. The thread ticks and the time of the last good
 * CPU reading are carried from call to call.
 */
#include "metrics/ProcessStatistics.h"

#include "metrics/ProcText.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace vantle {

namespace {

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

std::chrono::nanoseconds monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

ProcessStatistics::ProcessStatistics(QString pid, QString procRoot)
    : pid_(std::move(pid)), procRoot_(std::move(procRoot)), clock_(monotonicNow), ticksPerSecond_(sysconf(_SC_CLK_TCK))
{
    // sysconf gives -1 when it fails, which cannot serve as a divisor.
    if (ticksPerSecond_ <= 0) ticksPerSecond_ = 100;
}

QString ProcessStatistics::path(const QString& relative) const
{
    return procRoot_ + QLatin1Char('/') + pid_ + QLatin1Char('/') + relative;
}

double ProcessStatistics::threadCPUPercentage()
{
    // Tests that the process can be read; the text itself is not used.
    if (!readFile(path(QStringLiteral("stat")))) return -1;
    const QDir tasks(path(QStringLiteral("task")));
    if (!tasks.exists()) return -1;
    const QStringList threadIds = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const std::chrono::nanoseconds now = clock_();
    const double perTick = 1.0 / double(ticksPerSecond_);

    std::optional<double> uptime;   // read once, for threads seen for the first time
    std::map<QString, std::uint64_t> ticks;
    double sum = 0;
    for (const QString& id : threadIds) {
        const auto stat = readFile(tasks.filePath(id) + QStringLiteral("/stat"));
        if (!stat) continue;   // the thread ended after the listing: it runs no more
        const auto times = ProcText::taskTimes(view(*stat));
        // Returning here leaves the previous ticks and time as they were, so the next good call
        // measures over the longer interval.
        if (!times) return -1;
        const std::uint64_t used = times->userTicks + times->systemTicks;
        ticks[id] = used;
        const auto previous = previousTicks_.find(id);
        if (previousTime_ && previous != previousTicks_.end()) {
            const double elapsed = std::chrono::duration<double>(now - *previousTime_).count();
            // 25 ticks at 100 per second within 0.5 s add 0.5, that is 50 percent. A count below
            // the earlier one, as after a reused thread id, adds nothing.
            if (elapsed > 0 && used >= previous->second) sum += double(used - previous->second) * perTick / elapsed;
            continue;
        }
        // No earlier reading of this thread: its average since it started.
        if (!uptime) {
            const auto text = readFile(procRoot_ + QStringLiteral("/uptime"));
            uptime = text ? ProcText::uptime(view(*text)).value_or(0) : 0;
        }
        // With an uptime of 1000 s and a start at tick 90000 (100 per second) the age is 100 s,
        // and 500 used ticks add 0.05. An unreadable uptime counts as 0, so the thread adds
        // nothing.
        const double age = *uptime - double(times->startTicks) * perTick;
        if (age > 0) sum += double(used) * perTick / age;
    }
    // Replacing the whole map forgets the threads that have ended.
    previousTicks_ = std::move(ticks);
    previousTime_ = now;
    return sum * 100;
}

std::optional<std::uint64_t> ProcessStatistics::memoryFootprint() const
{
    // status serves when smaps_rollup cannot be opened or has no resident line.
    for (const QString& name : {QStringLiteral("smaps_rollup"), QStringLiteral("status")})
        if (const auto text = readFile(path(name)))
            if (const auto footprint = ProcText::memoryFootprint(view(*text))) return footprint;
    return std::nullopt;
}

std::optional<HostCPULoadInfo> ProcessStatistics::hostCPULoad() const
{
    const auto text = readFile(procRoot_ + QStringLiteral("/stat"));
    if (!text) return std::nullopt;
    return ProcText::hostCPULoad(view(*text));
}

} // namespace vantle
