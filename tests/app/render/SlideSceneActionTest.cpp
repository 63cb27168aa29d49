/*
 * Checks SlideSceneAction as a plain value, with no scene or clock involved. Tables build an
 * action and ask for its duration or its opacity at a time counted in seconds from its own start.
 * The other tests reverse actions and ask at which offsets the run steps of a sequence are
 * reached.
 */
#include "app/render/SlideSceneAction.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using A = SlideSceneAction;

TEST(SlideSceneActionTest, Durations)
{
    struct Case {
        const char* name;
        A action;
        double duration;
    };
    // Durations add up through nested sequences, (0.2 + 0.2) + 0.1 = 0.5, while run and show-now
    // steps add nothing.
    const Case cases[] = {
        {"fade-out then run", A::sequence({A::fadeOut(0.3), A::run([] {})}), 0.3},
        {"empty sequence", A::sequence({}), 0},
        {"nested", A::sequence({A::sequence({A::fadeIn(0.2), A::fadeIn(0.2)}), A::fadeOut(0.1)}), 0.5},
        {"show now", A::showNow(), 0},
        {"run", A::run([] {}), 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.action.duration(), c.duration, 1e-12) << c.name;
}

TEST(SlideSceneActionTest, OpacityOverTime)
{
    struct Case {
        const char* name;
        A action;
        double t;
        float opacity;
    };
    const A inOut = A::sequence({A::fadeIn(1), A::fadeOut(1)});
    // In `inOut`, time 1 still belongs to the fade-in and gives 1, while 1.5 is half a second into
    // the fade-out and gives 0.5. A run step counts as opacity 0, so a fade-out followed by one
    // stays hidden.
    const Case cases[] = {
        {"fade in middle", A::fadeIn(0.3), 0.15, 0.5f},
        {"fade in end", A::fadeIn(0.3), 0.3, 1},
        {"fade in after", A::fadeIn(0.3), 1, 1},
        {"instant fade in at start", A::fadeIn(0), 0, 1},
        {"instant fade in later", A::fadeIn(0), 2, 1},
        {"fade out start", A::fadeOut(0.3), 0, 1},
        {"fade out middle", A::fadeOut(0.3), 0.15, 0.5f},
        {"fade out after", A::fadeOut(0.3), 0.6, 0},
        {"instant fade out", A::fadeOut(0), 0, 0},
        {"instant fade out later", A::fadeOut(0), 1, 0},
        {"show now", A::showNow(), 0, 1},
        {"run", A::run([] {}), 0, 0},
        {"sequence first step", inOut, 0.5, 0.5f},
        {"sequence boundary belongs to first step", inOut, 1, 1},
        {"sequence second step", inOut, 1.5, 0.5f},
        {"beyond sequence", inOut, 2.5, 0},
        {"clear sequence after its fade", A::sequence({A::fadeOut(0.3), A::run([] {})}), 0.31, 0},
        {"empty sequence", A::sequence({}), 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.action.opacity(c.t), c.opacity, 1e-6) << c.name;
}

TEST(SlideSceneActionTest, ReversalSwapsFadesAndReversesSequences)
{
    // Each fade turns into its opposite but keeps its own duration, and the order is turned round.
    // The 2 s fade-out thus becomes a 2 s fade-in at the front.
    const A reversed = A::sequence({A::fadeIn(1), A::showNow(), A::fadeOut(2)}).reversed();
    const auto* steps = reversed.get<A::Sequence>();
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->steps.size(), 3u);
    ASSERT_NE(steps->steps[0].get<A::FadeIn>(), nullptr);
    EXPECT_EQ(steps->steps[0].get<A::FadeIn>()->duration, 2);
    EXPECT_NE(steps->steps[1].get<A::ShowNow>(), nullptr);
    ASSERT_NE(steps->steps[2].get<A::FadeOut>(), nullptr);
    EXPECT_EQ(steps->steps[2].get<A::FadeOut>()->duration, 1);

    // A run step has no opposite, so its reverse is a run step with the same callback. Reversing
    // does not call it.
    int calls = 0;
    const A run = A::run([&] { ++calls; });
    const A back = run.reversed();
    ASSERT_TRUE(back.isRun());
    back.get<A::Run>()->action();
    EXPECT_EQ(calls, 1);
}

TEST(SlideSceneActionTest, RunStepsAreReachedAfterTheStepsBeforeThem)
{
    const A clear = A::sequence({A::fadeOut(0.3), A::run([] {}), A::fadeIn(0.2), A::run([] {})});
    const auto runs = clear.runSteps();
    ASSERT_EQ(runs.size(), 2u);
    // Each entry pairs a start offset with its step: 0.3 after the fade-out, then 0.3 + 0.2 = 0.5.
    EXPECT_NEAR(runs[0].first, 0.3, 1e-12);
    EXPECT_NEAR(runs[1].first, 0.5, 1e-12);
    EXPECT_TRUE(A::fadeIn(1).runSteps().empty());
}

} // namespace
} // namespace vantle
