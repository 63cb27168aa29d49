// The program feed: which source it sends, to which device, and when sending starts and
// stops; the render queue's call reads a snapshot of main-thread state.
#include "app/output/ProgramFeedState.h"
#include "app/render/RenderQueue.h"
#include "app/shell/ScreenCaptureState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace vantle {
namespace {

// Drives a real feed state with fake devices, fake window streams, a fixed clock and a settable
// program frame. Tests change observable properties on the main thread, then either push one frame
// through the render queue or let pending window starts finish. The devices record what they were
// asked to start and encode, and the streams count how many were made and stopped. Stored settings
// live in a temporary file, so a test can write them first and create the state afterwards.
class FakeScreenCapture : public ScreenCaptureState {
public:
    FakeScreenCapture() = default;
};

// Encoding is called on the render queue while tests look on from the main thread, hence the
// atomics and the mutex around the recorded frames.
class FakeDevice : public ProgramFeedDevice {
public:
    explicit FakeDevice(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    bool isApproved() const override { return approved.load(); }
    bool isSendingProgramFeed() const override { return sending_.load(); }
    void startProgramFeed() override
    {
        // Counts calls, not changes of state, so starting a device that already sends would show
        // up as 2.
        starts.fetch_add(1);
        sending_.store(true);
    }
    void stopProgramFeed() override { sending_.store(false); }
    bool hasEncoder() const override { return sending_.load(); }
    // One thirtieth of a second; the feed is expected to pass it on as the duration of each frame.
    MediaTime programFeedFrameRate() const override { return MediaTime{1, 30, MediaTime::Valid, 0}; }
    void encode(PixelBufferRef frame, MediaTime pts, MediaTime duration) override
    {
        // Keeps the three lists in step: entry n of each belongs to the same frame.
        std::lock_guard lock(mutex);
        frames.push_back(std::move(frame));
        times.push_back(pts);
        durations.push_back(duration);
    }

    std::atomic<int> starts{0};
    std::atomic<bool> approved{true};
    std::mutex mutex;
    std::vector<PixelBufferRef> frames;
    std::vector<MediaTime> times;
    std::vector<MediaTime> durations;

private:
    QString name_;
    std::atomic<bool> sending_{false};
};

// A window stream that records whether its capture was ended.
struct FakeStreams {
    // Counts successful starts only, since a failing factory call returns before reaching it.
    std::atomic<int> made{0};
    std::atomic<int> stopped{0};
    bool fail = false;
    PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, 8, 8});

    // The factory and the stop callbacks it hands out keep a pointer to this object, so it must
    // outlive the windows made from it.
    ProgramFeedState::WindowStreamFactory factory()
    {
        return [this](const ShareableWindow& window, QString* error) -> std::shared_ptr<ProgramFeedWindow> {
            if (fail) {
                *error = QStringLiteral("no capture");
                return nullptr;
            }
            made.fetch_add(1);
            return std::make_shared<ProgramFeedWindow>(ProgramFeedState::displayName(window), nullptr,
                                                       [this] { stopped.fetch_add(1); });
        };
    }
};

// A null app name leaves the window without an owner. Otherwise the second field of the owner is
// the lower-cased name, so "Safari" gives "safari".
ShareableWindow window(quint64 id, const QString& app, const QString& title)
{
    ShareableWindow w;
    w.windowId = id;
    w.title = title;
    if (!app.isNull()) w.owningApplication = ShareableWindow::Application{app, app.toLower()};
    return w;
}

class ProgramFeedStateTest : public ::testing::Test {
protected:
    // Each call builds a new state over the same store, so it reads whatever was stored before.
    // The fakes are attached after construction and so cannot take part in anything the
    // constructor does.
    std::unique_ptr<ProgramFeedState> make()
    {
        auto state = std::make_unique<ProgramFeedState>(store_, screen_);
        state->setWindowStreamFactory(streams_.factory());
        state->setProgramFrame([this] { return programFrame_; });
        state->setHostClock([] { return MediaTime{42, 90000, MediaTime::Valid, 0}; });
        return state;
    }
    // The order matters: first the window starts have to finish, then the event loop runs so that
    // results they posted to this thread are applied.
    void settle(ProgramFeedState& state)
    {
        state.waitForPendingStarts();
        test::spinEvents();
    }
    // Runs the call on the render queue and returns when it is done, which lets tests read the
    // device's lists afterwards without taking the lock.
    static void sendFrame(ProgramFeedState& state)
    {
        renderQueue().sync([&] { state.sendProgramFrame(); });
    }

    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
    FakeScreenCapture screen_;
    FakeStreams streams_;
    PixelBufferRef programFrame_ = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
};

TEST_F(ProgramFeedStateTest, DefaultsAndStoredKeys)
{
    auto state = make();
    EXPECT_FALSE(state->shouldSendToVesko.get());
    EXPECT_EQ(state->sourceName.get(), QString());
    EXPECT_EQ(state->outputDeviceName.get(), QString());
    // With no source name stored, the mode still names the virtual camera although the stored name
    // itself reads as empty.
    EXPECT_EQ(state->mode.get(), DesktopHUDMode::programFeed("virtual-camera"));
    EXPECT_EQ(state->activeSource.get(), ProgramFeedSource::virtualCamera());
    EXPECT_FALSE(state->isSending.get());

    state->shouldSendToVesko.set(true);
    state->outputDeviceName.set(QStringLiteral("iPhone"));
    EXPECT_TRUE(store_.boolValue("should-send-program-feed-to-vesko", false));
    EXPECT_EQ(store_.stringValue("program-feed-output-device-name"), "iPhone");
}

TEST_F(ProgramFeedStateTest, DisplayNamesOfWindowsWithoutOwnerOrTitle)
{
    // The separator stays even when one side is missing. The result is also the text a remembered
    // source name is compared with.
    EXPECT_EQ(ProgramFeedState::displayName(window(1, "Safari", "Docs")), "Safari: Docs");
    EXPECT_EQ(ProgramFeedState::displayName(window(2, "Safari", "")), "Safari: ");
    EXPECT_EQ(ProgramFeedState::displayName(window(3, QString(), "Docs")), ": Docs");
}

TEST_F(ProgramFeedStateTest, NothingIsSentOrEncodedUnlessSwitchAndDeviceNameAgree)
{
    struct Case {
        const char* what;
        bool send;
        const char* chosen;
        bool expectFrame;
    } cases[] = {
        {"switch off", false, "iPhone", false},
        {"empty device name", true, "", false},
        {"other device name", true, "iPad", false},
        {"names differ in case", true, "iphone", false},
        {"on and named", true, "iPhone", true},
    };
    for (const auto& c : cases) {
        // The state is new for each row but the store is shared, so both the switch and the name
        // are set again every time.
        auto state = make();
        auto device = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
        state->devices.set({device});
        state->shouldSendToVesko.set(c.send);
        state->outputDeviceName.set(QString::fromLatin1(c.chosen));
        // Nothing calls startSending() here: sending a frame is itself enough to start a matching
        // device, which is why the last row expects one start.
        sendFrame(*state);
        EXPECT_EQ(device->frames.size(), c.expectFrame ? 1u : 0u) << c.what;
        EXPECT_EQ(device->starts.load(), c.expectFrame ? 1 : 0) << c.what;
    }
}

// The chosen name is anybody's to announce: the feed goes only to a device the user let
// in, whichever comes first in the list, and stops reaching one whose approval goes.
TEST_F(ProgramFeedStateTest, OnlyAnApprovedDeviceOfTheChosenNameGetsTheFeed)
{
    auto state = make();
    state->shouldSendToVesko.set(true);
    state->outputDeviceName.set(QStringLiteral("iPhone"));
    auto impostor = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
    impostor->approved = false;
    state->devices.set({impostor});
    // Both ways to start a device are tried, the per-frame one and the explicit one, and neither
    // may reach the unapproved device.
    sendFrame(*state);
    state->startSending();
    EXPECT_EQ(state->chosenDevice(), nullptr);
    EXPECT_EQ(impostor->starts.load(), 0);

    auto device = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
    // The unapproved device is listed first, so the search has to go on past a matching name until
    // it finds an approved one.
    state->devices.set({impostor, device});
    sendFrame(*state);
    EXPECT_EQ(state->chosenDevice(), device);
    EXPECT_EQ(device->frames.size(), 1u);

    // The device list is not set again, so approval has to be looked up anew for the next frame
    // rather than remembered from the last.
    device->approved = false;
    sendFrame(*state);
    EXPECT_EQ(device->frames.size(), 1u);
    EXPECT_TRUE(impostor->frames.empty());
    EXPECT_EQ(impostor->starts.load(), 0);
}

TEST_F(ProgramFeedStateTest, DeviceConnectingLaterStartsWithTheNextFrameAndFramesCarryTiming)
{
    auto state = make();
    state->shouldSendToVesko.set(true);
    state->outputDeviceName.set(QStringLiteral("iPhone"));
    sendFrame(*state);   // nobody connected

    auto device = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
    // The wanted device stands second, so taking the first in the list would send to the iPad.
    state->devices.set({std::make_shared<FakeDevice>(QStringLiteral("iPad")), device});
    sendFrame(*state);
    sendFrame(*state);
    ASSERT_EQ(device->frames.size(), 2u);
    // The first frame starts the device; the second finds it sending and only encodes.
    EXPECT_EQ(device->starts.load(), 1);
    EXPECT_EQ(device->frames[0], programFrame_);   // passed on, not copied
    // The time stamp comes from the host clock callback, the duration from the device's frame
    // rate.
    EXPECT_EQ(device->times[0], (MediaTime{42, 90000, MediaTime::Valid, 0}));
    EXPECT_EQ(device->durations[0], (MediaTime{1, 30, MediaTime::Valid, 0}));

    // No frame yet: nothing.
    programFrame_ = nullptr;
    // The device is still started and chosen, so only the missing frame holds this call back.
    sendFrame(*state);
    EXPECT_EQ(device->frames.size(), 2u);
}

TEST_F(ProgramFeedStateTest, StartSendingAtCreationWhenTheDeviceIsThere)
{
    // Written before make(), because the stored switch and name are read at creation.
    store_.setValue("should-send-program-feed-to-vesko", Json(true));
    store_.setValue("program-feed-output-device-name", Json("iPhone"));
    // Devices are known only after creation here, so sending starts with the first frame;
    // startSending() itself starts at once when called with the device present.
    auto state = make();
    EXPECT_FALSE(state->isSending.get());
    auto device = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
    state->devices.set({device});
    state->startSending();
    EXPECT_TRUE(state->isSending.get());
    EXPECT_EQ(device->starts.load(), 1);
    // A repeated call must not restart a device that already sends: the count stays at 1.
    state->startSending();
    EXPECT_EQ(device->starts.load(), 1);
}

TEST_F(ProgramFeedStateTest, ModeChangesStoreTheSourceNameAndPickTheSource)
{
    // Windows 1 and 2 share the display name "Keynote: Deck", so matching by name alone finds two
    // candidates.
    screen_.allWindows.set(std::vector<ShareableWindow>{window(1, "Keynote", "Deck"), window(2, "Keynote", "Deck"),
                                                        window(3, "Safari", "")});
    auto state = make();
    state->setMode(DesktopHUDMode::programFeed("Keynote: Deck"));
    settle(*state);
    EXPECT_EQ(state->sourceName.get(), "Keynote: Deck");
    ASSERT_EQ(state->activeSource->kind, ProgramFeedSource::Kind::windowStream);
    EXPECT_EQ(state->activeSource->name(), "Keynote: Deck");
    EXPECT_EQ(streams_.made.load(), 1);   // the first of two equal names wins, once

    {
        // A window that is not listed: the name is kept, the source stays.
        const ProgramFeedSource before = state->activeSource.get();
        // The copy above is confined to this block, so it no longer holds the old source when the
        // stop count is checked further down.
        state->setMode(DesktopHUDMode::programFeed("Mail: Inbox"));
        settle(*state);
        EXPECT_EQ(state->sourceName.get(), "Mail: Inbox");
        EXPECT_EQ(state->activeSource.get(), before);

        // Transparent: "virtual-camera" is remembered, the source is left alone.
        state->setMode(DesktopHUDMode::transparentWindow());
        EXPECT_EQ(state->sourceName.get(), "virtual-camera");
        EXPECT_EQ(state->activeSource.get(), before);
    }

    state->setMode(DesktopHUDMode::programFeed("virtual-camera"));
    // Checked before settling: the virtual camera needs no stream to be started, so the switch
    // takes effect at once.
    EXPECT_EQ(state->activeSource.get(), ProgramFeedSource::virtualCamera());
    settle(*state);
    EXPECT_EQ(streams_.stopped.load(), 1);   // the replaced window no longer captures

    // A window without a title is matched by "App: ".
    state->setMode(DesktopHUDMode::programFeed("Safari: "));
    settle(*state);
    EXPECT_EQ(state->activeSource->name(), "Safari: ");
}

TEST_F(ProgramFeedStateTest, RememberedWindowStartsWhenItAppearsAndAfterTheMenuChoseTheCamera)
{
    store_.setValue("program-feed-source-name", Json("Safari: Docs"));
    auto state = make();
    // The remembered window is not listed yet, so the feed falls back to the virtual camera while
    // the stored name is kept for later.
    EXPECT_EQ(state->activeSource.get(), ProgramFeedSource::virtualCamera());

    screen_.allWindows.set(std::vector<ShareableWindow>{window(5, "Safari", "Docs")});
    settle(*state);
    EXPECT_EQ(state->activeSource->kind, ProgramFeedSource::Kind::windowStream);

    // Setting the source directly, unlike setMode(), leaves the remembered name as "Safari: Docs",
    // so the window can still be found again.
    state->activeSource.set(ProgramFeedSource::virtualCamera());   // as the menu does
    // The list equals the one already set, yet setting it must trigger the matching once more.
    screen_.allWindows.set(std::vector<ShareableWindow>{window(5, "Safari", "Docs")});
    settle(*state);
    EXPECT_EQ(state->activeSource->kind, ProgramFeedSource::Kind::windowStream);
    // One stream for the first appearance and one after the menu's choice; the first was ended
    // when the camera replaced it.
    EXPECT_EQ(streams_.made.load(), 2);
    EXPECT_EQ(streams_.stopped.load(), 1);
}

TEST_F(ProgramFeedStateTest, FailedWindowStartLeavesTheSource)
{
    streams_.fail = true;
    screen_.allWindows.set(std::vector<ShareableWindow>{window(1, "Safari", "Docs")});
    auto state = make();
    state->setMode(DesktopHUDMode::programFeed("Safari: Docs"));
    settle(*state);
    // The failed start must not leave an empty or half-made window as the source.
    EXPECT_EQ(state->activeSource.get(), ProgramFeedSource::virtualCamera());
}

TEST_F(ProgramFeedStateTest, StreamedWindowClosingStopsSendingOnlyWhileADeviceSends)
{
    screen_.allWindows.set(std::vector<ShareableWindow>{window(1, "Safari", "Docs")});
    auto state = make();
    state->setMode(DesktopHUDMode::programFeed("Safari: Docs"));
    settle(*state);
    ASSERT_EQ(state->activeSource->kind, ProgramFeedSource::Kind::windowStream);

    // No device sending: the frozen stream stays.
    screen_.allWindows.set(std::vector<ShareableWindow>{});
    EXPECT_EQ(state->activeSource->kind, ProgramFeedSource::Kind::windowStream);

    auto device = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
    state->devices.set({device});
    state->shouldSendToVesko.set(true);
    state->outputDeviceName.set(QStringLiteral("iPhone"));
    // Sending has to be under way before the list is set again, since that is what separates this
    // half of the test from the one above.
    state->startSending();
    ASSERT_TRUE(state->isSending.get());
    // The list was empty already; setting it again still makes the state check whether its window
    // is there. The results below are read without settling, so they must be in place when set()
    // returns.
    screen_.allWindows.set(std::vector<ShareableWindow>{});
    EXPECT_EQ(state->activeSource.get(), ProgramFeedSource::none());
    EXPECT_FALSE(state->isSending.get());
    EXPECT_FALSE(device->isSendingProgramFeed());
    // The switch, the name and the approved device still agree, so it is the source being none
    // that holds the frame back.
    sendFrame(*state);
    EXPECT_TRUE(device->frames.empty());
}

TEST_F(ProgramFeedStateTest, SnapshotKeepsTheRenderQueueSafeWhileTheMainThreadWrites)
{
    auto state = make();
    auto device = std::make_shared<FakeDevice>(QStringLiteral("iPhone"));
    state->devices.set({device});
    state->shouldSendToVesko.set(true);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    // The loop occupies the render queue and uses this function's locals by reference, so it has
    // to end before the test returns.
    renderQueueAsync([&] {
        while (!stop.load()) {
            state->sendProgramFrame();
            sent.fetch_add(1);
        }
    });
    // The cycles of 2, 3 and 5 share no factor, so all combinations of name, source and device
    // list come round every 30 steps. Step 0 has the other name, no source and no device; step 1
    // has the iPhone, the virtual camera and the device.
    for (int i = 0; i < 500; ++i) {
        state->outputDeviceName.set(i % 2 ? QStringLiteral("iPhone") : QStringLiteral("other"));
        state->activeSource.set(i % 3 ? ProgramFeedSource::virtualCamera() : ProgramFeedSource::none());
        state->devices.set(i % 5 ? ProgramFeedState::Devices{device} : ProgramFeedState::Devices{});
    }
    stop.store(true);
    // The empty call waits its turn behind the loop, so once it returns the captured locals are no
    // longer in use.
    renderQueue().sync([] {});
    EXPECT_GT(sent.load(), 0);
}

TEST(ProgramFeedSourceTest, EqualityAndHashFollowTheStreamIdentity)
{
    // Both windows carry the same name, so a comparison by name would wrongly call them equal.
    auto a = std::make_shared<ProgramFeedWindow>(QStringLiteral("A: x"), nullptr, nullptr);
    auto b = std::make_shared<ProgramFeedWindow>(QStringLiteral("A: x"), nullptr, nullptr);
    EXPECT_EQ(ProgramFeedSource::windowStream(a), ProgramFeedSource::windowStream(a));
    EXPECT_NE(ProgramFeedSource::windowStream(a), ProgramFeedSource::windowStream(b));
    EXPECT_NE(ProgramFeedSource::none(), ProgramFeedSource::virtualCamera());
    EXPECT_EQ(qHash(ProgramFeedSource::windowStream(a)), qHash(ProgramFeedSource::windowStream(a)));
    EXPECT_EQ(DesktopHUDMode::programFeed("x"), DesktopHUDMode::programFeed("x"));
    EXPECT_NE(DesktopHUDMode::programFeed("x"), DesktopHUDMode::programFeed("y"));
    EXPECT_NE(qHash(DesktopHUDMode::transparentWindow()), qHash(DesktopHUDMode::programFeed("")));
}

} // namespace
} // namespace vantle
