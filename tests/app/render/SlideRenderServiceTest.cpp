/*
 * Drives a SlideRenderService with a hand-set clock and checks what reaches its sink, which build
 * steps it reports and which scenes its compositor holds. A fixture test sets `now`, calls the
 * service and then waits for the slide queue, since commands start at the time the clock shows
 * when they are applied there. Finished frames go on to the render queue, where the sink keeps the
 * latest one for the test thread. Fades can therefore be checked by plain arithmetic, while
 * spinUntil covers work that finishes in its own time. The full-screen image rule and the death
 * test at the end need no fixture.
 */
#include "app/render/SlideRenderService.h"

#include "SlideTestSupport.h"
#include "app/render/RenderQueue.h"
#include "app/render/SlideQueue.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace vantle {
namespace {

using namespace vantle::test;

// The highest alpha of a frame, sampled.
int strongestAlpha(const PixelBuffer& frame)
{
    // Reads every fourth pixel in both directions, so a 1920 by 1080 frame takes 480 times 270
    // reads. Something thinner than four pixels can fall between the samples. A fully transparent
    // frame gives 0.
    const QImage image = frame.toImage();
    int strongest = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    return strongest;
}

class SlideRenderServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is read through an atomic because the service asks for the time from queue
        // work while the test thread moves it.
        service = std::make_unique<SlideRenderService>([this] { return now.load(); });
        service->setSlideLayerSink([this](PixelBufferRef frame, bool visible) {
            std::lock_guard lock(mutex);
            // Once true this stays true, so a single frame delivered on the wrong queue is still
            // known after later ones arrive correctly.
            offQueue = offQueue || !isOnRenderQueue();
            last = std::move(frame);
            lastVisible = visible;
            ++frames;
        });
        document = makeDocument();
    }
    void TearDown() override
    {
        // The order matters. The service goes first, then the empty syncs wait on the queues in
        // the direction frames travel, as slide queue work can still hand a frame to the render
        // queue. The sink writes to this fixture, so a frame delivered later would touch destroyed
        // members.
        service.reset();
        slideQueue().sync([] {});
        renderQueue().sync([] {});
    }

    // Waits for a frame drawn after `time` was set.
    struct Seen {
        PixelBufferRef frame;
        bool visible = false;
    };
    Seen frameAt(double time)
    {
        now = time;
        int before;
        {
            // The count is taken before the forced draw, so the check further down shows that at
            // least one frame was delivered after this point and `last` is not merely left over.
            std::lock_guard lock(mutex);
            before = frames;
        }
        // Nudges the compositor so a settled slide draws again for this time.
        slideQueue().sync([this] { service->compositor()->renderFrame(now); });
        renderQueue().sync([] {});   // where the frame is handed on to
        std::lock_guard lock(mutex);
        // Has to be the non-fatal form, since gtest's ASSERT macros only compile in functions that
        // return void. On failure the caller still gets the older frame, or a null one if none
        // ever came.
        EXPECT_GT(frames, before);
        return {last, lastVisible};
    }
    // Runs the check on the slide queue and blocks until it is done, so it sees the scenes between
    // two pieces of queue work and may capture locals by reference. A failing ASSERT inside leaves
    // only the check itself, and the test carries on after it.
    template <typename Check>
    void inCompositor(Check check)
    {
        slideQueue().sync([&] { check(*service->compositor()); });
    }

    // Seconds on an invented clock that moves only when a test sets it. Fades are measured against
    // it, so a test can stop in the middle of one for as long as it likes.
    std::atomic<double> now{100};
    std::unique_ptr<SlideRenderService> service;
    std::shared_ptr<TarquelleDoc> document;
    // Guards the four fields below, which the sink writes on the render queue and the tests read
    // on their own thread.
    std::mutex mutex;
    PixelBufferRef last;
    bool lastVisible = false;
    int frames = 0;
    bool offQueue = false;
};

TEST_F(SlideRenderServiceTest, PresentedSlideReachesTheSinkOnTheRenderQueue)
{
    service->present(makeSlide(SlideLayout::left, {E::title(QStringLiteral("Live"), 1)}), document, false);
    EXPECT_TRUE(service->hasSlide());
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard lock(mutex);
        return frames > 0;
    }));
    // The title's fade lasts 0 s, so 0.01 s after the start at 100 it is already opaque and the
    // strongest alpha is 255.
    const Seen seen = frameAt(100.01);
    ASSERT_TRUE(seen.frame);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.frame->width(), 1920);
    EXPECT_EQ(seen.frame->height(), 1080);
    EXPECT_EQ(seen.frame->format(), PixelFormat::BGRA);
    EXPECT_EQ(strongestAlpha(*seen.frame), 255);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(offQueue);
}

TEST_F(SlideRenderServiceTest, BuildStepsGoForwardAndBack)
{
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("T"), 1), E::bullet(QStringLiteral("A")),
                                                     E::bullet(QStringLiteral("B"))});
    EXPECT_FALSE(service->hasPendingAction(1)) << "no slide yet";
    service->present(slide, document, false);
    EXPECT_TRUE(service->hasPendingAction(1));
    EXPECT_FALSE(service->hasPendingAction(-1));
    // Both targets are noted before anything is played, because playing a step moves it from the
    // pending list to the completed one.
    const CapturedElementIdentifier first = service->actionsPending().front().target;
    const CapturedElementIdentifier second = service->actionsPending().back().target;

    service->performAction(1);
    // Waiting here pins the start of the fade to the present clock time. Were the clock moved
    // first, the fade could start late and the half-way value below would be off.
    slideQueue().sync([] {});
    EXPECT_TRUE(service->hasPendingAction(-1));
    ASSERT_EQ(service->actionsPending().size(), 1u);
    EXPECT_EQ(service->actionsCompleted().back().target, first);
    inCompositor([&](const SlideCompositor& c) {
        ASSERT_TRUE(c.currentScene());
        ASSERT_TRUE(c.currentScene()->runningActions().contains(first));
        EXPECT_NE(c.currentScene()->runningActions().at(first).action.get<SlideSceneAction::FadeIn>(), nullptr);
    });
    // Half-way through the 0.3 s fade: 0.15 / 0.3 = 0.5. The second bullet has no action yet and
    // stays at 0.
    now = now + 0.15;
    inCompositor([&](const SlideCompositor& c) {
        EXPECT_NEAR(c.currentScene()->opacities(now).at(first), 0.5, 1e-3);
        EXPECT_EQ(c.currentScene()->opacities(now).at(second), 0);
    });

    service->performAction(-1);
    slideQueue().sync([] {});
    EXPECT_FALSE(service->hasPendingAction(-1));
    ASSERT_EQ(service->actionsPending().size(), 2u);
    // The step taken back returns to the front of the pending list, not to its end, so going
    // forward again plays A before B.
    EXPECT_EQ(service->actionsPending().front().target, first);
    EXPECT_EQ(service->actionsPending().back().target, second);
    inCompositor([&](const SlideCompositor& c) {
        EXPECT_NE(c.currentScene()->runningActions().at(first).action.get<SlideSceneAction::FadeOut>(), nullptr);
    });
    now = now + 0.5;
    inCompositor([&](const SlideCompositor& c) { EXPECT_EQ(c.currentScene()->opacities(now).at(first), 0); });
}

TEST_F(SlideRenderServiceTest, ClearFadesOutAndEndsWithNoSlide)
{
    service->present(makeSlide(SlideLayout::left, {E::title(QStringLiteral("Going"), 1)}), document, false);
    // Leaves the clock at 100.1, which becomes the start of the fade-out once the slide queue
    // applies the clear.
    frameAt(100.1);
    service->clearSlides();
    slideQueue().sync([] {});   // commands take the clock's time when the slide queue applies them
    // The service stops counting the slide as shown straight away, while the compositor keeps its
    // scene until the fade is over. The two are checked apart for that reason.
    EXPECT_FALSE(service->hasSlide());
    EXPECT_FALSE(service->currentSlide.get());
    EXPECT_FALSE(service->hasPendingAction(1));

    // Still on screen, half faded, and still being redrawn by time.
    const Seen half = frameAt(100.25);
    EXPECT_TRUE(half.visible);
    // From 100.1 to 100.25 is 0.15 s of a 0.3 s fade, so half of 255 is left, about 128.
    EXPECT_NEAR(strongestAlpha(*half.frame), 128, 4);
    inCompositor([](const SlideCompositor& c) { EXPECT_TRUE(c.isAnimating()); });

    // Once the fade has ended the redraws take the scene away on their own.
    now = 100.5;
    // frameAt would not do here: its forced draw could finish the fade by itself and so hide a
    // compositor that had stopped redrawing.
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard lock(mutex);
        return !lastVisible;
    }));
    {
        std::lock_guard lock(mutex);
        // The last delivery still carries a frame, a fully transparent one, along with the flag
        // that nothing is visible.
        EXPECT_EQ(strongestAlpha(*last), 0);
    }
    inCompositor([](const SlideCompositor& c) {
        EXPECT_TRUE(c.scenes().empty());
        EXPECT_FALSE(c.isAnimating());
    });
}

TEST_F(SlideRenderServiceTest, TemporarySlideShowsAtOnceOverTheFadingLiveSlide)
{
    service->present(makeSlide(SlideLayout::left, {E::title(QStringLiteral("Live"), 1)}), document, false);
    frameAt(100.1);
    const auto temporary = service->makeEphemeralSlide(QStringLiteral("Be right back"), std::nullopt);
    EXPECT_EQ(temporary->layout.get(), SlideLayout::fullScreenEphemeral);
    service->present(temporary, nullptr, true);
    slideQueue().sync([] {});
    // A second request hands back the slide already made, even though it asks for another text.
    EXPECT_EQ(service->makeEphemeralSlide(QStringLiteral("Other"), std::nullopt), temporary);

    now = 100.15;
    // At 0.05 s after the change both scenes exist, the older one in front of the list and the
    // current one at its back. The temporary slide's elements are at 1 without a fade-in, while
    // those of the live slide have begun to drop. The background is left out, as neither slide was
    // given a picture.
    inCompositor([&](const SlideCompositor& c) {
        ASSERT_EQ(c.scenes().size(), 2u);
        const SlideScene* shown = c.currentScene();
        ASSERT_EQ(shown, c.scenes().back().get());
        for (const auto& [id, opacity] : shown->opacities(now))
            if (id.group != CapturedGroupKey::background) {
                EXPECT_EQ(opacity, 1) << id.debugName().toStdString();
            }
        const SlideScene* fading = c.scenes().front().get();
        for (const auto& [id, opacity] : fading->opacities(now))
            if (id.group != CapturedGroupKey::background) {
                EXPECT_LT(opacity, 1);
            }
    });
    now = 100.5;
    ASSERT_TRUE(spinUntil([&] {
        bool one = false;
        inCompositor([&](const SlideCompositor& c) { one = c.scenes().size() == 1; });
        return one;
    }));
    const Seen seen = frameAt(100.6);
    EXPECT_TRUE(seen.visible);
}

TEST_F(SlideRenderServiceTest, PresentingTheSameSlideAgainChangesNothing)
{
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("T"), 1), E::bullet(QStringLiteral("A"))});
    service->present(slide, document, false);
    service->performAction(1);
    // Presenting the same slide object again leaves the played step alone. Starting over would
    // empty the completed list or put a second scene beside the first.
    service->present(slide, document, false);
    EXPECT_EQ(service->actionsCompleted().size(), 1u);
    inCompositor([](const SlideCompositor& c) { EXPECT_EQ(c.scenes().size(), 1u); });

    // Nothing while nothing is shown; nothing after a clear means nothing again.
    service->present(nullptr, nullptr, false);
    EXPECT_FALSE(service->hasSlide());
    // The step played earlier went away with the slide, so there is nothing left to take back
    // either.
    EXPECT_FALSE(service->hasPendingAction(-1));
}

TEST_F(SlideRenderServiceTest, ChangedSlideIsShownCompleteAtOnce)
{
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("T"), 1), E::bullet(QStringLiteral("A"))});
    service->present(slide, document, false);
    QList<SlideFragment> more = slide->fragments();
    more.append(SlideFragment(E::bullet(QStringLiteral("B")), 2));
    slide->announceChange();
    slide->setFragments(more);
    // The service takes up the edit in its own time, so the test waits until both bullets, A and
    // B, are listed as pending.
    ASSERT_TRUE(spinUntil([&] { return service->actionsPending().size() == 2; }));
    now = now + 0.01;
    inCompositor([&](const SlideCompositor& c) {
        // Three captured elements: the title and two bullets. Visibility and step lists are
        // separate here, as both bullets are at full opacity while their steps still wait.
        ASSERT_EQ(c.currentScene()->renderer().capturedFrames().size(), 3u);
        for (const auto& [id, opacity] : c.currentScene()->opacities(now))
            if (id.group != CapturedGroupKey::background) {
                EXPECT_EQ(opacity, 1);
            }
    });
}

// The card derives its slide afresh on every edit of its text: every fragment gets a new
// id. The bullets' texts in order, as such a derivation gives them.
void editLikeTheCard(Slide& slide, const QStringList& bullets)
{
    QList<SlideFragment> fragments{SlideFragment(E::title(QStringLiteral("T"), 1), 0)};
    // The size of the list before each append is the new fragment's position. With the title at 0,
    // two bullets get 1 and 2.
    for (const QString& bullet : bullets) fragments.append(SlideFragment(E::bullet(bullet), int(fragments.size())));
    slide.announceChange();
    slide.setFragments(fragments);
}

// Steps are compared by their text, because an edit through editLikeTheCard gives every fragment a
// new id and the old targets no longer match.
QStringList descriptions(const auto& steps)
{
    QStringList texts;
    for (const SlideScene::Action& step : steps) texts.append(step.description);
    return texts;
}

// An edit while the bullets are being built keeps the steps already played: "previous"
// takes the last one back on the edited slide, and the steps follow the bullets as they
// are now, those of removed bullets gone and new bullets waiting.
TEST_F(SlideRenderServiceTest, AnEditMidBuildKeepsThePlayedStepsOnTheEditedSlide)
{
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("T"), 1), E::bullet(QStringLiteral("A")),
                                                     E::bullet(QStringLiteral("B")), E::bullet(QStringLiteral("C"))});
    service->present(slide, document, false);
    service->performAction(1);
    service->performAction(1);

    editLikeTheCard(*slide, {QStringLiteral("A"), QStringLiteral("B, corrected"), QStringLiteral("C")});
    ASSERT_TRUE(spinUntil([&] { return service->actionsCompleted().back().description == QStringLiteral("B, corrected"); }));
    EXPECT_EQ(descriptions(service->actionsCompleted()), QStringList({QStringLiteral("A"), QStringLiteral("B, corrected")}));
    EXPECT_EQ(descriptions(service->actionsPending()), QStringList({QStringLiteral("C")}));
    // Looks the fragments up at each call, so it gives the identifiers of the slide as edited. The
    // title holds position 0, which puts the corrected B at 2 and C at 3.
    const auto fragmentAt = [&](int position) { return SlideScene::identifier(slide->fragments()[position], position); };
    EXPECT_EQ(service->actionsCompleted().back().target, fragmentAt(2));
    EXPECT_EQ(service->actionsPending().front().target, fragmentAt(3));

    ASSERT_TRUE(service->hasPendingAction(-1)) << "previous would change the card";
    service->performAction(-1);
    slideQueue().sync([] {});
    EXPECT_EQ(descriptions(service->actionsPending()), QStringList({QStringLiteral("B, corrected"), QStringLiteral("C")}));
    now = now + 0.5;
    inCompositor([&](const SlideCompositor& c) {
        const auto opacities = c.currentScene()->opacities(now);
        EXPECT_EQ(opacities.at(fragmentAt(1)), 1) << "the other bullets stay as the edit showed them";
        EXPECT_EQ(opacities.at(fragmentAt(2)), 0) << "the step taken back hides its edited bullet";
    });

    // Each edit builds on the state the one before it left, with A played and the rest waiting.
    // Dropping C leaves B alone, and D and E then line up behind B. A stays completed throughout,
    // though its fragment is new each time.
    const struct {
        QStringList bullets;
        QStringList pending;
    } edits[] = {
        {{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("B")}},
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("E")},
         {QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("E")}},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.bullets.join(u',').toStdString());
        editLikeTheCard(*slide, edit.bullets);
        ASSERT_TRUE(spinUntil([&] { return descriptions(service->actionsPending()) == edit.pending; }))
            << descriptions(service->actionsPending()).join(u',').toStdString();
        EXPECT_EQ(descriptions(service->actionsCompleted()), QStringList({QStringLiteral("A")}));
    }
}

// A cleared slide that changes while it fades out fades on in its new version: the edit
// neither brings it back nor makes it count as presented.
TEST_F(SlideRenderServiceTest, AClearedSlideThatChangesGoesOnFadingOut)
{
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("Going"), 1)});
    service->present(slide, document, false);
    frameAt(100.1);
    service->clearSlides();
    slideQueue().sync([] {});

    now = 100.25;
    // A background picture makes presentsFullScreenImage true for a slide, so this edit would
    // switch on isPresentingFullScreenImage if the cleared slide still counted as presented.
    slide->backgroundImageFilename.set(QStringLiteral("picture.png"));
    editLikeTheCard(*slide, {QStringLiteral("Edited")});
    const CapturedElementIdentifier edited = SlideScene::identifier(slide->fragments()[1], 1);
    // The edited title has a new id, so finding it among the captured elements proves that the
    // fading scene was rebuilt. The clock stands at 100.25 meanwhile, so the fade cannot run out
    // during the wait.
    ASSERT_TRUE(spinUntil([&] {
        bool reloaded = false;
        inCompositor([&](const SlideCompositor& c) {
            reloaded = c.currentScene() && c.currentScene()->renderer().capturedFrames().contains(edited);
        });
        return reloaded;
    })) << "the fading scene did not take the edit";
    EXPECT_FALSE(service->hasSlide());
    EXPECT_FALSE(service->isPresentingFullScreenImage.get()) << "a cleared slide presents no picture";
    EXPECT_FALSE(service->hasPendingAction(1));
    inCompositor([&](const SlideCompositor& c) {
        // The background is included this time. The new title and the new picture join the fade
        // where it stands, (100.25 - 100.1) / 0.3 = 0.5, and do not begin again at full opacity.
        for (const auto& [id, opacity] : c.currentScene()->opacities(now)) EXPECT_NEAR(opacity, 0.5, 1e-3) << id.debugName().toStdString();
    });

    now = 100.5;
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard lock(mutex);
        return !lastVisible;
    })) << "the edited scene stayed on screen";
    inCompositor([](const SlideCompositor& c) { EXPECT_TRUE(c.scenes().empty()); });
}

TEST(SlideRenderServiceRuleTest, FullScreenImageRule)
{
    struct Case {
        const char* name;
        SlideLayout layout;
        std::optional<QString> background;
        std::optional<QString> image;
        std::optional<QUrl> media;
        bool fullScreen;
    };
    // A background image is enough on the left layout, and media is enough on the full-screen one.
    // The full-screen layout by itself does not count, nor does a content image on the left
    // layout.
    const Case cases[] = {
        {"background image only", SlideLayout::left, QStringLiteral("b.png"), std::nullopt, std::nullopt, true},
        {"full-screen with media", SlideLayout::fullScreenEphemeral, std::nullopt, std::nullopt,
         QUrl(QStringLiteral("file:///tmp/a.png")), true},
        {"full-screen without media", SlideLayout::fullScreenEphemeral, std::nullopt, std::nullopt, std::nullopt, false},
        {"content image only", SlideLayout::left, std::nullopt, QStringLiteral("c.png"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        Slide slide(std::nullopt, c.image, c.layout);
        slide.backgroundImageFilename.setSilently(c.background);
        slide.absoluteMediaURL.setSilently(c.media);
        EXPECT_EQ(SlideRenderService::presentsFullScreenImage(slide), c.fullScreen) << c.name;
    }
}

TEST(SlideCompositorDeathTest, DrawingOffTheSlideQueueStopsTheProcess)
{
    // The threadsafe style starts the test binary afresh for the dying statement. A bare fork
    // would copy only the calling thread, without any queue threads that are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Not even on the render queue, which only takes the finished frames.
    EXPECT_DEATH(
        {
            std::shared_ptr<SlideCompositor> compositor;
            slideQueue().sync([&] { compositor = std::make_shared<SlideCompositor>(); });
            renderQueue().sync([&] { compositor->renderFrame(0); });
        },
        "");
}

} // namespace
} // namespace vantle
