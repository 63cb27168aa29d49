// Connection log lines: the colour's square, a space, the text, one line per call.
#include "app/link/ConnectionLogger.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QStringList>

#include <thread>
#include <vector>

namespace vantle {
namespace {

// The sink collects each line in this fixture. It captures this, so TearDown has to remove it
// before mutex and lines are destroyed, or a later log call would reach a dead object.
class ConnectionLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](const QString& line) {
            // The sink can run on several threads at once, and appending to a QStringList is not
            // thread-safe.
            QMutexLocker lock(&mutex);
            lines.append(line);
        });
    }
    void TearDown() override { setLogSink(nullptr); }

    QMutex mutex;
    QStringList lines;
    ConnectionLogger logger;
};

// Colours without a square still give the space, so the line is " Ready". takeLast() empties the
// list again, which lets the isEmpty() check prove that each call logged something. The comparison
// is on UTF-8 bytes, four per square.
TEST_F(ConnectionLoggerTest, EachColourGivesItsSquare)
{
    struct Case {
        SystemColor color;
        const char* line;
    };
    const Case cases[] = {
        {SystemColor::systemGreen, "\xF0\x9F\x9F\xA9 Ready"},  {SystemColor::green, "\xF0\x9F\x9F\xA9 Ready"},
        {SystemColor::systemRed, "\xF0\x9F\x9F\xA5 Ready"},    {SystemColor::red, "\xF0\x9F\x9F\xA5 Ready"},
        {SystemColor::systemOrange, "\xF0\x9F\x9F\xA7 Ready"}, {SystemColor::orange, "\xF0\x9F\x9F\xA7 Ready"},
        {SystemColor::systemBlue, "\xF0\x9F\x9F\xA6 Ready"},   {SystemColor::blue, "\xF0\x9F\x9F\xA6 Ready"},
        {SystemColor::white, " Ready"},                        {SystemColor::black, " Ready"},
        {SystemColor::other, " Ready"},
    };
    for (const Case& c : cases) {
        logger.log("Ready", c.color);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeLast().toUtf8(), QByteArray(c.line));
    }
    EXPECT_EQ(emoji(SystemColor::green).toUtf8().size(), 4);
}

TEST_F(ConnectionLoggerTest, LinesFromManyThreadsStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) logger.log(QStringLiteral("thread %1 line %2").arg(t).arg(i), SystemColor::blue);
        });
    for (auto& thread : threads) thread.join();
    // Four threads with 200 lines each make 800. The list is read without the lock because all
    // writers have been joined.
    ASSERT_EQ(lines.size(), 800);
    for (const QString& line : lines) EXPECT_TRUE(line.startsWith(emoji(SystemColor::blue) + " thread ")) << line.toStdString();
}

} // namespace
} // namespace vantle
