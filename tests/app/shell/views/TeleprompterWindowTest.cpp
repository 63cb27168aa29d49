/*
 * Opens, closes, moves and hovers the teleprompter window, then checks the status bar that reacts
 * to the same WindowState. Tests act through toggleTeleprompterWindow or a widget's own button,
 * and read the result from the controller pointer, the widgets and Defaults::standard(). That
 * store and HUDService::shared() outlive a single test, so the fixtures reset the values they use.
 * A closed window is destroyed by deferred deletion, so tests deliver those events by hand when
 * the old window has to be gone.
 */
#include "app/shell/views/DesktopHUD.h"
#include "app/link/VeskoServer.h"
#include "app/shell/HUDService.h"
#include "app/shell/InlineMarkdown.h"
#include "app/shell/views/TeleprompterStatusBar.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Has to be the key WindowState writes; with another one storedFlag would find nothing and
// clearStore would leave the real flag behind for the next test.
const QString kVisibleKey = QStringLiteral("teleprompter-visible");

class TeleprompterWindowTest : public ::testing::Test {
protected:
    // The fixture's members are built before SetUp runs, so WindowState is constructed first and
    // the keys are removed after it.
    void SetUp() override { clearStore(); }
    void TearDown() override
    {
        // The state goes before the store is cleared, so that nothing written while it shuts down
        // is left for the next test. No event loop runs here, hence the explicit delivery of
        // deferred deletions.
        state.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearStore();
    }
    static void clearStore()
    {
        Defaults::standard().remove(kVisibleKey);
        Defaults::standard().remove(TeleprompterWindowController::frameKey(QStringLiteral("teleprompter")));
    }
    // Null while no controller exists, so a test has to know the window is open before it uses the
    // result.
    TeleprompterWindow* window() const
    {
        return state->teleprompterWindowController() ? state->teleprompterWindowController()->window() : nullptr;
    }
    // Keeps "nothing stored" apart from "stored as hidden": a missing or non-boolean value gives
    // nullopt, not false.
    static std::optional<bool> storedFlag()
    {
        const auto stored = Defaults::standard().value(kVisibleKey);
        if (!stored || !stored->is_boolean()) return std::nullopt;
        return stored->get<bool>();
    }

    std::unique_ptr<WindowState> state = std::make_unique<WindowState>(Defaults::standard());
};

TEST_F(TeleprompterWindowTest, OpensAsAFloatingFramelessWindowOfAVisibleSize)
{
    // Without an argument the call flips the state, here from closed to open, and returns the new
    // one.
    EXPECT_TRUE(state->toggleTeleprompterWindow());
    TeleprompterWindow* shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(storedFlag(), true);
    const Qt::WindowFlags flags = shown->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Qt::Tool is a value of several bits that it shares with Qt::Window and Qt::Dialog, so the
    // whole type field is masked out and compared instead of testing one flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(shown->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_NE(qobject_cast<DesktopHUD*>(shown->contentView()), nullptr);

    // With no frame saved it opens at a default frame on the screen, not at 0 x 0, and
    // no smaller than the HUD it shows.
    EXPECT_EQ(shown->geometry(), TeleprompterWindowController::defaultFrame(shown->minimumSizeHint()));
    EXPECT_GE(shown->width(), DesktopHUD::minimumWidth);
    EXPECT_GE(shown->height(), DesktopHUD::minimumHeight);
    EXPECT_GT(shown->width(), 100);
    EXPECT_GT(shown->height(), 50);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(shown->geometry()));
}

TEST_F(TeleprompterWindowTest, ClosingByItsCloseButtonForgetsTheControllerAndStoresHidden)
{
    state->toggleTeleprompterWindow();
    ASSERT_NE(window(), nullptr);
    // Turns null by itself when the window is destroyed, which makes the deletion checkable at the
    // end.
    QPointer<TeleprompterWindow> closed = window();
    closed->closeButton()->click();
    // Checked before any posted event is delivered: the controller must be forgotten within the
    // click, while the deletion may come later.
    EXPECT_EQ(state->teleprompterWindowController(), nullptr);
    EXPECT_FALSE(state->teleprompterWindowVisible.get());
    EXPECT_EQ(storedFlag(), false);
    // The controller goes first, then the window it leaves behind.
    for (int turn = 0; turn < 2; ++turn) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "the window goes with its controller";
}

TEST_F(TeleprompterWindowTest, ToggleShowsHidesOrFlips)
{
    // The steps run on one WindowState, so each starts from what the previous one left. An
    // argument of nullopt flips, true or false asks for that state.
    struct Step {
        std::optional<bool> argument;
        bool open;
    };
    const Step steps[] = {
        {false, false},          // hiding what is hidden
        {std::nullopt, true},    // toggling opens
        {true, true},            // showing what is shown keeps the one window
        {std::nullopt, false},   // toggling closes
        {true, true},
        {false, false},
    };
    for (const Step& step : steps) {
        const bool result = state->toggleTeleprompterWindow(step.argument);
        EXPECT_EQ(result, step.open);
        EXPECT_EQ(state->teleprompterWindowController() != nullptr, step.open);
        // Hiding what was never shown may leave no flag at all, so a missing flag counts as
        // hidden.
        EXPECT_EQ(storedFlag().value_or(false), step.open);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TeleprompterWindowTest, ReopeningRestoresTheLastFrameUnlessItIsOffEveryScreen)
{
    state->toggleTeleprompterWindow(true);
    // Has to lie on a screen and be large enough for the HUD, or the window could not come back
    // with exactly this frame.
    const QRect moved(60, 70, 640, 360);
    window()->setGeometry(moved);
    // Lets the move and resize be handled before the window closes.
    spinEvents();
    state->toggleTeleprompterWindow(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    state->toggleTeleprompterWindow(true);
    // The first window is gone by now, so a new one has to have picked up the frame.
    EXPECT_EQ(window()->geometry(), moved);
    state->toggleTeleprompterWindow(false);

    // Saved on a screen that is gone, or nonsense: the default frame instead.
    for (const Json& stored : {Json::array({-50000, -50000, 640, 360}), Json::array({0, 0, 0, 0}), Json("big")}) {
        // Written while the window is closed, since closing an open one could replace the value
        // with its own frame. The arrays are x, y, width and height; the string covers a value of
        // the wrong type.
        Defaults::standard().setValue(TeleprompterWindowController::frameKey(QStringLiteral("teleprompter")), stored);
        state->toggleTeleprompterWindow(true);
        EXPECT_EQ(window()->geometry(), TeleprompterWindowController::defaultFrame(window()->minimumSizeHint()))
            << stored.dump();
        state->toggleTeleprompterWindow(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TeleprompterWindowTest, PointerOverTheWindowDarkensIt)
{
    state->toggleTeleprompterWindow(true);
    TeleprompterWindow* shown = window();
    EXPECT_EQ(shown->backgroundColor(), TeleprompterWindow::restingBackground());
    EXPECT_FALSE(shown->closeButton()->isVisible());
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // sendEvent delivers synchronously, so the colour and the button must have changed when it
    // returns, and the real pointer position plays no part.
    QCoreApplication::sendEvent(shown, &enter);
    EXPECT_EQ(shown->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.5f));
    EXPECT_TRUE(shown->closeButton()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(shown, &leave);
    // After a hover the window is held to idleBackground, not to the restingBackground it opened
    // with. Its alpha is only bounded below, so it need not be exactly zero.
    EXPECT_EQ(shown->backgroundColor(), TeleprompterWindow::idleBackground());
    EXPECT_LT(shown->backgroundColor().alphaF(), 0.01);
}

// A webcam-app listener with cameras of our choosing.
class FakeVeskoServer : public VeskoServer {
public:
    class Camera : public VeskoCamera {
    public:
        explicit Camera(QString name) : name_(std::move(name)) {}
        QString name() const override { return name_; }
        void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}

    private:
        QString name_;
    };
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return list; }
    // A plain vector that tells nobody about changes; after editing it a test calls refresh() on a
    // bar that already exists.
    std::vector<std::shared_ptr<VeskoCamera>> list;
};

// Adds a caption and a camera list to the window fixture. The overrides must call the base
// versions, which clear the store and destroy the WindowState.
class TeleprompterStatusBarTest : public TeleprompterWindowTest {
protected:
    void SetUp() override
    {
        TeleprompterWindowTest::SetUp();
        HUDService::shared().captionText = QStringLiteral("Welcome everyone. Today we look at three things.");
    }
    void TearDown() override
    {
        HUDService::shared().captionText = QString();
        TeleprompterWindowTest::TearDown();
    }
    FakeVeskoServer server;
};

TEST_F(TeleprompterStatusBarTest, WithoutCameraOrWindowItShowsTheCaptionAtItsHeightAndTheButton)
{
    // A local of the test, so it is destroyed before TearDown resets the WindowState it was given.
    TeleprompterStatusBar bar(*state, server, HUDService::shared());
    bar.resize(480, 200);
    bar.show();
    // The height checks below depend on the width the layout really gives the caption, so the bar
    // has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    spinEvents();
    EXPECT_FALSE(bar.cameraRow()->isVisible());
    ASSERT_TRUE(bar.captionScrollView()->isVisible());
    EXPECT_EQ(bar.caption()->text(), InlineMarkdown::html(HUDService::shared().captionText.get()));
    // The text wraps at the viewport's width, which can be less than the bar's 480, so the
    // expected height is computed from it.
    const int width = bar.captionScrollView()->viewport()->width();
    EXPECT_EQ(int(bar.textHeight().height()), bar.caption()->heightForWidth(width));
    EXPECT_EQ(bar.captionScrollView()->height(), int(bar.textHeight().height()));
    EXPECT_TRUE(bar.showTeleprompterButton()->isVisible());
    EXPECT_EQ(bar.showTeleprompterButton()->text(), QStringLiteral("Show Teleprompter"));

    // A longer caption wraps onto more lines and the scroll view grows with it.
    const int before = bar.captionScrollView()->height();
    HUDService::shared().captionText = HUDService::shared().captionText.get().repeated(6);
    spinEvents();
    EXPECT_GT(bar.captionScrollView()->height(), before);
    EXPECT_EQ(bar.captionScrollView()->height(), bar.caption()->heightForWidth(bar.captionScrollView()->viewport()->width()));

    // The button opens the window; then the caption and the button go.
    bar.showTeleprompterButton()->click();
    // No events are spun after the click, so the bar has to follow the WindowState at once.
    EXPECT_NE(state->teleprompterWindowController(), nullptr);
    EXPECT_FALSE(bar.captionScrollView()->isVisible());
    EXPECT_FALSE(bar.showTeleprompterButton()->isVisible());
    // Closing the window brings them back.
    window()->close();
    EXPECT_TRUE(bar.captionScrollView()->isVisible());
    EXPECT_TRUE(bar.showTeleprompterButton()->isVisible());
}

TEST_F(TeleprompterStatusBarTest, AConnectedCameraIsNamedInsteadOfTheCaption)
{
    server.list = {std::make_shared<FakeVeskoServer::Camera>(QStringLiteral("Studio Phone")),
                   std::make_shared<FakeVeskoServer::Camera>(QStringLiteral("Desk Phone"))};
    TeleprompterStatusBar bar(*state, server, HUDService::shared());
    bar.resize(480, 200);
    bar.show();
    spinEvents();
    ASSERT_TRUE(bar.cameraRow()->isVisible());
    // Only the first camera is named; with no selected source it shows the check mark.
    EXPECT_EQ(bar.cameraText()->text(), QStringLiteral("Sending teleprompter to Studio Phone"));
    EXPECT_EQ(bar.cameraSymbol(), QStringLiteral("checkmark"));
    EXPECT_FALSE(bar.captionScrollView()->isVisible());
    // A camera replaces only the caption; the button depends on whether the window is open.
    EXPECT_TRUE(bar.showTeleprompterButton()->isVisible());

    server.list.clear();
    bar.refresh();
    EXPECT_FALSE(bar.cameraRow()->isVisible());
    EXPECT_TRUE(bar.captionScrollView()->isVisible());
}

} // namespace
} // namespace vantle::test
