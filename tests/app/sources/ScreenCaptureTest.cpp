/*
 * Exercises ScreenCapture at two levels: over scripted content, where a subclass replaces the
 * listing, the browser query and the opening of pages, and over a real X server, where names have
 * to turn into running streams. Scripted tests set content, refresh, spin the event loop until the
 * callback comes, and then read the observable lists. Both base fixtures clear sharedDesktopName
 * before and after a test, so that no test starts with a desktop already chosen. The fixtures that
 * need a display skip their tests when there is none.
 */
#include "app/sources/ScreenCapture.h"

#include "app/model/Card.h"
#include "platform/capture/DisplayList.h"
#include "platform/capture/WindowList.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Prerequisites.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <mutex>

using namespace vantle;

namespace {

// A null owner leaves owningApplication unset, while an empty but non-null owner gives an
// application with an empty name. The filter test needs both, for windows 4 and 5.
WindowInfo window(uint32_t id, std::optional<QString> title, const QString& owner, const QString& bundle,
                  QRect frame = QRect(0, 0, 400, 300))
{
    WindowInfo info;
    info.windowId = id;
    info.title = std::move(title);
    if (!owner.isNull()) info.owningApplication = WindowInfo::Application{owner, bundle, 1000 + id};
    info.frame = frame;
    return info;
}

// The screen capture over content the test decides; the rest is the real thing.
class ScriptedScreenCapture : public ScreenCapture {
public:
    ScriptedScreenCapture() : ScreenCapture(false) {}

    // Only stores what the next listing returns; it starts no refresh itself. No value stands for
    // a listing that fails. The mutex is shared with listContent(), so content can be swapped
    // while a listing is being read.
    void setContent(std::optional<Content> content)
    {
        std::lock_guard lock(mutex);
        scripted = std::move(content);
    }
    // Spins the event loop until the refresh has called back, so the lists can be read right after
    // it. The ASSERT leaves only this helper on a timeout; the calling test goes on with the
    // failure recorded.
    void refreshAndWait()
    {
        bool done = false;
        refresh([&] { done = true; });
        ASSERT_TRUE(vantle::test::spinUntil([&] { return done; }));
    }

    std::optional<QString> browser;
    // The desktop's answer held back until the test gives it, as a slow tool's comes.
    bool answerBrowserLater = false;
    // Filled only while answerBrowserLater is set. The test calls it itself, at the moment the
    // answer should arrive.
    std::function<void(std::optional<QString>)> pendingBrowserAnswer;
    int browserQuestions = 0;
    std::vector<QUrl> opened;

protected:
    std::optional<Content> listContent(QString* error) override
    {
        std::lock_guard lock(mutex);
        // The error text is written only for a failed listing and only if the caller wants it.
        // FailedRefreshLogsAndKeepsTheLists looks for this very text in the log.
        if (!scripted && error) *error = QStringLiteral("no permission");
        return scripted;
    }
    void queryDefaultBrowser(std::function<void(std::optional<QString>)> done) override
    {
        // Counted before the answer is given, so a question still held back counts too.
        ++browserQuestions;
        if (answerBrowserLater)
            pendingBrowserAnswer = std::move(done);
        else
            done(browser);
    }
    bool openInBrowser(const QUrl& url) override
    {
        // Recorded instead of opened, and reported as a success, so sharing a page carries on
        // without starting a browser.
        opened.push_back(url);
        return true;
    }

private:
    std::mutex mutex;
    std::optional<Content> scripted;
};

// Keeps the order of the windows, so comparing ids checks the sorting as well as the selection.
std::vector<uint32_t> ids(const std::vector<WindowInfo>& windows)
{
    std::vector<uint32_t> result;
    for (const WindowInfo& w : windows) result.push_back(w.windowId);
    return result;
}

TEST(ScreenCaptureFilterTest, KeepsOnlyCapturableWindowsSortedStablyByOwner)
{
    const std::vector<WindowInfo> windows = {
        window(1, QStringLiteral("Mail"), QStringLiteral("Zeta"), QStringLiteral("zeta")),
        window(2, QStringLiteral("Draft"), QStringLiteral("Alpha"), QStringLiteral("alpha")),
        window(3, QStringLiteral("Second"), QStringLiteral("Zeta"), QStringLiteral("zeta")),
        window(4, QStringLiteral("Ownerless"), QString(), QString()),
        window(5, QStringLiteral("Nameless owner"), QStringLiteral(""), QStringLiteral("x")),
        window(6, QStringLiteral("Ours"), QStringLiteral("Vantle Kestrune"), QStringLiteral("oskavel.VantleKestrune")),
        window(7, QStringLiteral(""), QStringLiteral("Beta"), QStringLiteral("beta")),               // empty title
        window(8, QStringLiteral(""), QStringLiteral("Photos"), QStringLiteral("com.apple.Photos")), // kept anyway
        window(9, std::nullopt, QStringLiteral("Photos"), QStringLiteral("com.apple.Photos")),       // no title
        window(10, QStringLiteral("Thin"), QStringLiteral("Beta"), QStringLiteral("beta"), QRect(0, 0, 40, 300)),
        window(11, QStringLiteral("Low"), QStringLiteral("Beta"), QStringLiteral("beta"), QRect(0, 0, 300, 40)),
        window(12, QStringLiteral("Fits"), QStringLiteral("Beta"), QStringLiteral("beta"), QRect(0, 0, 41, 41)),
        window(13, QStringLiteral("Dock"), QStringLiteral("Dock"), QStringLiteral("com.apple.dock")),
        window(14, QStringLiteral("lower"), QStringLiteral("alpha"), QStringLiteral("alpha2")),     // after upper case
    };
    // The size limit lies between 40 and 41: windows 10 and 11 have one side of 40 and go, window
    // 12 at 41 x 41 stays. Owners sort by case, Alpha, Beta, Photos, Zeta, then alpha, and windows
    // 1 and 3 of Zeta keep the order they came in.
    EXPECT_EQ(ids(ScreenCapture::filterWindows(windows)), (std::vector<uint32_t>{2, 12, 8, 1, 3, 14}));
}

class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override { state.sharedDesktopName.set(QString()); }
    void TearDown() override { state.sharedDesktopName.set(QString()); }

    // Two displays and three windows, of which the 20 x 20 one is too small to be listed. Mail
    // comes before Browser here, so that sorting by owner visibly changes the order.
    ScreenCapture::Content content() const
    {
        return {{DisplayInfo{1, QRect(0, 0, 1920, 1080)}, DisplayInfo{2, QRect(1920, 0, 1280, 720)}},
                {window(20, QStringLiteral("Inbox"), QStringLiteral("Mail"), QStringLiteral("org.mail")),
                 window(21, QStringLiteral("Home"), QStringLiteral("Browser"), QStringLiteral("org.browser")),
                 window(22, QStringLiteral("Tiny"), QStringLiteral("Widget"), QStringLiteral("org.widget"), QRect(0, 0, 20, 20))}};
    }

    ScriptedScreenCapture state;
};

// The desktop is asked for its browser once, without waiting for it: the lists come at
// once and the browser's windows join them when the answer does.
TEST_F(ScreenCaptureTest, TheBrowsersWindowsFollowALateAnswerAskedOnce)
{
    // Has to be set before the first refresh, since that is when the browser is asked for.
    state.answerBrowserLater = true;
    state.setContent(content());
    state.refreshAndWait();
    ASSERT_TRUE(state.windows.get());
    ASSERT_TRUE(state.browserWindows.get());
    EXPECT_TRUE(state.browserWindows.get()->empty()) << "no browser known yet";
    ASSERT_TRUE(state.pendingBrowserAnswer);

    // The answer alone rebuilds browserWindows from the content already accepted: window 21 is
    // there at once, with no refresh between.
    state.pendingBrowserAnswer(QStringLiteral("org.browser"));
    EXPECT_EQ(ids(*state.browserWindows.get()), (std::vector<uint32_t>{21}));
    state.refreshAndWait();
    EXPECT_EQ(state.browserQuestions, 1);
}

TEST_F(ScreenCaptureTest, ListsAreBuiltFromAcceptedContent)
{
    state.browser = QStringLiteral("org.browser");
    // Set before the refresh so that display 2, listed second, comes to the front of displays and
    // ahead of the other display in allNames.
    state.sharedDesktopName.set(QStringLiteral("Display 1280 x 720"));
    state.setContent(content());
    state.refreshAndWait();

    ASSERT_TRUE(state.displays.get());
    EXPECT_EQ(state.displays.get()->front().captureName(), QStringLiteral("Display 1280 x 720"));   // the desktop first
    // Browser sorts before Mail, so window 21 precedes window 20 although it was listed after it.
    EXPECT_EQ(ids(*state.windows.get()), (std::vector<uint32_t>{21, 20}));
    ASSERT_TRUE(state.allWindows.get());
    EXPECT_EQ(state.allWindows.get()->front().title, QStringLiteral("Home"));
    EXPECT_EQ(ids(*state.browserWindows.get()), (std::vector<uint32_t>{21}));
    ASSERT_TRUE(state.applications.get());
    ASSERT_EQ(state.applications.get()->size(), 2u);   // Widget owns no listed window
    // Applications do not follow the sorted windows: Mail is first here, as in the listing, while
    // Browser leads the windows.
    EXPECT_EQ((*state.applications.get())[0].name, QStringLiteral("Mail"));
    // Windows come first, as owner and title, and then the displays.
    EXPECT_EQ(state.allNames.get(), (std::vector<QString>{QStringLiteral("Browser: Home"), QStringLiteral("Mail: Inbox"),
                                                          QStringLiteral("Display 1280 x 720"), QStringLiteral("Display 1920 x 1080")}));
    EXPECT_EQ(state.browserApplication()->name, QStringLiteral("Browser"));
    // The browser placeholder resolves to the application's name, not to one of its windows. A
    // name that is no placeholder comes back unchanged.
    EXPECT_EQ(state.resolvedCaptureName(QStringLiteral("default-browser")), QStringLiteral("Browser"));
    EXPECT_EQ(state.resolvedCaptureName(QStringLiteral("default-desktop")), QStringLiteral("Display 1280 x 720"));
    EXPECT_EQ(state.resolvedCaptureName(QStringLiteral("Mail: Inbox")), QStringLiteral("Mail: Inbox"));
}

TEST_F(ScreenCaptureTest, RenamedWindowIsSeenThoughTheCountsStayTheSame)
{
    state.setContent(content());
    state.refreshAndWait();
    auto renamed = content();
    // Index 0 is window 20 in listing order, but its name lands at index 1 of allNames, because
    // "Browser: Home" sorts before it.
    renamed.windows[0].title = QStringLiteral("Outbox");
    state.setContent(renamed);
    state.refreshAndWait();
    EXPECT_EQ(state.allNames.get()[1], QStringLiteral("Mail: Outbox"));

    // One window closes and another opens: still the same count, still seen.
    auto swapped = renamed;
    swapped.windows[0] = window(30, QStringLiteral("Calendar"), QStringLiteral("Mail"), QStringLiteral("org.mail"));
    state.setContent(swapped);
    state.refreshAndWait();
    EXPECT_EQ(state.allNames.get()[1], QStringLiteral("Mail: Calendar"));
}

TEST_F(ScreenCaptureTest, FailedRefreshLogsAndKeepsTheLists)
{
    state.setContent(content());
    state.refreshAndWait();
    const auto names = state.allNames.get();
    // Started after the good refresh, so the log holds only what the failing one writes.
    vantle::test::LogCapture log;
    state.setContent(std::nullopt);
    state.refreshAndWait();
    EXPECT_TRUE(log.contains(QStringLiteral("Error refreshing windows no permission")));
    EXPECT_EQ(state.allNames.get(), names);
}

TEST_F(ScreenCaptureTest, NamesThatMatchNothingGiveNoHost)
{
    state.setContent(content());
    // No desktop has been shared and no browser is known, so both placeholders resolve to nothing.
    // "default-desktop" does not fall back to the first display, although two are in the content.
    struct Case {
        const char* name;
    } cases[] = {{"default-desktop"}, {"default-browser"}, {"Nothing: Here"}};
    for (const Case& c : cases) {
        bool answered = false;
        // Starts as a real host, so the null check below passes only if the callback really
        // delivered null.
        PresentingHost* host = &state;
        state.presentingHost(QString::fromUtf8(c.name), [&](PresentingHost* h) {
            answered = true;
            host = h;
        });
        ASSERT_TRUE(vantle::test::spinUntil([&] { return answered; })) << c.name;
        EXPECT_EQ(host, nullptr) << c.name;
    }
    EXPECT_TRUE(state.streams.get().empty());
}

TEST_F(ScreenCaptureTest, StoppingEverythingResetsTheBrowserSharing)
{
    state.browser = QStringLiteral("org.browser");
    // Keeping the displays but no windows makes the listing succeed while browserWindows stays
    // empty, which the confirmation step below depends on.
    state.setContent(ScreenCapture::Content{content().displays, {}});   // the browser shows no window yet
    bool answered = false;
    state.showURLInBrowser(QUrl(QStringLiteral("https://example.org/talk")), [&](PresentingHost* host) {
        answered = true;
        EXPECT_EQ(host, &state);
    });
    // Waits for both the answer and the flag, so the test does not depend on which of them comes
    // first.
    ASSERT_TRUE(vantle::test::spinUntil([&] { return answered && state.confirmingBrowserWindow.get(); }));
    EXPECT_EQ(state.opened.size(), 1u);
    EXPECT_EQ(state.currentlySharingBrowserURL(), QUrl(QStringLiteral("https://example.org/talk")));

    state.confirmFirstBrowserWindow();   // no browser window listed: nothing happens
    EXPECT_TRUE(state.confirmingBrowserWindow.get());

    // Has to end the browser sharing as well as the streams: both the confirmation and the shared
    // address are gone afterwards.
    state.stopAllStreams();
    EXPECT_FALSE(state.confirmingBrowserWindow.get());
    EXPECT_FALSE(state.currentlySharingBrowserURL());
    EXPECT_FALSE(state.selectedStream.get());
}

// The browser comes to the front as it shows the page, whatever it was asked: this
// program's window goes back in front once the browser's window shows the page, in a new
// window or in one it had; a window that only closed is no such sign, and after the wait
// ends nothing is brought back any more.
class BrowserFrontTest : public ScreenCaptureTest {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ScreenCaptureTest::SetUp();
        // Set before the first refresh, because the browser is asked for only once and a later
        // change here would not be noticed.
        state.browser = QStringLiteral("org.browser");
        for (QWindow* window : {&ours, &browser}) {
            window->resize(300, 200);
            window->show();
        }
        ASSERT_TRUE(activate(ours));
    }

    // Activation is only a request to the window system, so this waits for it to take effect and
    // returns false if it does not within the time allowed.
    static bool activate(QWindow& window)
    {
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }
    // The Mail window is in each listing, so only the browser's windows differ between the one
    // before the page is shared and the one after.
    ScreenCapture::Content listing(std::vector<WindowInfo> browserWindows) const
    {
        ScreenCapture::Content listed{content().displays, {content().windows.front()}};
        for (WindowInfo& w : browserWindows) listed.windows.push_back(std::move(w));
        return listed;
    }
    WindowInfo browserWindow(uint32_t id, const char* title) const
    {
        return window(id, QString::fromUtf8(title), QStringLiteral("Browser"), QStringLiteral("org.browser"));
    }
    // Shares the page; the browser then comes to the front, as browsers do.
    void sharePage()
    {
        // No callback is passed; the helper watches confirmingBrowserWindow instead. The browser
        // is activated only once the wait has begun, so bringing our window back has to undo that
        // activation.
        state.showURLInBrowser(QUrl(QStringLiteral("https://example.org/talk")), {});
        ASSERT_TRUE(vantle::test::spinUntil([&] { return state.confirmingBrowserWindow.get(); }));
        EXPECT_TRUE(state.waitsForBrowserWindow());
        ASSERT_TRUE(activate(browser));
    }

    QWindow ours;
    // A real window that only plays the browser's part in the focus. The browser's listed windows
    // are separate data made by browserWindow(), not tied to this one.
    QWindow browser;
};

TEST_F(BrowserFrontTest, OurWindowComesBackInFrontOnceTheBrowsersWindowShowsThePage)
{
    struct Case {
        const char* what;
        std::vector<WindowInfo> before, after;
    };
    // The second case keeps id 31 and changes only the title; the third changes the id while the
    // number of windows stays at one. Comparing ids alone would miss the second, and comparing
    // counts would miss both.
    const Case cases[] = {
        {"a new window", {}, {browserWindow(30, "Talk")}},
        {"a new tab in its window", {browserWindow(31, "Home")}, {browserWindow(31, "Talk")}},
        {"a new window beside one that closed", {browserWindow(32, "Home")}, {browserWindow(33, "Talk")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.setContent(listing(c.before));
        // The windows known before sharing are what later listings are compared with, so this
        // refresh has to come before sharePage().
        state.refreshAndWait();
        sharePage();
        EXPECT_TRUE(browser.isActive());
        // No refresh is asked for here: while it waits for the browser's window, the capture has
        // to pick up the new listing by itself.
        state.setContent(listing(c.after));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ours));
        EXPECT_FALSE(state.waitsForBrowserWindow());
        // Ends the sharing, so the next case starts with no confirmation pending.
        state.stopAllStreams();
    }
}

TEST_F(BrowserFrontTest, AClosedWindowIsNoSignAndAfterTheWaitTheBrowserStaysInFront)
{
    // Has to last through the sharing and the refresh up to the first check, yet end soon enough
    // for spinUntil() to see it end.
    state.setBrowserWindowWait(std::chrono::milliseconds(1500));
    state.setContent(listing({browserWindow(40, "Home"), browserWindow(41, "Mail")}));
    state.refreshAndWait();
    sharePage();
    state.setContent(listing({browserWindow(40, "Home")}));
    state.refreshAndWait();
    EXPECT_TRUE(state.waitsForBrowserWindow()) << "only a window closed";
    EXPECT_TRUE(browser.isActive());

    // The page never showed: the wait ends, and a window showing later is left in front.
    ASSERT_TRUE(vantle::test::spinUntil([&] { return !state.waitsForBrowserWindow(); }));
    // The same id with a new title would have counted as the page showing during the wait, as in
    // the second case of the test above.
    state.setContent(listing({browserWindow(40, "Talk")}));
    state.refreshAndWait();
    // Gives a late activation the chance to arrive; without it the two checks below could pass too
    // early.
    vantle::test::spinEvents();
    EXPECT_TRUE(browser.isActive());
    EXPECT_FALSE(ours.isActive());
}

TEST_F(ScreenCaptureTest, PickedNameGoesToEveryPendingCardAndNothingIsStopped)
{
    auto first = std::make_shared<Card>(QStringLiteral("One"));
    auto second = std::make_shared<Card>(QStringLiteral("Two"));
    state.showContentPicker(ScreenCapture::ShareType::website, {first});   // not a picker type: nothing
    state.applyPickedName(QStringLiteral("Display 1920 x 1080"));
    // Nothing is expected to happen, so pending events are run first; a name assigned late would
    // otherwise go unnoticed.
    vantle::test::spinEvents();
    EXPECT_FALSE(first->sharedSourceName.get());

    // No content was scripted in this test, so the cards get the picked name without it being
    // found in a listing.
    state.showContentPicker(ScreenCapture::ShareType::display, {first, second});
    state.applyPickedName(QStringLiteral("Display 1920 x 1080"));
    ASSERT_TRUE(vantle::test::spinUntil([&] { return second->sharedSourceName.get().has_value(); }));
    EXPECT_EQ(first->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));
    EXPECT_EQ(second->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));

    state.applyPickedName(std::nullopt);   // cancelled: the pending cards are forgotten
    state.applyPickedName(QStringLiteral("Mail: Inbox"));
    vantle::test::spinEvents();
    EXPECT_EQ(first->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));
}

// With the X server: names become running streams.
class ScreenCaptureOnXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ASSERT_TRUE(x.ok());
        state.sharedDesktopName.set(QString());
    }
    void TearDown() override
    {
        // Runs after a failed test too, so streams do not keep running when an assertion ends the
        // body early.
        state.stopAllStreams();
        state.sharedDesktopName.set(QString());
    }
    // Turns the callback into a return value by spinning until it answers. A null result means no
    // host was found, or that no answer came, which is also recorded as a failure.
    PresentingHost* hostFor(const QString& name)
    {
        bool answered = false;
        PresentingHost* host = nullptr;
        state.presentingHost(name, [&](PresentingHost* h) {
            answered = true;
            host = h;
        });
        EXPECT_TRUE(vantle::test::spinUntil([&] { return answered; }));
        return host;
    }

    vantle::test::TestXConnection x;
    ScreenCapture state{false};
};

TEST_F(ScreenCaptureOnXTest, DisplayNameStartsOneStreamAndBecomesTheDesktop)
{
    // The name is read from the X server separately, so the test works with whatever display is
    // there.
    const auto displays = DisplayList::current();
    ASSERT_TRUE(displays && !displays->empty());
    const QString name = displays->front().captureName();
    EXPECT_EQ(hostFor(name), &state);
    ASSERT_EQ(state.streams.get().size(), 1u);
    EXPECT_EQ(state.selectedStream.get(), state.streams.get().front());
    EXPECT_EQ(state.presentable(), state.selectedStream.get());
    // Presenting a display also makes it the shared desktop, which is why "default-desktop" finds
    // it in the next step.
    EXPECT_EQ(state.sharedDesktopName.get(), name);
    EXPECT_EQ(hostFor(QStringLiteral("default-desktop")), &state);   // already running: no second stream
    EXPECT_EQ(state.streams.get().size(), 1u);

    // This reference keeps the stream alive after the capture drops it, so that its stopped state
    // can still be checked.
    const auto stream = state.selectedStream.get();
    bool stopped = false;
    state.stop([&] { stopped = true; });
    // Checked without spinning: stop() has to call back before it returns when its stream can be
    // stopped at once.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(stream->started.get());
    EXPECT_TRUE(state.streams.get().empty());
    EXPECT_FALSE(state.presentable());
}

TEST_F(ScreenCaptureOnXTest, WindowByNameAndAudioStreamsStopByApplication)
{
    vantle::test::TestXWindow window(x, 300, 200, 400, 300, 0x884400, "Slides");
    EXPECT_EQ(hostFor(QStringLiteral("VantleTest: Slides")), &state);
    ASSERT_EQ(state.streams.get().size(), 1u);
    const auto windowStream = state.selectedStream.get();
    ASSERT_TRUE(windowStream && windowStream->window);

    bool started = false;
    // The window list was filled while hostFor() looked up the name. The callback has to come
    // before captureAudio() returns, since started is read without spinning.
    state.captureAudio(state.allWindows.get()->front(), [&](bool ok) { started = ok; });
    const auto* listed = &state.allWindows.get().value();
    ASSERT_FALSE(listed->empty());
    EXPECT_TRUE(started);
    ASSERT_EQ(state.streams.get().size(), 2u);
    EXPECT_EQ(state.selectedStream.get(), windowStream);   // an audio stream is not selected
    EXPECT_FALSE(state.streams.get()[1]->videoEnabled);

    const auto displays = DisplayList::current();
    ASSERT_TRUE(displays && !displays->empty());
    EXPECT_EQ(hostFor(displays->front().captureName()), &state);
    // Window, audio and display streams now run side by side: starting one by name does not stop
    // the others.
    ASSERT_EQ(state.streams.get().size(), 3u);

    // Goes by the owner's name, so it ends the video stream of the Slides window as well as the
    // audio stream, taking three streams down to one.
    state.stopAudioCapture(QStringLiteral("VantleTest"));   // the window streams go, the display stays
    ASSERT_EQ(state.streams.get().size(), 1u);
    EXPECT_FALSE(state.streams.get()[0]->window);
    EXPECT_FALSE(windowStream->started.get());
}

} // namespace

namespace {

// A listing that keeps failing for the same reason (no X display, say) is logged once,
// not at every refresh; a change of state is logged again.
TEST_F(ScreenCaptureTest, AFailingListingIsLoggedOncePerChangeOfState)
{
    vantle::test::LogCapture log;
    // Counts over the whole log at each call, so the numbers add up: three failures in a row give
    // 1, and two more after a good listing give 2, not 5.
    auto failures = [&] {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [](const QString& line) { return line.contains(QLatin1String("Error refreshing windows")); });
    };
    state.setContent(std::nullopt);
    for (int i = 0; i < 3; ++i) state.refreshAndWait();
    EXPECT_EQ(failures(), 1);
    state.setContent(content());
    state.refreshAndWait();
    state.setContent(std::nullopt);
    state.refreshAndWait();
    state.refreshAndWait();
    EXPECT_EQ(failures(), 2);
}

} // namespace
