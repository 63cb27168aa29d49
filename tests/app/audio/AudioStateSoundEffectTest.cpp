#include "app/audio/AudioState.h"

#include "Features/Audio/AEModules/VantleAudioController.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cmath>
#include <optional>
#include <vector>

namespace vantle {
namespace {

class AudioStateSoundEffectTest : public ::testing::Test {
protected:
    void SetUp() override { level(0.0f); }
    static VantleAudioController& controller() { return AudioState::shared().audioController(); }
    static void level(float value) { controller().setMagicWandVolume(value); }
    static float level() { return controller().magicWandVolume(); }

    // The levels the ramp passes through until it stops moving.
    static std::vector<float> rampLevels()
    {
        std::vector<float> seen{level()};
        int still = 0;
        // The ramp moves once per 10 ms tick; 60 quiet event-loop rounds of 10 ms mean it ended.
        while (still < 60) {
            test::spinUntil([] { return false; }, 10);
            if (level() != seen.back()) {
                seen.push_back(level());
                still = 0;
            } else {
                ++still;
            }
        }
        return seen;
    }
};

TEST_F(AudioStateSoundEffectTest, MagicWandRampsToAFifthOfTheVolume)
{
    struct Case {
        float from;
        float volume;
        float step;   // per tick
    } cases[] = {
        {0.0f, 1.0f, 0.2f / 30},    // up in 30 ticks
        {0.0f, 0.5f, 0.1f / 30},
        {0.2f, 0.0f, -0.001f},      // down in 200 ticks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        level(c.from);
        AudioState::shared().playSoundEffect(QStringLiteral("magic-wand"), c.volume);
        const auto levels = rampLevels();
        ASSERT_GE(levels.size(), 3u);
        // Every level seen lies on the ramp's grid of equal steps (a slow event loop may
        // see two ticks at once), and the ramp ends at its target.
        for (float seen : levels) {
            const float steps = (seen - c.from) / c.step;
            EXPECT_NEAR(steps, std::round(steps), 0.01) << seen;
        }
        EXPECT_NEAR(levels.back(), c.volume * 0.2f, 1e-4);
    }
}

TEST_F(AudioStateSoundEffectTest, OtherNamesAndAbsentValuesChangeNothing)
{
    level(0.05f);
    AudioState& audio = AudioState::shared();
    audio.playSoundEffect(QStringLiteral("sparkle"), 1.0f);
    audio.playSoundEffect(QStringLiteral("Magic-Wand"), 1.0f);
    audio.playSoundEffect(std::nullopt, 1.0f);
    audio.playSoundEffect(QStringLiteral("magic-wand"), std::nullopt);
    EXPECT_EQ(rampLevels(), std::vector<float>{0.05f});
}

TEST_F(AudioStateSoundEffectTest, ASecondEffectTakesOverFromTheLevelReached)
{
    AudioState& audio = AudioState::shared();
    audio.playSoundEffect(QStringLiteral("magic-wand"), 1.0f);
    ASSERT_TRUE(test::spinUntil([] { return level() > 0.05f; }));
    // From another thread, as the companion link calls it.
    QThread* caller = QThread::create([&audio] { audio.playSoundEffect(QStringLiteral("magic-wand"), 0.0f); });
    caller->start();
    caller->wait();
    delete caller;
    const auto levels = rampLevels();
    EXPECT_NEAR(levels.back(), 0.0f, 1e-4);
    // The first ramp stopped when the second began: at most the one tick already queued
    // went up, everything after falls.
    int rises = 0;
    for (size_t i = 1; i < levels.size(); ++i) rises += levels[i] > levels[i - 1];
    EXPECT_LE(rises, 1);
}

} // namespace
} // namespace vantle
