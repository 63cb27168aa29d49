// The running program on a machine with no camera, microphone or sound output (a private
// PipeWire with no devices): the controls that need a device say what they need where the
// user looks, and the log says each lasting condition once, in words the user can act on,
// instead of at every retry; the mimoLive client asks no host until the user set one.
#include "app/audio/AudioState.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/views/PickMicButton.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/PresentMenu.h"
#include "app/shell/views/StudioViewMenu.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/StateLog.h"
#include "tests/app/control/MimoLivePeer.h"
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/support/AudioSession.h"
#include "tests/support/MenuText.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::menuItem;
using test::visibleText;

// Qt's own warnings join the program's log while this lives, so a LogCapture sees them.
class QtWarningsInLog {
public:
    // A lambda without captures fits the plain function pointer Qt expects. It drops the message
    // type and context and does not call the previous handler, so while this object lives a Qt
    // message of any type goes to the program's log as bare text.
    QtWarningsInLog()
        : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logLine(message); }))
    {
    }
    // Without this the handler would stay installed for whatever runs next in the process.
    ~QtWarningsInLog() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_;
};

// The rows of `menu` a user sees, after it was opened.
QList<QAction*> shownRows(QMenu* menu)
{
    // The menu is never popped up here, so the signal is sent by hand; rows that are filled in or
    // switched on by it are then up to date when they are read.
    emit menu->aboutToShow();
    QList<QAction*> rows;
    // Hidden rows and separators are left out, so neighbouring indices mean rows that follow each
    // other for the user, whatever separator lies between.
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator()) rows << action;
    return rows;
}

// Finds a shown row by its visible text, or returns null. Each call goes through shownRows and so
// sends aboutToShow again, which matters to a caller that still holds rows from an earlier call.
QAction* row(QMenu* menu, const QString& text)
{
    for (QAction* action : shownRows(menu))
        if (visibleText(action->text()) == text) return action;
    return nullptr;
}

QMenu* menuOf(QMenuBar* bar, const QString& title)
{
    for (QMenu* menu : test::menusOf(bar))
        if (visibleText(menu->title()) == title) return menu;
    return nullptr;
}

// Both members are built before SetUp and destroyed after TearDown, in reverse order, so the Qt
// handler is in place for the whole life of the log capture.
class DevicelessMachineWiringTest : public test::AudioSessionSuite {
protected:
    void SetUp() override
    {
        AudioSessionSuite::SetUp();
        // The tests count lines that are written once per condition, so what an earlier test in
        // this process left remembered must not carry over.
        StateLog::resetForTesting();
        // Stored settings outlive a test; with the host and port removed, each test starts as if
        // the user had never set up mimoLive.
        Defaults::standard().remove(Settings::shared().mimoLiveHost.key());
        Defaults::standard().remove(Settings::shared().mimoLivePort.key());
    }

    QtWarningsInLog warnings_;
    test::LogCapture log;
};

TEST_F(DevicelessMachineWiringTest, TheLogSaysEachMissingDeviceOnceInsteadOfAtEveryTry)
{
    {
        // The inner scope ends the program before the counts below are read, so lines written
        // while it shuts down are counted too.
        test::RunningProgram program;
        DocumentWindow* first = program.openNewDocument(QStringLiteral("# One\nThe first card."), true);
        DocumentWindow* second = program.openNewDocument(QStringLiteral("# Two\nThe second card."), true);
        ASSERT_TRUE(first && second);
        // Each try to start the sound again finds the same missing output.
        QMenu* output = menuOf(first->menuBar(), QStringLiteral("Output"));
        ASSERT_NE(output, nullptr);
        QMenu* mic = nullptr;
        for (QAction* action : output->actions())
            if (visibleText(action->text()) == QLatin1String("Virtual Mic")) mic = action->menu();
        ASSERT_NE(mic, nullptr);
        for (int i = 0; i < 2; ++i) {
            test::findAction({mic}, QStringLiteral("Uninstall Virtual Mic"))->trigger();
            test::findAction({mic}, QStringLiteral("Install Virtual Mic"))->trigger();
        }
        // The teleprompter window, which never takes the focus, shown and hidden twice.
        QAction* teleprompter = menuItem(first->menuBar(), QStringLiteral("View"), QStringLiteral("Show Teleprompter Window"));
        ASSERT_NE(teleprompter, nullptr);
        for (int i = 0; i < 4; ++i) teleprompter->trigger();
        // The program comes to the front: each window would ask mimoLive for its documents.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        test::spinEvents();
    }

    const QString noOutput = QStringLiteral("No sound output found: connect speakers or headphones to hear the program.");
    EXPECT_EQ(log.count(noOutput), 1) << qPrintable(log.lines().join(u'\n'));
    // This line may be missing altogether; it just must not repeat.
    EXPECT_LE(log.count(QStringLiteral("The headphone output did not start")), 1);
    // No engine status codes for what the line above says in words.
    for (const char* code : {"'!obj'", "'stop'", "Unable to set device: -", "Unable to instantiate IO unit: -"})
        EXPECT_EQ(log.count(QString::fromLatin1(code)), 0) << code;
    EXPECT_FALSE(log.contains(QStringLiteral("Requesting http://"))) << "mimoLive was never set up";
    EXPECT_FALSE(log.contains(QStringLiteral("Negative sizes")));
    EXPECT_FALSE(log.contains(QStringLiteral("WindowDoesNotAcceptFocus")));

    // An output that comes and goes is a change each time: one line when it is gone again.
    ASSERT_TRUE(session->addDevice(QStringLiteral("desk-speakers"), QStringLiteral("Audio/Sink"), QStringLiteral("Desk Speakers")));
    ASSERT_TRUE(test::spinUntil([] { return AEAudioDevice::defaultOutputAudioDevice() != nullptr; }, 10000));
    // The wait above has to come first: a device removed before the program noticed it would be no
    // change, and no second line would be due.
    ASSERT_TRUE(session->removeDevice(QStringLiteral("desk-speakers")));
    ASSERT_TRUE(test::spinUntil([] { return AEAudioDevice::defaultOutputAudioDevice() == nullptr; }, 10000));
    EXPECT_EQ(AEAudioDevice::defaultOutputAudioDevice(), nullptr);
    // One line from the run above and one for the removal make 2; the repeated queries for the
    // default output while it is missing add none.
    EXPECT_EQ(log.count(noOutput), 2);
}

TEST_F(DevicelessMachineWiringTest, MimoLiveIsAskedOnlyOnceTheUserSetItsHost)
{
    // Declared before the program, so it is destroyed after it and can answer for as long as the
    // program runs.
    test::MimoLivePeer mimoLive;
    test::RunningProgram program;
    ASSERT_NE(program.openNewDocument(QStringLiteral("# One\nThe first card."), true), nullptr);
    // Emits the signals without changing the real application state. Inactive goes first so that
    // Active arrives as a return to the front, and the events are then run so that a request has
    // its chance to show in the log.
    const auto activate = [] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        test::spinEvents();
    };
    activate();
    EXPECT_FALSE(log.contains(QStringLiteral("Requesting http://")));

    Settings::shared().mimoLiveHost.set(QStringLiteral("127.0.0.1"));
    Settings::shared().mimoLivePort.set(mimoLive.http.port());
    activate();
    ASSERT_TRUE(test::spinUntil([&] { return !mimoLive.http.requests().empty(); }, 10000));
    // The document list is asked for first. The wait below expects that request plus one for each
    // document, so a peer with two documents would give 1 + 2 = 3 lines.
    EXPECT_EQ(mimoLive.http.requests().front().target, "/api/v1/documents");
    // The answers are in before the peer goes.
    ASSERT_TRUE(test::spinUntil([&] { return log.count(QStringLiteral("Requesting http://")) == 1 + int(mimoLive.documents.size()); }));
    Defaults::standard().remove(Settings::shared().mimoLiveHost.key());
    Defaults::standard().remove(Settings::shared().mimoLivePort.key());
}

TEST_F(DevicelessMachineWiringTest, TheViewMenuSaysThatNoCameraWasFoundAndWhereDemoModeShows)
{
    if (!VideoSourcesState::shared().videoSources->empty()) GTEST_SKIP() << "this machine has a camera";
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("# One\nThe first card."));
    ASSERT_NE(list, nullptr);
    QMenu* view = menuOf(static_cast<DocumentWindow*>(list->window())->menuBar(), QStringLiteral("View"));
    ASSERT_NE(view, nullptr);

    const QString noCamera = QStringLiteral("No camera found: connect one to show it");
    const QList<QAction*> rows = shownRows(view);
    // A camera switch that is not shown gives -1, which the first check below stops; the second
    // makes sure a row follows. With the switch at index 4, the list must hold at least 6 rows.
    const qsizetype camera = rows.indexOf(program.app->commands().studioViewMenu()->camera());
    ASSERT_GE(camera, 0);
    ASSERT_LT(camera + 1, rows.size());
    EXPECT_EQ(visibleText(rows[camera + 1]->text()), noCamera) << "right under the camera switch";
    EXPECT_FALSE(rows[camera + 1]->isEnabled());

    QMenu* cameras = program.app->commands().studioViewMenu()->cameras();
    const QList<QAction*> listed = shownRows(cameras);
    // The notice is the sole row, and the check must be fatal because the next lines read
    // listed[0].
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(visibleText(listed[0]->text()), noCamera);
    EXPECT_FALSE(listed[0]->isEnabled());

    QAction* where = row(view, QStringLiteral("Shown in the program picture: Window › Program Window"));
    ASSERT_NE(where, nullptr);
    EXPECT_FALSE(where->isEnabled());
    // `rows` was read before row() opened the menu again, so this also needs the same action to be
    // still in place. If it were not in `rows`, its index of -1 could not match, as the right side
    // is never below 0.
    EXPECT_EQ(rows.indexOf(where), rows.indexOf(program.app->commands().studioViewMenu()->demoMode()) + 1);
    EXPECT_NE(menuItem(static_cast<DocumentWindow*>(list->window())->menuBar(), QStringLiteral("Window"),
                       QStringLiteral("Program Window")),
              nullptr)
        << "the row names a window there is";
}

TEST_F(DevicelessMachineWiringTest, ShareDesktopSaysWhyNothingWasShared)
{
    // The chosen display and the default share belong to shared state, so both are cleared before
    // the program starts; the refusal expected below depends on no display being chosen.
    ScreenCaptureState::shared().sharedDesktopName.set(QString());
    Presentation::shared().setDefaultShare(std::nullopt);
    test::RunningProgram program;
    ASSERT_NE(program.openActiveCardList(QStringLiteral("# One\nThe first card.")), nullptr);
    PresentMenu* present = program.app->commands().presentMenu();
    present->shareDesktop()->trigger();

    QMessageBox* notice = nullptr;
    // The notice is a top-level window found by its object name, and it counts once it is visible,
    // so the search is repeated until it appears.
    ASSERT_TRUE(test::spinUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("share-refused") && window->isVisible()) notice = qobject_cast<QMessageBox*>(window);
        return notice != nullptr;
    }));
    const QString reason =
        QStringLiteral("Nothing was shared because no display is chosen: choose one under Present › Shared Desktop.");
    EXPECT_EQ(notice->text(), reason);
    notice->close();
    EXPECT_EQ(log.count(QStringLiteral("Screen sharing: ") + reason), 1);
    // A refused share must not leave the menu item ticked as if the desktop were being shared.
    EXPECT_FALSE(present->shareDesktop()->isChecked());
}

TEST_F(DevicelessMachineWiringTest, TheDashboardsMicrophonePickerSaysThatNoneWasFound)
{
    // Clears any microphone picked earlier, so the picker starts without a choice.
    AudioState::shared().preferredAudioSourceIdentifier.set(QString());
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("# One\nThe first card."));
    ASSERT_NE(list, nullptr);
    QWidget* document = list->window();
    auto* dashboardTab = document->findChild<ToolbarButton*>(QStringLiteral("inspectorTabDashboard"));
    ASSERT_NE(dashboardTab, nullptr);
    dashboardTab->click();
    PickMicButton* picker = nullptr;
    // The search runs again on each pass, since the picker may not exist until the click on the
    // tab has been handled; the lambda keeps the pointer it finds.
    ASSERT_TRUE(test::spinUntil([&] { return (picker = document->findChild<PickMicButton*>()) != nullptr; }));
    // Guards the premise: with an input device present, the rows checked below would not be the
    // ones to expect.
    ASSERT_TRUE(AudioState::shared().availableInputDevices->empty());

    const QList<QAction*> rows = shownRows(picker->menu());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->text(), QStringLiteral("Pick Microphone..."));
    EXPECT_EQ(rows[1]->text(), QStringLiteral("No microphone found: connect one to pick it"));
    EXPECT_FALSE(rows[1]->isEnabled());
}

} // namespace
} // namespace vantle
