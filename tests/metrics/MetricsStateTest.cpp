// The sampler over a /proc tree the test writes: the histories' bounds, rounding, the
// network deltas and what a failed reading stores.
#include "metrics/MetricsState.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A /proc of one process (pid 77) with one thread, whose figures the test sets; the
// sampler's clock is the test's.
class MetricsStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("77/task/77")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("net")));
        write(QStringLiteral("uptime"), "100.00 50.00\n");
        write(QStringLiteral("stat"), "cpu 1 2 3 4 0 0 0\n");
        setThreadTicks(0);
        setFootprintKilobytes(1024);
        setNetwork(0, 0);
    }

    void write(const QString& relative, const QByteArray& text)
    {
        QFile file(root_.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void setThreadTicks(std::uint64_t ticks)
    {
        const QByteArray stat = "77 (worker) R 1 1 1 0 -1 0 0 0 0 0 " + QByteArray::number(qulonglong(ticks)) +
                                " 0 0 0 20 0 1 0 100000 1000 10\n";
        write(QStringLiteral("77/stat"), stat);
        write(QStringLiteral("77/task/77/stat"), stat);
    }
    void setFootprintKilobytes(std::uint64_t kilobytes)
    {
        write(QStringLiteral("77/smaps_rollup"), "Rss: " + QByteArray::number(qulonglong(kilobytes)) + " kB\n");
    }
    void setNetwork(std::uint64_t received, std::uint64_t sent)
    {
        write(QStringLiteral("net/dev"), "Inter-| Receive | Transmit\n face |bytes ...\n  wlan0: " +
                                             QByteArray::number(qulonglong(received)) + " 0 0 0 0 0 0 0 " +
                                             QByteArray::number(qulonglong(sent)) + " 0 0 0 0 0 0 0\n");
    }

    // The sampler; its clock advances one second per CPU reading, at 1000 ticks a second.
    MetricsState& sampler()
    {
        if (!state_) {
                    ProcessStatistics statistics(QStringLiteral("77"), root_.path());
            statistics.setTicksPerSecond(1000);
            statistics.setClock([this] { return std::chrono::nanoseconds(std::chrono::seconds(++seconds_)); });
            state_ = std::make_unique<MetricsState>(std::move(statistics), root_.path());
        }
        return *state_;
    }

    QTemporaryDir root_;
    std::unique_ptr<MetricsState> state_;
    std::int64_t seconds_ = 0;
};

TEST_F(MetricsStateTest, CpuFiguresAreRoundedHalvesAwayFromZero)
{
    sampler().updateCPULoad();   // the thread's first reading: it started just now and used nothing
    struct Step {
        std::uint64_t addedTicks;   // over one second at 1000 ticks a second
        std::int64_t expected;
    } steps[] = {{125, 13}, {124, 12}, {0, 0}, {2500, 250}, {5, 1}, {4, 0}};
    std::uint64_t ticks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.addedTicks);
        setThreadTicks(ticks += step.addedTicks);
        sampler().updateCPULoad();
        EXPECT_EQ(sampler().latestCpuPercentage.get(), step.expected);
        EXPECT_EQ(sampler().cpuLive->back(), step.expected);
    }
}

TEST_F(MetricsStateTest, HistoriesLevelOffAtTheirBounds)
{
    for (int i = 1; i <= 130; ++i) {
        setThreadTicks(std::uint64_t(i) * 10);
        setFootprintKilobytes(std::uint64_t(i) * 1024);
        setNetwork(std::uint64_t(i) * 100, std::uint64_t(i));
        sampler().updateMetrics();
    }
    EXPECT_EQ(sampler().cpuLive->size(), 31u);
    ASSERT_EQ(sampler().memoryLive->size(), 31u);
    EXPECT_EQ(sampler().memoryLive->front(), 100.0f);   // the oldest left first
    EXPECT_EQ(sampler().memoryLive->back(), 130.0f);
    EXPECT_EQ(sampler().latestMemoryValue.get(), 130.0f);
    ASSERT_EQ(sampler().networkLive->size(), 121u);
    for (const auto& [time, delta] : sampler().networkLive.get()) EXPECT_EQ(delta, (DataUsageInfo{100, 1, 0, 0}));
}

TEST_F(MetricsStateTest, TheFirstNetworkReadingAddsNothingAndADropWraps)
{
    setNetwork(1000, 500);
    sampler().updateNetworkUsage();
    EXPECT_TRUE(sampler().networkLive->empty());
    EXPECT_EQ(sampler().currentDataUsageInfo, (DataUsageInfo{1000, 500, 0, 0}));

    setNetwork(1500, 450);   // an interface went away and its counters with it
    sampler().updateNetworkUsage();
    ASSERT_EQ(sampler().networkLive->size(), 1u);
    EXPECT_EQ(sampler().networkLive->begin()->second, (DataUsageInfo{500, UINT64_MAX - 49, 0, 0}));

    // An unreadable counter file reads as zeros, and the next delta wraps against it.
    QFile::remove(root_.filePath(QStringLiteral("net/dev")));
    sampler().updateNetworkUsage();
    EXPECT_EQ(sampler().currentDataUsageInfo, DataUsageInfo{});
    EXPECT_EQ(sampler().networkLive->rbegin()->second.wifiReceived, UINT64_MAX - 1499);
}

TEST_F(MetricsStateTest, AnUnreadableProcessStoresMinusOneAndZeroMegabytes)
{
    sampler().updateMetrics();
    EXPECT_EQ(sampler().latestMemoryValue.get(), 1.0f);

    QDir(root_.filePath(QStringLiteral("77"))).removeRecursively();
    QFile::remove(root_.filePath(QStringLiteral("stat")));
    testing::internal::CaptureStdout();
    sampler().updateMetrics();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sampler().latestCpuPercentage.get(), -1);
    EXPECT_EQ(sampler().cpuLive.get(), (std::vector<std::int64_t>{0, -1}));
    EXPECT_EQ(sampler().latestMemoryValue.get(), 0.0f);
    EXPECT_EQ(sampler().memoryLive->back(), 0.0f);
    // The machine's load could not be read either: said once, stored as zero ticks.
    EXPECT_NE(printed.find("Error  - "), std::string::npos) << printed;
    EXPECT_NE(printed.find(": currentLoad() - kern_result_t = "), std::string::npos) << printed;
    EXPECT_EQ(sampler().currentCPULoad, HostCPULoadInfo{});
}

TEST_F(MetricsStateTest, AProcessWithoutThreadsReportsZero)
{
    QDir(root_.filePath(QStringLiteral("77/task/77"))).removeRecursively();
    sampler().updateCPULoad();
    EXPECT_EQ(sampler().latestCpuPercentage.get(), 0);
}

TEST_F(MetricsStateTest, StartingTwiceSamplesTwiceAndKeepsOneTimer)
{
    QSignalSpy changes(&sampler(), &ObservableObject::changed);
    sampler().startSampling();
    sampler().startSampling();
    EXPECT_EQ(sampler().cpuLive->size(), 2u);
    EXPECT_EQ(sampler().memoryLive->size(), 2u);
    EXPECT_EQ(sampler().networkLive->size(), 1u);
    EXPECT_TRUE(sampler().isSampling());
    // Each sample announces its three histories and the two latest figures.
    EXPECT_EQ(changes.size(), 2 * 4 + 1);

    // The timer goes on sampling from the event loop.
    ASSERT_TRUE(QSignalSpy(&sampler(), &ObservableObject::changed).wait(5000));
}

TEST(MetricsStateSharedTest, TheSharedInstanceIsOneAndStartsNothing)
{
    MetricsState& shared = MetricsState::shared();
    EXPECT_EQ(&shared, &MetricsState::shared());
    EXPECT_FALSE(shared.isSampling());
    EXPECT_TRUE(shared.cpuLive->empty());
    EXPECT_EQ(shared.limit, 30);
    EXPECT_EQ(shared.updateFrequency, 0.5);
}

} // namespace
} // namespace vantle
