#include "app/render/ProgramFrameClock.h"

#include "SceneTestSupport.h"
#include "app/render/NewestFrameSink.h"
#include "app/render/QueuedFrameThumbnails.h"
#include "app/render/SceneRenderer.h"
#include "app/shell/Presentable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace vantle;
using vantle::test::onRenderQueue;

namespace {

class DrawingOffSource : public Presentable {
public:
    QString presentationIdentifier() const override { return QStringLiteral("no pencil"); }
    bool disablesPencilLayer() const override { return true; }
};

struct ClockFixture : ::testing::Test {
    test::ManualClock sceneClock;
    std::shared_ptr<std::vector<test::RecordingDrawer::Frame>> drawn;
    std::unique_ptr<SceneRenderer> renderer;
    NewestFrameSink sink;
    MediaTime hostNow{90000 * 500, ProgramFrameClock::timescale, MediaTime::Valid, 0};
    int rendered = 0;
    std::unique_ptr<ProgramFrameClock> clock;

    void SetUp() override
    {
        auto drawer = std::make_unique<test::RecordingDrawer>();
        drawn = drawer->frames;
        renderer = std::make_unique<SceneRenderer>(std::move(drawer), sceneClock.function());
        makeClock({});
    }
    void makeClock(ProgramFrameClock::Sources sources)
    {
        sources.frameRendered = [this] { ++rendered; };
        clock = std::make_unique<ProgramFrameClock>(*renderer, sink, std::move(sources), [this] { return hostNow; });
    }
    void TearDown() override
    {
        clock.reset();
        renderer.reset();
    }
    void tick() { onRenderQueue([&] { clock->tick(); }); }
};

} // namespace

TEST_F(ClockFixture, TicksFollowTheNominalTimelineWhateverTheirLateness)
{
    tick();
    hostNow.value += 90000;   // the host clock jumps a whole second: the timeline does not
    for (int n = 1; n <= 4; ++n)
        tick();
    onRenderQueue([&] {
        const MediaTime t = *clock->clockTime();
        EXPECT_EQ(t.timescale, 90000);
        EXPECT_EQ(t.value, 90000 * 500 + 4 * 3000);   // t0 + 4/30 s exactly
        EXPECT_EQ(clock->ticks(), 5);
    });
    auto frame = sink.newestFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->presentationTime(), (MediaTime{90000 * 500 + 4 * 3000, 90000, MediaTime::Valid, 0}));
}

TEST_F(ClockFixture, UnwatchedTicksAdvanceTheClockButRenderNothing)
{
    sink.setActiveStreamsCount(0);
    tick();
    tick();
    onRenderQueue([&] {
        EXPECT_EQ(clock->ticks(), 2);
        EXPECT_EQ(clock->framesRendered(), 0);
        EXPECT_EQ(clock->clockTime()->value, 90000 * 500 + 3000);
    });
    EXPECT_EQ(rendered, 0);
    EXPECT_EQ(sink.enqueuedCount(), 0);
    EXPECT_TRUE(drawn->empty());

    sink.setActiveStreamsCount(2);
    tick();
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(sink.enqueuedCount(), 1);
}

// Keeps every frame handed over and whether it came as a repeat.
class KeepingSink : public ProgramFrameSink {
public:
    struct Sent {
        PixelBufferRef frame;
        MediaTime time;
        bool repeated;
    };
    int activeStreamsCount() const override { return 1; }
    bool takesRepeats() const override { return repeats; }
    void enqueue(PixelBufferRef frame) override { sent.push_back({frame, frame->presentationTime(), false}); }
    void enqueueRepeated(PixelBufferRef frame) override { sent.push_back({frame, frame->presentationTime(), true}); }
    PixelBuffer::Storage frameStorage() const override { return storage; }
    bool repeats = true;
    PixelBuffer::Storage storage = PixelBuffer::Storage::Memory;
    std::vector<Sent> sent;   // render queue
};

TEST_F(ClockFixture, ATickWithNothingNewHandsTheLastPictureOverAgain)
{
    // A sink that takes repeats gets a frame of its own every tick; one that shows the
    // picture only gets the composed ones.
    for (const bool repeats : {true, false}) {
        SCOPED_TRACE(repeats ? "takes repeats" : "takes no repeats");
        clock.reset();
        KeepingSink keeping;
        keeping.repeats = repeats;
        auto recording = std::make_unique<test::RecordingDrawer>();
        auto drawn = recording->frames;
        renderer = std::make_unique<SceneRenderer>(std::move(recording), sceneClock.function());
        PixelBufferRef camera = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
        ProgramFrameClock::Sources sources;
        sources.cameraFrame = [&] { return camera; };
        clock = std::make_unique<ProgramFrameClock>(*renderer, keeping, std::move(sources), [this] { return hostNow; });
        for (int n = 0; n < 3; ++n)
            tick();
        EXPECT_EQ(drawn->size(), 1u);
        onRenderQueue([&] {
            EXPECT_EQ(clock->framesRendered(), 1);
            camera = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});   // the camera's next frame
        });
        tick();
        EXPECT_EQ(drawn->size(), 2u);
        onRenderQueue([&] {
            std::vector<int> ticks;   // of the frames sent
            for (int n = 0; n < 4; ++n)
                if (repeats || n == 0 || n == 3) ticks.push_back(n);
            ASSERT_EQ(keeping.sent.size(), ticks.size());
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                const int n = ticks[i];
                EXPECT_EQ(keeping.sent[i].repeated, n == 1 || n == 2) << n;
                // Stamped with its own tick's time, in a frame of its own.
                EXPECT_EQ(keeping.sent[i].time.value, 90000 * 500 + int64_t(n) * 3000) << n;
                if (i > 0) {
                    EXPECT_NE(keeping.sent[i].frame, keeping.sent[i - 1].frame) << n;
                }
            }
            keeping.sent.clear();
        });
        clock.reset();
    }
}

TEST_F(ClockFixture, TheSinkGetsTheDrawnFrameItselfInItsStorageUntouchedWhileItHoldsIt)
{
    // No copy: each composed frame is the one the renderer drew, in the storage the sink
    // asks for, and no later tick draws into a frame the sink still holds.
    for (const auto storage : {PixelBuffer::Storage::Memory, PixelBuffer::Storage::SharedMemory}) {
        SCOPED_TRACE(storage == PixelBuffer::Storage::Memory ? "memory" : "shared memory");
        clock.reset();
        KeepingSink keeping;
        keeping.storage = storage;
        auto recording = std::make_unique<test::RecordingDrawer>();
        auto drawnInto = recording->frames;
        renderer = std::make_unique<SceneRenderer>(std::move(recording), sceneClock.function());
        PixelBufferRef camera;
        ProgramFrameClock::Sources sources;
        sources.cameraFrame = [&] { return camera = PixelBuffer::create({PixelFormat::BGRA, 64, 36}); };
        clock = std::make_unique<ProgramFrameClock>(*renderer, keeping, std::move(sources), [this] { return hostNow; });
        for (int n = 0; n < 5; ++n)
            tick();
        onRenderQueue([&] {
            ASSERT_EQ(keeping.sent.size(), 5u);
            ASSERT_EQ(drawnInto->size(), 5u);
            std::set<const PixelBuffer*> distinct;
            for (std::size_t i = 0; i < keeping.sent.size(); ++i) {
                EXPECT_FALSE(keeping.sent[i].repeated) << i;
                EXPECT_EQ(keeping.sent[i].frame.get(), (*drawnInto)[i].target) << i;
                EXPECT_EQ(keeping.sent[i].frame->storage(), storage) << i;
                EXPECT_EQ(keeping.sent[i].time.value, 90000 * 500 + int64_t(i) * 3000) << i;
                distinct.insert(keeping.sent[i].frame.get());
            }
            EXPECT_EQ(distinct.size(), keeping.sent.size());
            keeping.sent.clear();
        });
        clock.reset();
    }
}

TEST_F(ClockFixture, FramesOfAnotherGeometryGetAPoolOfTheirOwn)
{
    struct Case {
        PixelGeometry geometry;
        std::uint32_t colour;
    } cases[] = {
        {{PixelFormat::BGRA, 1920, 1080}, 0xff112233},
        {{PixelFormat::BGRA, 3840, 2160}, 0xff445566},   // larger: a pool sized for 1080p would overflow
        {{PixelFormat::BGRA, 64, 48}, 0xff778899},
        {{PixelFormat::NV12, 64, 48}, 0},
    };
    onRenderQueue([&] {
        for (const auto& c : cases) {
            auto frame = PixelBuffer::create(c.geometry);
            ASSERT_TRUE(frame);
            frame->fill(c.colour);
            auto copy = clock->copyToPoolBuffer(*frame);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->geometry(), c.geometry);
            EXPECT_NE(copy, frame);
            if (c.geometry.format == PixelFormat::BGRA) {
                EXPECT_EQ(copy->toImage().pixel(c.geometry.width - 1, c.geometry.height - 1), c.colour);
            }
        }
    });
}

TEST_F(ClockFixture, APresentedItemWithoutDrawingHidesThePencilLayer)
{
    auto item = std::make_shared<DrawingOffSource>();
    ProgramFrameClock::Sources sources;
    sources.presentedItem = [item] { return std::static_pointer_cast<Presentable>(item); };
    sources.drawingFrame = [] { return PixelBuffer::create({PixelFormat::BGRA, 16, 16}); };
    makeClock(sources);
    tick();
    onRenderQueue([&] { EXPECT_TRUE(renderer->layerStore(SceneLayerStore::pencil)->node()->hidden); });

    sources.presentedItem = nullptr;
    makeClock(sources);
    tick();
    onRenderQueue([&] { EXPECT_FALSE(renderer->layerStore(SceneLayerStore::pencil)->node()->hidden); });
}

TEST_F(ClockFixture, DebuggingSendsStampedCopies)
{
    ProgramFrameClock::Sources sources;
    sources.stampsFrames = [] { return true; };
    makeClock(sources);
    tick();
    auto sent = sink.newestFrame();
    ASSERT_TRUE(sent);
    EXPECT_NE(sent, renderer->outputPixelBuffer());
    EXPECT_EQ(sent->presentationTime(), hostNow);
    // The stamp is drawn near the bottom-left corner of an otherwise clear frame.
    const QImage image = sent->toImage();
    bool stamped = false;
    for (int y = image.height() - 120; y < image.height() && !stamped; ++y)
        for (int x = 0; x < 200 && !stamped; ++x)
            stamped = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(stamped);
}

TEST_F(ClockFixture, TheTimerTicksOnTheRenderQueue)
{
    std::mutex mutex;
    std::condition_variable ticked;
    int ticks = 0;
    ProgramFrameClock::Sources sources;
    sources.cameraFrame = [&]() -> PixelBufferRef {
        assertOnRenderQueue();
        std::lock_guard lock(mutex);
        ++ticks;
        ticked.notify_all();
        return nullptr;
    };
    makeClock(sources);
    clock->start();
    {
        std::unique_lock lock(mutex);
        // A bound on a broken clock, not a timing assertion.
        EXPECT_TRUE(ticked.wait_for(lock, std::chrono::seconds(10), [&] { return ticks >= 3; }));
    }
    clock->cancel();
    EXPECT_FALSE(clock->isRunning());
}

TEST_F(ClockFixture, TheFirstFrameIsDrawnBeforeTheFirstTick)
{
    // What a first frame sets up is done before the timer starts: the first tick finds the
    // scene drawn once already, and nothing of that drawing went to the sink.
    struct Seen {
        int64_t ticks;
        std::size_t drawn;
        int enqueued;
    };
    std::mutex mutex;
    std::condition_variable called;
    std::vector<Seen> seen;
    ProgramFrameClock::Sources sources;
    sources.cameraFrame = [&]() -> PixelBufferRef {
        std::lock_guard lock(mutex);
        seen.push_back({clock->ticks(), drawn->size(), sink.enqueuedCount()});
        called.notify_all();
        return PixelBuffer::create({PixelFormat::BGRA, 64, 36});
    };
    makeClock(sources);
    clock->start();
    EXPECT_TRUE(clock->isRunning());
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(called.wait_for(lock, std::chrono::seconds(10), [&] { return seen.size() >= 2; }));
    }
    clock->cancel();
    std::lock_guard lock(mutex);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].ticks, 0);   // taken before any tick
    EXPECT_EQ(seen[0].drawn, 0u);
    EXPECT_EQ(seen[1].ticks, 1);   // the first tick
    EXPECT_EQ(seen[1].drawn, 1u);
    EXPECT_EQ(seen[1].enqueued, 0);
}

TEST_F(ClockFixture, StartAndCancelFromSeveralThreadsAtOnce)
{
    // The virtual camera's clients come and go on their own threads.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        makeClock({});
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready < 6) {
                }
                if (t % 2 == 0)
                    clock->start();
                else
                    clock->cancel();
                clock->isRunning();
                clock->missedTicks();
            });
        }
        for (auto& thread : threads)
            thread.join();
        // Once any cancel has returned the clock stays stopped, whatever start ran beside it.
        EXPECT_FALSE(clock->isRunning());
        clock->start();
        EXPECT_FALSE(clock->isRunning());
    }
}

TEST_F(ClockFixture, TheLayoutReachesTheRenderQueueInOrder)
{
    clock->setPresentationLayout(SceneLayout::aside3D);
    clock->setPresentationLayout(SceneLayout::contentWithPictureInPicture);
    onRenderQueue([&] { EXPECT_EQ(clock->presentationLayout(), SceneLayout::contentWithPictureInPicture); });
}

TEST_F(ClockFixture, AnOverlappingTickStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProgramFrameClock::Sources sources;
    ProgramFrameClock* self = nullptr;
    sources.cameraFrame = [&]() -> PixelBufferRef {
        self->tick();   // a tick entered while one runs
        return nullptr;
    };
    makeClock(sources);
    self = clock.get();
    EXPECT_DEATH(tick(), "Fatal error");
}

// The drawing app's reference picture is made only from a frame that had a camera frame,
// and gets that frame, the item presented, the layout and the time of the same tick.
TEST_F(ClockFixture, TheReferenceHookRunsOnlyForFramesWithACameraFrame)
{
    PixelBufferRef camera;
    const auto item = std::make_shared<DrawingOffSource>();
    std::vector<std::pair<PixelBufferRef, SceneLayout>> calls;
    std::vector<MediaTime> times;
    ProgramFrameClock::Sources sources;
    sources.cameraFrame = [&] { return camera; };
    sources.presentedItem = [&] { return item; };
    sources.cameraFrameRendered = [&](const PixelBufferRef& frame, const std::shared_ptr<Presentable>& presented,
                                      SceneLayout layout, MediaTime time) {
        EXPECT_EQ(presented, item);
        calls.emplace_back(frame, layout);
        times.push_back(time);
    };
    makeClock(std::move(sources));
    tick();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(rendered, 1);

    camera = PixelBuffer::create({PixelFormat::BGRA, 1280, 720});
    clock->setPresentationLayout(SceneLayout::aside3D);
    tick();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, camera);
    EXPECT_EQ(calls[0].second, SceneLayout::aside3D);
    EXPECT_EQ(rendered, 2);
    // The clock's time, not the host's: the second tick is one frame after the first.
    MediaTime second = hostNow;
    second.value += ProgramFrameClock::frameDuration;
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0], second);
}

// While debugging, each frame still waiting in the camera's queue shows as a thumbnail up
// the left edge of the composed frame; a repeat, whose picture the sink has, is not drawn into.
TEST_F(ClockFixture, QueuedCameraFramesShowAsThumbnailsInAComposedFrame)
{
    const auto filled = [](QRgb colour) {
        PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, 640, 360});
        frame->fill(colour);
        return frame;
    };
    std::vector<PixelBufferRef> queued{filled(0xffff0000), filled(0xff00ff00)};
    int asked = 0;
    ProgramFrameClock::Sources sources;
    sources.queuedCameraFrames = [&] {
        ++asked;
        return queued;
    };
    makeClock(std::move(sources));
    tick();
    PixelBufferRef sent = sink.newestFrame();
    ASSERT_TRUE(sent);
    const QImage picture = sent->toImage();
    const QRect first = QueuedFrameThumbnails::placement(0, {640, 360}, picture.height());
    const QRect second = QueuedFrameThumbnails::placement(1, {640, 360}, picture.height());
    EXPECT_EQ(first, QRect(10, picture.height() - 130 - 108, 192, 108));
    EXPECT_EQ(second.bottom() + 1, picture.height() - 330);
    EXPECT_EQ(picture.pixel(first.center()), 0xffff0000u);
    EXPECT_EQ(picture.pixel(second.center()), 0xff00ff00u);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 0) << "the rest stays as drawn";

    // Nothing new to compose: the repeat is the last picture, and no thumbnail is asked for.
    queued = {filled(0xff0000ff)};
    tick();
    EXPECT_EQ(asked, 1);
}
