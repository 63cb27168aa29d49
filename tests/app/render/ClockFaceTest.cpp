/*
 * Drives the clock face by hand, passing each time in as a number, so no test waits on a real
 * clock. A countdown that falls to zero starts a completion, from which face.advance() moves the
 * bloom while the plane's own actions move the fade, so a test must step both. Results are read
 * back from the scene nodes, the face and a counter of sounds.
 */
#include "app/render/ClockFace.h"

#include "app/render/ProgramScene.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Members initialise in the order declared: the scene, the nodes found in it, the counter, then
// the face built from them. Reordering them would hand the face unset nodes.
struct ClockFixture : ::testing::Test {
    std::shared_ptr<Scene> scene = ProgramScene::make();
    std::shared_ptr<SceneNode> plane = scene->root()->childNamed(QStringLiteral("clock"));
    std::shared_ptr<SceneNode> text = plane->childNamed(QStringLiteral("time-remaining"), false);
    int sounds = 0;
    ClockFace face{plane, text, [this] { ++sounds; }};

    double active() const { return plane->geometry->shaderValues.at(QStringLiteral("clockFaceIsActive")).toDouble(); }
};

} // namespace

TEST_F(ClockFixture, ACountdownCompletesOnceAtZero)
{
    // The step at -1 shows that running past zero neither sounds again nor clears the glow.
    struct Step {
        qint64 seconds;
        int soundsAfter;
        bool glowing;
    } steps[] = {{3, 0, false}, {2, 0, false}, {1, 0, false}, {0, 1, true}, {-1, 1, true}};
    double now = 10;
    for (const auto& step : steps) {
        face.update(step.seconds, QStringLiteral("0:0%1").arg(step.seconds), now);
        EXPECT_EQ(sounds, step.soundsAfter) << step.seconds;
        EXPECT_EQ(!plane->material->filters.empty(), step.glowing) << step.seconds;
        now += 1;
    }
    EXPECT_FALSE(plane->hidden);
    EXPECT_EQ(active(), 0.0);
}

TEST_F(ClockFixture, TheCompletionGlowsUpAndFadesOutOverItsDuration)
{
    face.update(1, QStringLiteral("0:01"), 0);
    face.update(0, QStringLiteral("0:00"), 100);
    // Moments count from 100, when zero was reached. Halfway, bloom is 5 of 10 and opacity 0.5.
    struct Moment {
        double at;
        float intensity;
        float opacity;
    } moments[] = {{0, 0, 1}, {ClockFace::completionDuration / 2, 5, 0.5f}, {ClockFace::completionDuration, 10, 0}};
    for (const auto& m : moments) {
        face.advance(100 + m.at);
        plane->advanceActions(100 + m.at);
        EXPECT_NEAR(face.bloomIntensity(), m.intensity, 1e-4) << m.at;
        EXPECT_NEAR(plane->opacity, m.opacity, 1e-4) << m.at;
    }
    EXPECT_FALSE(face.advance(200));
}

TEST_F(ClockFixture, AClockStartedAtZeroDoesNotComplete)
{
    // No positive value came before this zero, so there is no countdown to complete.
    face.update(0, QStringLiteral("0:00"), 0);
    EXPECT_EQ(sounds, 0);
    EXPECT_TRUE(plane->hidden);
    EXPECT_EQ(active(), 1.0);
}

TEST_F(ClockFixture, OnlyAChangedTextIsLaidOutAgain)
{
    face.update(5, QStringLiteral("0:05"), 0);
    const auto revision = text->material->revision;
    // The seconds drop from 5 to 4 but the text is the same, so the material's revision must not
    // move.
    face.update(4, QStringLiteral("0:05"), 1);
    EXPECT_EQ(text->material->revision, revision);
    face.update(4, QStringLiteral("0:04"), 1);
    EXPECT_GT(text->material->revision, revision);
    EXPECT_EQ(std::get<TextShape>(text->geometry->shape).text, "0:04");
}

TEST_F(ClockFixture, ResetRestoresTheFaceButNotItsVisibility)
{
    face.update(1, QStringLiteral("0:01"), 0);
    face.update(0, QStringLiteral("0:00"), 1);
    face.advance(5);
    plane->advanceActions(5);
    face.hide();
    // Reset comes after hide, so a reset that showed the plane would be caught here.
    face.reset();
    EXPECT_TRUE(plane->hidden);
    EXPECT_FLOAT_EQ(plane->opacity, 1);
    EXPECT_TRUE(plane->material->filters.empty());
    EXPECT_EQ(face.bloomIntensity(), 0);
    EXPECT_EQ(active(), 1.0);
    face.update(3, QStringLiteral("0:03"), 6);
    EXPECT_FALSE(plane->hidden);
}

TEST_F(ClockFixture, SyncSetsTheTimeOffset)
{
    face.sync(37, 0);
    EXPECT_FLOAT_EQ(plane->geometry->shaderValues.at(QStringLiteral("timeOffset")).toFloat(), 37);
    EXPECT_EQ(active(), 1.0);
}
