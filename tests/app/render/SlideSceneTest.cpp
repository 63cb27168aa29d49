/*
 * Checks a SlideScene directly, with every time passed in, so neither a queue nor a clock takes
 * part. The scene is built from a snapshot of a slide, and `start` or `runOnAllElements` sets
 * actions going on its elements. `opacities` gives the values for a chosen time, while `advance`
 * ends the actions that have run out and stores their result in the element states. A finished
 * fade therefore needs an `advance` past its end before the scene counts as settled.
 */
#include "app/render/SlideScene.h"

#include "SlideTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace vantle::test;

// The scene's start in seconds. As it is far from zero, a scene that measured time from zero would
// find every fade long over and fail.
constexpr double t0 = 1000;

class SlideSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = makeDocument();
        slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("Title"), 1), E::bullet(QStringLiteral("One")),
                                              E::bullet(QStringLiteral("Two")), E::bullet(QStringLiteral("Three"))});
        // The scene works from this snapshot. Tests that edit `slide` later make a new one from it
        // before they look at the result.
        snapshot = SlideSnapshot::make(*slide, document.get());
        scene = std::make_unique<SlideScene>(snapshot, SlideDesignSnapshot{}, t0);
    }

    // The position is part of the identifier, so it must be the fragment's place in the slide's
    // present list: 0 for the title, 1 to 3 for the bullets.
    CapturedElementIdentifier idAt(int position) const
    {
        return SlideScene::identifier(slide->fragments()[position], position);
    }

    QImage draw(double time)
    {
        QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Advancing comes first so that fades already over are settled before the composition for
        // the same time is read.
        scene->advance(time);
        scene->renderer().draw(painter, scene->composition(time), scene->backgroundImage());
        // Ended by hand, as the image should not be returned while a painter is still active on
        // it.
        painter.end();
        return image;
    }

    std::shared_ptr<TarquelleDoc> document;
    std::shared_ptr<Slide> slide;
    std::shared_ptr<const SlideSnapshot> snapshot;
    std::unique_ptr<SlideScene> scene;
};

TEST_F(SlideSceneTest, TitleAppearsWithTheSlideAndBulletsWaitInOrder)
{
    EXPECT_TRUE(scene->runningActions().contains(idAt(0)));
    EXPECT_EQ(scene->runningActions().size(), 1u) << "no background image, bullets wait";
    // The states hold settled values, so even the title reads 0 although its action is running.
    // Its 1 is stored only by a later advance.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(scene->elementStates().at(idAt(p)).opacity, 0) << p;

    // The second argument names the steps already played. With none there, all three bullets wait,
    // and with all three there the list is empty.
    const auto steps = SlideScene::pendingSteps(*snapshot, {});
    ASSERT_EQ(steps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[size_t(i)].target, idAt(i + 1));
        ASSERT_NE(steps[size_t(i)].action.get<SlideSceneAction::FadeIn>(), nullptr);
        EXPECT_EQ(steps[size_t(i)].action.duration(), 0.3);
    }
    EXPECT_EQ(steps[0].description, QStringLiteral("One"));
    EXPECT_TRUE(SlideScene::pendingSteps(*snapshot, {idAt(1), idAt(2), idAt(3)}).empty());

    // Same time as the start: a 0 s fade has not yet run longer than its duration.
    scene->advance(t0);
    EXPECT_FALSE(scene->isSettled());
    scene->advance(t0 + 0.001);
    EXPECT_TRUE(scene->isSettled());
    EXPECT_EQ(scene->elementStates().at(idAt(0)).opacity, 1);
    const auto opacities = scene->opacities(t0 + 0.001);
    EXPECT_EQ(opacities.at(CapturedElementIdentifier::background()), 0);
    EXPECT_EQ(opacities.at(idAt(1)), 0);
}

TEST_F(SlideSceneTest, BuildStepFadesAndSettles)
{
    scene->advance(t0 + 0.01);
    scene->start(idAt(1), SlideSceneAction::fadeIn(0.3), t0 + 1);
    // 0.15 s into a 0.3 s fade gives 0.5.
    EXPECT_NEAR(scene->opacities(t0 + 1.15).at(idAt(1)), 0.5, 1e-4);
    scene->advance(t0 + 1.3);
    EXPECT_FALSE(scene->isSettled()) << "still running at exactly its duration";
    EXPECT_NEAR(scene->opacities(t0 + 1.3).at(idAt(1)), 1, 1e-6);
    scene->advance(t0 + 1.31);
    EXPECT_TRUE(scene->isSettled());
    EXPECT_EQ(scene->elementStates().at(idAt(1)).opacity, 1);

    // Taking it back fades it out again.
    scene->start(idAt(1), SlideSceneAction::fadeIn(0.3).reversed(), t0 + 2);
    scene->advance(t0 + 2.4);
    EXPECT_EQ(scene->elementStates().at(idAt(1)).opacity, 0);
}

TEST_F(SlideSceneTest, ShowNowRevealsEverythingButKeepsStepsPending)
{
    scene->runOnAllElements(SlideSceneAction::showNow(), t0);
    scene->advance(t0 + 0.01);
    EXPECT_TRUE(scene->isSettled());
    for (int p = 0; p < 4; ++p) EXPECT_EQ(scene->elementStates().at(idAt(p)).opacity, 1);
    // The background is reached as well, although this slide has no picture and its background
    // would otherwise stay at 0.
    EXPECT_EQ(scene->elementStates().at(CapturedElementIdentifier::background()).opacity, 1);
}

TEST_F(SlideSceneTest, RunStepFiresOnceWhenTheSequenceReachesIt)
{
    int removed = 0;
    scene->runOnAllElements(
        SlideSceneAction::sequence({SlideSceneAction::fadeOut(0.3), SlideSceneAction::run([&] { ++removed; })}), t0);
    scene->advance(t0 + 0.15);
    EXPECT_EQ(removed, 0) << "the fade-out must be seen";
    EXPECT_NEAR(scene->opacities(t0 + 0.15).at(idAt(0)), 0.5, 1e-4);
    scene->advance(t0 + 0.31);
    // The sequence goes to every element, so the callback may run more than once in this one
    // advance. What counts is that the next advance adds no further call.
    EXPECT_GE(removed, 1);
    const int once = removed;
    scene->advance(t0 + 0.5);
    EXPECT_EQ(removed, once);
    EXPECT_TRUE(scene->isSettled());
    EXPECT_EQ(scene->elementStates().at(idAt(0)).opacity, 0);
}

TEST_F(SlideSceneTest, ReloadKeepsKnownElementsAndAddsNewOnes)
{
    scene->advance(t0 + 0.01);
    scene->start(idAt(1), SlideSceneAction::fadeIn(0.3), t0 + 0.01);
    scene->advance(t0 + 1);
    ASSERT_EQ(scene->elementStates().at(idAt(1)).opacity, 1);

    QList<SlideFragment> more = slide->fragments();
    more.append(SlideFragment(E::bullet(QStringLiteral("Four")), 4));
    slide->setFragments(more);
    const auto changed = SlideSnapshot::make(*slide, document.get());
    // The old fragments keep their ids and positions, so the first bullet is recognised and stays
    // at 1. The added one starts hidden, and the title and four bullets make five captured
    // elements.
    scene->prepareElements(changed, t0 + 2);
    EXPECT_EQ(scene->elementStates().at(idAt(1)).opacity, 1);
    EXPECT_EQ(scene->elementStates().at(idAt(4)).opacity, 0);
    EXPECT_EQ(scene->renderer().capturedFrames().size(), 5u);
}

TEST_F(SlideSceneTest, SameIdAtTwoPositionsIsTwoElements)
{
    SlideFragment first(E::title(QStringLiteral("Twice"), 1), 0);
    SlideFragment second = first;
    // The copy has the same id as the first fragment, so only the position tells them apart. Keyed
    // by id alone, the two would share one state and one captured image.
    second.index = 1;
    slide->setFragments({first, second});
    SlideScene twice(SlideSnapshot::make(*slide, document.get()), {}, t0);
    EXPECT_EQ(twice.elementStates().size(), 2u);
    EXPECT_EQ(twice.renderer().capturedFrames().size(), 2u);
}

TEST_F(SlideSceneTest, BackgroundImageAppearsWithTheFirstFrame)
{
    slide->backgroundImageFilename.setSilently(QStringLiteral("picture.png"));
    slide->backgroundMode.setSilently(SlideContentMode::fill);
    SlideScene withBackground(SlideSnapshot::make(*slide, document.get()), {}, t0);
    ASSERT_TRUE(withBackground.backgroundImage());
    // With a picture the background gets an action of its own at the start, whereas in the
    // fixture's scene only the title has one.
    EXPECT_TRUE(withBackground.runningActions().contains(CapturedElementIdentifier::background()));
    withBackground.advance(t0 + 0.01);
    EXPECT_EQ(withBackground.opacities(t0 + 0.01).at(CapturedElementIdentifier::background()), 1);
}

TEST_F(SlideSceneTest, BulletsMidBuildMatchReference)
{
    scene->advance(t0 + 0.01);
    scene->start(idAt(1), SlideSceneAction::fadeIn(0.3), t0 + 1);
    // At t0 + 1.65 this fade is 0.15 s old and half done, while the first bullet's is 0.65 s old
    // and over.
    scene->start(idAt(2), SlideSceneAction::fadeIn(0.3), t0 + 1.5);
    // First bullet settled, second half-way, third still hidden.
    const QImage frame = draw(t0 + 1.65);
    // The frame is transparent wherever nothing is drawn. Laid over a fixed opaque colour, the
    // half-faded bullet becomes a definite mix of colours that can be compared with the stored
    // picture.
    QImage ground(frame.size(), QImage::Format_ARGB32_Premultiplied);
    ground.fill(QColor(90, 110, 130));
    QPainter painter(&ground);
    painter.drawImage(0, 0, frame);
    painter.end();
    expectMatchesGolden(ground, QStringLiteral("bullets-mid-build"));
}

} // namespace
} // namespace vantle
