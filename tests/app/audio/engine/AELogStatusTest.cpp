/*
 * Checks how a failed status becomes a log line and when it is held back, either by the limit per
 * time window or because the thread is rendering. The fixture collects log lines in a list and
 * replaces the clock with a plain number, so a test moves time by assigning it and then reads the
 * list. Tests that start threads join them before reading.
 */
#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AEComponentDescription.h"
#include "platform/core/Log.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vantle {
namespace {

class AELogStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](const QString& line) { lines.append(line); });
        AELogStatusSetClockForTesting([this] { return now; });
        AELogStatusResetRateLimitForTesting();
    }
    void TearDown() override
    {
        // Sink and clock both capture this fixture, which is destroyed after its test; left
        // installed, a later log call would reach a dead object.
        setLogSink(nullptr);
        AELogStatusSetClockForTesting(nullptr);
        AELogStatusResetRateLimitForTesting();
        // A thread id may be reused after a join, so a mark left here could silence a thread of a
        // later test.
        AEAudioThreadMark.store(std::thread::id{});
    }
    double now = 100.0;
    QStringList lines;
};

TEST_F(AELogStatusTest, ElevenFailuresInASecondGiveNineLinesAndOneSuppressionLine)
{
    for (int i = 0; i < 11; ++i) {
        // Times run from 100.0 to 100.5, inside one window. Calls 0 to 8 are written, call 9 turns
        // into the suppression line and call 10 leaves nothing.
        now = 100.0 + i * 0.05;
        EXPECT_FALSE(AELogStatus(-50, "AudioUnitRender", "AEModule.cpp", i));
    }
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[8], "AEModule.cpp:8: AudioUnitRender: -50");
    EXPECT_EQ(lines[9], "Sonoraft: Suppressing some messages");

    // 1.5 s after the window began a new one starts.
    now = 101.5;
    AELogStatus(-50, "AudioUnitRender", "AEModule.cpp", 99);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[10], "AEModule.cpp:99: AudioUnitRender: -50");
}

TEST_F(AELogStatusTest, TheWindowLastsOneSecondFromItsFirstLine)
{
    for (int i = 0; i < 9; ++i) AELogStatus(1, "op", "f.cpp", 1);
    now = 101.0;  // exactly one second: still the same window
    AELogStatus(1, "op", "f.cpp", 1);
    EXPECT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.last(), "Sonoraft: Suppressing some messages");
    now = 101.0001;
    EXPECT_TRUE(AELogRateLimit());
}

TEST_F(AELogStatusTest, StatusFormats)
{
    // Four readable bytes are shown as text and number: 0x666D743F gives 'fmt?' and 1718449215. A
    // single byte out of range, here 0xE2, drops the text for the whole value.
    struct Case {
        OSStatus status;
        const char* expected;
    } cases[] = {
        {-50, "AEFile.cpp:12: ExtAudioFileRead: -50"},
        {OSStatus(AEFourCharCodeFromString("fmt?")), "AEFile.cpp:12: ExtAudioFileRead: 'fmt?' (1718449215)"},
        {OSStatus(0x61E26364), "AEFile.cpp:12: ExtAudioFileRead: 1642226532"},  // a byte above 0x7f: a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(AEStatusLogLine(c.status, "ExtAudioFileRead", "AEFile.cpp", 12), c.expected) << c.status;
}

TEST_F(AELogStatusTest, SuccessAndFoldersInTheFileName)
{
    EXPECT_TRUE(AELogStatus(0, "AudioUnitRender", "a/b/AEModule.cpp", 3));
    EXPECT_TRUE(lines.isEmpty());
    AELogStatus(-50, "AudioUnitRender", "/src/app/audio/engine/AEModule.cpp", 3);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "AEModule.cpp:3: AudioUnitRender: -50");
}

TEST_F(AELogStatusTest, NothingIsWrittenOnTheMarkedRealTimeThread)
{
    std::thread render([] {
        AEAudioThreadMarkCurrentThread();
        for (int i = 0; i < 20; ++i) AELogStatus(-50, "AudioUnitRender", "AEModule.cpp", 1);
    });
    render.join();
    EXPECT_TRUE(lines.isEmpty());
    // The silent thread used none of the window: another thread still gets nine lines.
    for (int i = 0; i < 9; ++i) AELogStatus(-50, "AudioUnitRender", "AEModule.cpp", 1);
    EXPECT_EQ(lines.size(), 9);
}

// The headphones' and the microphones' device threads run cycles beside the marked one:
// inside any device cycle nothing is written either, and after it the thread logs again.
TEST_F(AELogStatusTest, NothingIsWrittenInsideAnyDeviceCycle)
{
    // The marked thread stays alive, so that no other thread takes over its id.
    std::atomic<bool> markedDone{false}, headphonesDone{false};
    std::thread marked([&] {
        AEAudioThreadMarkCurrentThread();
        markedDone = true;
        while (!headphonesDone) std::this_thread::yield();
    });
    while (!markedDone) std::this_thread::yield();
    std::thread headphones([] {
        {
            // The inner braces end the cycle before the call that passes 2, so the single expected
            // line shows that the silence ended with it.
            AEAudioThreadDeviceCycle cycle;
            for (int i = 0; i < 5; ++i) AELogStatus(-50, "AudioUnitRender", "AEModule.cpp", 1);
        }
        AELogStatus(-50, "AudioUnitRender", "AEModule.cpp", 2);
    });
    headphones.join();
    headphonesDone = true;
    marked.join();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "AEModule.cpp:2: AudioUnitRender: -50");
}

TEST_F(AELogStatusTest, ManyThreadsNeverPassMoreThanNineLinesAWindow)
{
    // The clock stands still at 100.0, so all 400 calls share one window: nine lines and one
    // suppression line, whichever threads get there first.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) AELogStatus(-1, "op", "f.cpp", 1);
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.count("Sonoraft: Suppressing some messages"), 1);
}

} // namespace
} // namespace vantle
