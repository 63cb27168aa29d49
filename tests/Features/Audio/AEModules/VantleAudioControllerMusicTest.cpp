// Music through the controller: a start replaces the playing music at once, a stop fades
// it and takes it out of the mix after the fade, a fade control moves its level, and a
// file that cannot be opened adds nothing.
#include "ControllerHarness.h"

#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VKSoundEffectResource.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vantle::test {
namespace {

bool listed(const VantleAudioController& controller, const std::shared_ptr<VKMixableChannelModule>& module)
{
    const auto modules = controller.channelModules();
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

bool playUntil(ControllerHarness& harness, const std::function<bool()>& done)
{
    return test::runUntil([&] { harness.renderProgram(256); }, done);
}

TEST(ControllerMusic, startingMusicReplacesThePlayingMusicAtOnce)
{
    ControllerHarness harness;
    const QString file = VKSoundEffectResource::path();
    auto first = harness.controller.startMusic(file, 0.4f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->uid(), QStringLiteral("music"));
    EXPECT_EQ(first->currentVolume(), 0.4f);
    EXPECT_TRUE(first->playerModule().playing());
    EXPECT_EQ(harness.controller.musicPlayer(), first);

    auto second = harness.controller.startMusic(file, 0.7f);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->targetVolume(), 0.0f);
    EXPECT_EQ(second->targetVolume(), 0.7f);
    EXPECT_EQ(second->currentVolume(), 0.7f);
    EXPECT_EQ(harness.controller.musicPlayer(), second);
    // Both are "music": the old one leaves the list at once so the new one is heard.
    EXPECT_FALSE(listed(harness.controller, first));
    EXPECT_TRUE(listed(harness.controller, second));
    runMainLoopBriefly();   // the old one's scheduled removal changes nothing
    EXPECT_TRUE(listed(harness.controller, second));
    EXPECT_TRUE(first->removed());
}

TEST(ControllerMusic, stoppingFadesAndRemovesAfterTheFadeTime)
{
    ControllerHarness harness;
    auto music = harness.controller.startMusic(VKSoundEffectResource::path(), 1.0f);
    ASSERT_TRUE(music);
    music->setShouldSendToVirtualMic(true);
    EXPECT_TRUE(harness.controller.stopMusicWithFadeTime(0.3));
    EXPECT_EQ(music->targetVolume(), 0.0f);
    EXPECT_TRUE(listed(harness.controller, music));   // still fading
    // A second stop within the fade schedules a second removal, which changes nothing.
    EXPECT_TRUE(harness.controller.stopMusicWithFadeTime(0.3));
    EXPECT_TRUE(playUntil(harness, [&] { return !listed(harness.controller, music); }));
    EXPECT_TRUE(music->removed());
    EXPECT_LT(music->currentVolume(), 0.05f);
    // The module stays the current music until the next start.
    EXPECT_EQ(harness.controller.musicPlayer(), music);
}

TEST(ControllerMusic, aFadeControlMovesTheLevelAndNeedsMusic)
{
    ControllerHarness harness;
    EXPECT_FALSE(harness.controller.handleMusicControl(QStringLiteral("fade"), 0.3f));
    EXPECT_FALSE(harness.controller.stopMusicWithFadeTime(1.0));
    auto music = harness.controller.startMusic(VKSoundEffectResource::path(), 1.0f);
    ASSERT_TRUE(music);
    EXPECT_TRUE(harness.controller.handleMusicControl(QStringLiteral("fade"), 0.3f));
    EXPECT_EQ(music->targetVolume(), 0.3f);
    EXPECT_TRUE(harness.controller.handleMusicControl(QStringLiteral("pause"), 0.9f));
    EXPECT_EQ(music->targetVolume(), 0.3f);
}

TEST(ControllerMusic, aFileThatCannotBeOpenedAddsNothing)
{
    ControllerHarness harness;
    QString error;
    EXPECT_FALSE(harness.controller.startMusic(QStringLiteral("/nonexistent/song.caf"), 1.0f, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(harness.controller.channelModules().empty());
    EXPECT_FALSE(harness.controller.musicPlayer());
}

} // namespace
} // namespace vantle::test
