/*
 * Checks the shared AppState: the content transform and its reset, the statistics buffers, and the
 * recorder obtained through an installable factory. The tests act on one instance that outlives
 * them, so the fixture sets the recorder and its factory back to null afterwards. Several effects
 * are queued rather than immediate; spinEvents lets them run, and the expectations on either side
 * of that call tell the two kinds apart.
 */
#include "tests/app/shell/PresentationFixture.h"

#include "app/shell/AppState.h"
#include "app/shell/Recorder.h"
#include "app/shell/RingBuffer.h"

using namespace vantle;
using namespace vantle::test;

namespace {

struct FakeRecorder : Recorder {
    // The counter is held by reference and written again by the destructor, so it has to outlive
    // the recorder.
    explicit FakeRecorder(int& alive) : alive(alive) { ++alive; }
    ~FakeRecorder() override { --alive; }
    void startRecording(std::function<void()> completion) override
    {
        ++starts;
        // Kept instead of called, so that the test decides when the start is answered.
        reply = std::move(completion);
    }
    void stopRecording() override {}
    void appendCardLog(const Card&) override {}

    int& alive;
    int starts = 0;
    std::function<void()> reply;
};

class AppStateTest : public PresentationFixture {
protected:
    void TearDown() override
    {
        AppState::setRecorderFactory(nullptr);
        // AppState would otherwise keep a FakeRecorder whose counter is a member of this fixture,
        // and releasing it later would write to a dead object.
        AppState::shared().recorder = nullptr;
        PresentationFixture::TearDown();
    }
    static AppState& state() { return AppState::shared(); }
    QObject watcher;
    int alive = 0;   // recorders not yet released; they outlive the test body
};

TEST_F(AppStateTest, TheTransformIsCopiedLaterIntoACurrentCardThatSharesASource)
{
    const auto document = makeDocument(1);
    const auto card = cardAt(document, 0);
    presentation().latestDoc = document;
    document->script()->selectCard(card->id());
    const auto zoom = AffineTransform::scale(1.5, 1.5);

    state().setSharedContentTransform(zoom);
    spinEvents();
    EXPECT_EQ(state().sharedContentTransform(), zoom);
    EXPECT_FALSE(card->transform.get());   // no shared source: the card keeps its own

    card->sharedSourceName = QStringLiteral("Display 1");
    const auto pan = AffineTransform::translation(40, -20);
    // The same call as before now reaches the card, because the card names a shared source. The
    // copy is queued, so the card still has no transform until the events are spun.
    state().setSharedContentTransform(pan);
    EXPECT_FALSE(card->transform.get());   // in a task of its own
    spinEvents();
    EXPECT_EQ(card->transform.get(), pan);
}

TEST_F(AppStateTest, ResetTakesTheHostsStoredTransformElseTheIdentity)
{
    const auto stored = AffineTransform::scale(2, 2);
    FakeHost host(events, QStringLiteral("capture"));
    struct Case {
        bool withHost;
        std::shared_ptr<Presentable> item;
        AffineTransform expected;
    };
    const Case cases[] = {
        {false, nullptr, AffineTransform::identity()},
        {true, nullptr, AffineTransform::identity()},
        {true, std::make_shared<FakePresentable>(QStringLiteral("plain")), AffineTransform::identity()},
        {true, std::make_shared<FakePresentable>(QStringLiteral("zoomed"), std::nullopt, stored), stored},
    };
    int published = 0;
    QObject listening;   // ends before the locals it reaches
    state().sinkSharedContentTransform(&listening, [&](const AffineTransform&) { ++published; });
    for (const auto& c : cases) {
        state().setSharedContentTransform(AffineTransform::translation(5, 5));
        host.item = c.item;
        presentation().setCurrentPresentingHost(c.withHost ? &host : nullptr);
        state().resetSharedContentTransform();
        EXPECT_EQ(state().sharedContentTransform(), c.expected) << c.withHost << " " << bool(c.item);
    }
    // Four cases publish twice, once for the set and once for the reset, which makes 8.
    // Subscribing publishes nothing here, or the count would be 9.
    EXPECT_EQ(published, 8);
    // The host is a local whose address the presentation holds, so it is taken out before the test
    // returns.
    presentation().setCurrentPresentingHost(nullptr);
}

TEST_F(AppStateTest, RingBufferDropsTheOldestOnceFull)
{
    RingBuffer<int> buffer(150);
    EXPECT_FALSE(buffer.last());
    for (int i = 1; i <= 151; ++i) EXPECT_TRUE(buffer.append(i));
    // With 150 places and the values 1 to 151, the last append pushes out 1 and leaves 2 at the
    // front. The write count goes on to 151, since it counts appends and not the values kept.
    EXPECT_EQ(buffer.array.size(), 150u);
    EXPECT_EQ(buffer.array.front(), 2);
    EXPECT_EQ(buffer.last(), 151);
    EXPECT_EQ(buffer.writeCount, 151u);

    for (const auto* stats : {&state().captureCameraStats, &state().virtualCameraStats, &state().iPadEncoderStats}) {
        EXPECT_EQ(stats->samples.capacity, 150u);
        EXPECT_EQ(stats->frameIntervals.capacity, 150u);
        EXPECT_EQ(stats->latenesses.capacity, 150u);
        EXPECT_EQ(stats->totalFrames, 0);
        const double earlier = stats->clock();
        EXPECT_LE(earlier, stats->clock());   // the host clock is monotonic
    }
}

TEST_F(AppStateTest, AMadeRecorderIsPublishedStartedAndReplacesTheLastOne)
{
    // Keeps the answers to the factory requests, so the test can deliver the recorders by hand,
    // one at a time.
    std::vector<std::function<void(std::shared_ptr<Recorder>)>> requests;
    AppState::setRecorderFactory([&](std::function<void(std::shared_ptr<Recorder>)> made) { requests.push_back(made); });

    state().makeRecorder();
    state().makeRecorder();
    ASSERT_EQ(requests.size(), 2u);
    requests[0](std::make_shared<FakeRecorder>(alive));
    spinEvents();
    auto first = std::dynamic_pointer_cast<FakeRecorder>(state().recorder.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->starts, 1);
    const std::weak_ptr<FakeRecorder> firstWatch = first;

    int changes = 0;
    QObject listening;   // ends before the locals it reaches
    QObject::connect(&state(), &AppState::changed, &listening, [&] { ++changes; });
    first->reply();   // the recording service answered
    EXPECT_EQ(changes, 1);
    // The test's own strong reference has to go, or the first recorder could not expire when the
    // second takes its place.
    first.reset();

    requests[1](std::make_shared<FakeRecorder>(alive));
    spinEvents();
    EXPECT_TRUE(state().recorder.get());
    EXPECT_TRUE(firstWatch.expired());
    // The count went to 1, then to 2 with the second recorder, and back to 1 when the first was
    // released.
    EXPECT_EQ(alive, 1);
}

} // namespace
