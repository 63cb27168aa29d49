// The sampler's figures against what the kernel itself reports for the same process over
// the same interval: a busy child's CPU, this process's memory and the machine's counters.
#include "metrics/DataUsage.h"
#include "metrics/ProcText.h"
#include "metrics/ProcessStatistics.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace vantle {
namespace {

QByteArray readProc(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

// User plus system ticks of the whole process, as /proc/<pid>/stat gives them.
std::uint64_t processTicks(qint64 pid)
{
    const auto times = ProcText::taskTimes(view(readProc(QStringLiteral("/proc/%1/stat").arg(pid))));
    EXPECT_TRUE(times);
    return times ? times->userTicks + times->systemTicks : 0;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

TEST(ProcessStatisticsTest, ABusyChildsCpuMatchesTheKernelsFigureOverTheSameInterval)
{
    // A shell spinning on a built-in loop: one busy thread that forks nothing.
    QProcess child;
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    ProcessStatistics statistics(QString::number(pid));

    statistics.threadCPUPercentage();   // the first reading: the average since it started
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t startTicks = processTicks(pid);
    QThread::msleep(1500);
    const std::uint64_t endTicks = processTicks(pid);
    const auto end = std::chrono::steady_clock::now();
    const double sampled = statistics.threadCPUPercentage();
    child.kill();
    child.waitForFinished();

    const double kernel = double(endTicks - startTicks) / double(sysconf(_SC_CLK_TCK)) / seconds(start, end) * 100;
    EXPECT_GT(kernel, 20.0) << "the child did not get to run";
    EXPECT_NEAR(sampled, kernel, 10.0);
}

TEST(ProcessStatisticsTest, AnEndedProcessReadsAsFailed)
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(child.waitForFinished());
    const qint64 reaped = child.processId();   // 0 once it ended
    ProcessStatistics statistics(QString::number(reaped > 0 ? reaped : 999999999));
    EXPECT_EQ(statistics.threadCPUPercentage(), -1);
    EXPECT_FALSE(statistics.memoryFootprint());
}

TEST(ProcessStatisticsTest, TheFootprintFollowsTheKernelsResidentFigure)
{
    ProcessStatistics statistics;
    const auto before = statistics.memoryFootprint();
    ASSERT_TRUE(before);
    const auto status = ProcText::memoryFootprint(view(readProc(QStringLiteral("/proc/self/status"))));
    ASSERT_TRUE(status);
    EXPECT_NEAR(double(*before), double(*status), 8.0 * 1024 * 1024);

    // 64 MiB touched page by page become resident, and the figure grows by as much.
    std::vector<char> block(64u << 20);
    for (std::size_t i = 0; i < block.size(); i += 4096) block[i] = char(i);
    const auto after = statistics.memoryFootprint();
    ASSERT_TRUE(after);
    EXPECT_GE(double(*after) - double(*before), 60.0 * 1024 * 1024);
    EXPECT_NE(block[4096], 1);   // keeps the block alive until here
}

TEST(ProcessStatisticsTest, TheMachinesCountersLieBetweenTwoReadingsOfTheKernelsTable)
{
    const auto before = ProcText::networkCounters(view(readProc(QStringLiteral("/proc/net/dev"))));
    const DataUsageInfo reading = DataUsage::readCounters();
    const auto after = ProcText::networkCounters(view(readProc(QStringLiteral("/proc/net/dev"))));
    ASSERT_TRUE(before && after);
    EXPECT_GE(reading.wifiReceived, before->wifiReceived);
    EXPECT_LE(reading.wifiReceived, after->wifiReceived);
    EXPECT_GE(reading.wifiSent, before->wifiSent);
    EXPECT_LE(reading.wifiSent, after->wifiSent);

    // This process's own load reading is the machine's.
    EXPECT_TRUE(ProcessStatistics().hostCPULoad());
}

} // namespace
} // namespace vantle
