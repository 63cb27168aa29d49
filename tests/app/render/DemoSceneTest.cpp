/*
 * Checks how two amounts, one for demo mode and one for the iPad, pose the nodes of a program
 * scene. The setters apply an amount at once, while an animation eases towards its target as
 * advance() is given later times. Times are plain seconds supplied by the test.
 */
#include "app/render/DemoScene.h"

#include "app/render/ProgramScene.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantle;

namespace {

// The demo is built from the scene and its layers node, so both have to be declared before it.
struct DemoFixture : ::testing::Test {
    std::shared_ptr<Scene> scene = ProgramScene::make();
    std::shared_ptr<SceneNode> layers = scene->root()->childNamed(QStringLiteral("shrinkable-layers"));
    DemoScene demo{*scene, layers};
};

} // namespace

TEST(DemoSceneEasing, EasesInAndOutAndRejectsInputOutsideTheRange)
{
    // The curve is 4t³ up to the middle and mirrored after it: 0.25 gives 4 x 0.015625 = 0.0625,
    // and 0.75 gives 1 - 0.0625 = 0.9375.
    struct Case {
        float t, expected;
    } cases[] = {{0, 0}, {0.25f, 0.0625f}, {0.5f, 0.5f}, {0.75f, 0.9375f}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(DemoScene::easeInOutCubic(c.t), c.expected, 1e-6) << c.t;
    test::LogCapture log;
    // NaN compares false with everything, so a check written as t < 0 or t > 1 would let it
    // through. Each bad input returns 0 and logs one line.
    for (float bad : {-0.1f, 1.1f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(DemoScene::easeInOutCubic(bad), 0);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Input should be between 0 and 1")).size(), 3);
}

TEST_F(DemoFixture, TheAmountsSetTheNodesAbsolutely)
{
    demo.setDemoModeAmount(1);
    EXPECT_NEAR(layers->scale.x(), 0.6f, 1e-6);
    EXPECT_NEAR(layers->position.z(), 0.35f, 1e-6);
    EXPECT_NEAR(layers->position.x(), 0.003f, 1e-6);
    EXPECT_FLOAT_EQ(demo.captureNode()->opacity, 1);
    EXPECT_NEAR(demo.captureNode()->rotation.toEulerAngles().y(), 0, 1e-3);
    EXPECT_EQ(demo.teleprompter()->opacity, 0);

    // Going back to 0 restores scale 1, which fails if amounts were multiplied onto the previous
    // pose.
    demo.setDemoModeAmount(0);
    EXPECT_FLOAT_EQ(layers->scale.x(), 1);
    EXPECT_NEAR(demo.captureNode()->rotation.toEulerAngles().y(), 90, 1e-3);
    EXPECT_EQ(demo.captureNode()->opacity, 0);

    demo.setIPadAmount(1);
    EXPECT_NEAR(layers->position.y(), 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(demo.iPadMirror()->opacity, 1);
    // The angle is given in radians and comes to about -49 degrees.
    EXPECT_NEAR(demo.iPadMirror()->rotation.toEulerAngles().z(), -0.8551414f * 180 / 3.14159265f, 1e-2);
}

TEST_F(DemoFixture, AnAnimationReachesItsTargetInHalfASecondThenReportsDone)
{
    bool done = false;
    demo.animateDemoModeAmount(1, 10, [&] { done = true; });
    // advance() returns true while the animation runs. The call that reaches the end returns false
    // and has already run the callback.
    EXPECT_TRUE(demo.advance(10.25));
    EXPECT_NEAR(demo.demoModeAmount(), 0.5f, 1e-5);
    EXPECT_FALSE(done);
    EXPECT_FALSE(demo.advance(10.5));
    EXPECT_FLOAT_EQ(demo.demoModeAmount(), 1);
    EXPECT_TRUE(done);
    EXPECT_NEAR(layers->scale.x(), 0.6f, 1e-6);

    // Back from wherever it is, to 0.
    demo.animateDemoModeAmount(0, 20);
    demo.advance(20.5);
    EXPECT_FLOAT_EQ(demo.demoModeAmount(), 0);
    EXPECT_FLOAT_EQ(layers->scale.x(), 1);
}

TEST_F(DemoFixture, TheCapturePlaneKeepsTheWindowsAspect)
{
    QImage window(1200, 800, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    demo.showWindowFrame(window);
    const auto& plane = std::get<PlaneShape>(demo.capturePlane()->geometry->shape);
    // Only the ratio is fixed, here 2/3, so the plane's size may change freely.
    EXPECT_NEAR(plane.height / plane.width, 800.0f / 1200.0f, 1e-6);
    EXPECT_TRUE(std::holds_alternative<QImage>(demo.capturePlane()->material->contents));
}
