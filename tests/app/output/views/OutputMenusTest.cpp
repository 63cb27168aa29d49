// The "Output" menu's tree and the "Program Feed" rows: titles, order, check marks,
// radio choices, and the items that reach program output.
#include "app/output/CameraExtensionInstaller.h"
#include "app/audio/AudioState.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/views/OutputMenus.h"
#include "app/output/views/ProgramFeedControls.h"
#include "app/output/views/ProgramFeedMenu.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "platform/core/Defaults.h"
#include "tests/app/output/views/ProgramFeedParts.h"
#include "tests/support/TestSupport.h"
#include "tests/support/MenuText.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class FakeScreenCapture : public ScreenCaptureState {};

using test::NamedDevice;

// Builds a listed window whose row reads "app: title". Two windows may share that text, and then
// only the id tells them apart.
ShareableWindow window(quint64 id, const QString& app, const QString& title)
{
    ShareableWindow w;
    w.windowId = id;
    w.title = title;
    w.owningApplication = ShareableWindow::Application{app, app};
    return w;
}

// "-" for a separator, "[x] " or "[ ] " before checkable titles, "(label) " for disabled rows.
QStringList rows(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            out << "-";
            continue;
        }
        // Check marks take precedence: a disabled row that is checkable shows only its mark.
        // Visibility is not looked at, so a hidden row is listed as well.
        QString prefix = a->isCheckable() ? (a->isChecked() ? "[x] " : "[ ] ") : (!a->isEnabled() ? "(label) " : "");
        out << prefix + test::visibleText(a->text());
    }
    return out;
}

// Returns the first row with this visible text, or null if there is none. It does not search
// submenus, and for rows with equal titles the later ones have to be reached by index.
QAction* find(const QMenu& menu, const QString& title)
{
    for (QAction* a : menu.actions())
        if (test::visibleText(a->text()) == title) return a;
    return nullptr;
}

// The feed state and the menu work on the same store and screen capture, so a test changes the
// state, fills a QMenu and reads the rows back. Nothing is captured for real: the fixture only
// counts stream starts and requests to list the windows.
class OutputMenusTest : public ::testing::Test {
protected:
    OutputMenusTest()
    {
        // Stands in for a real capture. The stream carries the window's display name but has
        // neither a picture source nor a stop callback, which is enough for the check marks and
        // titles.
        state_.setWindowStreamFactory([this](const ShareableWindow& w, QString*) {
            ++started_;
            return std::make_shared<ProgramFeedWindow>(ProgramFeedState::displayName(w), nullptr, nullptr);
        });
        menu_.setRefreshShareableContent([this] { ++refreshes_; });
    }

    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
    FakeScreenCapture screen_;
    ProgramFeedState state_{store_, screen_};
    ProgramFeedMenu menu_{state_, screen_};
    int started_ = 0;
    int refreshes_ = 0;
};

TEST_F(OutputMenusTest, ProgramFeedRowsWithoutDevicesOrWindows)
{
    QMenu menu;
    menu_.fill(&menu);
    // The layout that the other tests index into: row 2 is the Output label, the devices or the
    // hint follow from row 3, and with a single output row the sources start at row 6, the camera
    // first.
    EXPECT_EQ(rows(menu), (QStringList{"[ ] Send Output to Vesko", "-", "(label) Output",
                                       "(label) Launch Vesko on iOS device to continue", "-", "(label) Source",
                                       "[x] Virtual Camera"}));
    EXPECT_EQ(refreshes_, 1);
    // Triggering a checkable row flips it, so the setting goes from off to on.
    find(menu, "Send Output to Vesko")->trigger();
    EXPECT_TRUE(state_.shouldSendToVesko.get());
}

TEST_F(OutputMenusTest, DeviceRowsAreRadioChoicesByName)
{
    state_.devices.set({std::make_shared<NamedDevice>("iPhone"), std::make_shared<NamedDevice>("iPad")});
    state_.outputDeviceName.set("iPad");
    QMenu menu;
    menu_.fill(&menu);
    EXPECT_EQ(rows(menu).mid(2, 3), (QStringList{"(label) Output", "[ ] iPhone", "[x] iPad"}));
    // Qt unticks a checkable action when it is triggered, so the menu has to treat a click on the
    // chosen device as no change and not as a deselection.
    find(menu, "iPad")->trigger();   // on stays on
    EXPECT_EQ(state_.outputDeviceName.get(), "iPad");
    find(menu, "iPhone")->trigger();
    EXPECT_EQ(state_.outputDeviceName.get(), "iPhone");
    EXPECT_EQ(state_.sourceName.get(), QString());   // the menu never writes the remembered name
}

// A device the user has not let in is no output, whatever name it takes.
TEST_F(OutputMenusTest, DevicesNotApprovedAreNoOutputs)
{
    auto stranger = std::make_shared<NamedDevice>("iPad");
    stranger->approved = false;
    state_.devices.set({stranger});
    QMenu alone;
    menu_.fill(&alone);
    EXPECT_EQ(rows(alone).mid(2, 2), (QStringList{"(label) Output", "(label) Launch Vesko on iOS device to continue"}));
    state_.devices.set({stranger, std::make_shared<NamedDevice>("iPhone")});
    QMenu both;
    menu_.fill(&both);
    // The separator right after iPhone shows that the device not let in is left out altogether,
    // not listed as a disabled row.
    EXPECT_EQ(rows(both).mid(2, 3), (QStringList{"(label) Output", "[ ] iPhone", "-"}));
}

TEST_F(OutputMenusTest, WindowRowsStartTheirStreamOnlyWhenOff)
{
    // Windows 1 and 2 share a name on purpose. With the camera at row 6, the three windows are
    // rows 7, 8 and 9.
    screen_.allWindows.set(std::vector<ShareableWindow>{window(1, "Keynote", "Deck"), window(2, "Keynote", "Deck"),
                                                        window(3, "Mail", "Inbox")});
    QMenu menu;
    menu_.fill(&menu);
    menu.actions().at(7)->trigger();   // the first "Keynote: Deck"
    // A stream starts asynchronously: first wait for the start itself, then let the event loop
    // deliver its result to the state.
    state_.waitForPendingStarts();
    test::spinEvents();
    EXPECT_EQ(started_, 1);
    // The same menu is filled a second time. The exact list below also shows that the old rows are
    // replaced and not added to.
    menu_.fill(&menu);
    // Both windows of that name carry the check mark; the camera row does not.
    EXPECT_EQ(rows(menu).mid(6),
              (QStringList{"[ ] Virtual Camera", "[x] Keynote: Deck", "[x] Keynote: Deck", "[ ] Mail: Inbox"}));
    // This is window 2, not the one that was started. Sources are matched by name, so its row
    // already counts as on and no second stream may start.
    menu.actions().at(8)->trigger();   // on: nothing
    state_.waitForPendingStarts();
    test::spinEvents();
    EXPECT_EQ(started_, 1);
    // Each window row carries its window id as data, the one thing that separates two rows with
    // the same title.
    EXPECT_EQ(menu.actions().at(7)->data().toULongLong(), 1u);

    find(menu, "Virtual Camera")->trigger();
    EXPECT_EQ(state_.activeSource.get(), ProgramFeedSource::virtualCamera());
}

// A webcam-app device's popover: the same switch, and a menu of the same source rows alone,
// titled with the source's name.
TEST_F(OutputMenusTest, ThePopoversFeedControlsShareTheSwitchAndTheSourceRows)
{
    ProgramFeedControls controls(menu_);
    controls.sendSwitch()->click();
    EXPECT_TRUE(state_.shouldSendToVesko.get());
    // The other direction: a change of the setting made elsewhere has to reach the switch.
    state_.shouldSendToVesko.set(false);
    EXPECT_FALSE(controls.sendSwitch()->isChecked()) << "the switch follows the setting";

    // The button shows the source's own name, which for the camera is this identifier and not the
    // row title "Virtual Camera". The source none has an empty name.
    EXPECT_EQ(controls.sourceButton()->text(), "virtual-camera");
    state_.activeSource.set(ProgramFeedSource::none());
    EXPECT_EQ(controls.sourceButton()->text(), QString());

    // Windows not listed yet, then none listed: the camera row alone.
    QMenu& menu = *controls.sourceMenu();
    for (const ProgramFeedState::Windows& windows : {ProgramFeedState::Windows{}, ProgramFeedState::Windows{std::vector<ShareableWindow>{}}}) {
        screen_.allWindows.set(windows);
        // Emitted by hand, so the rows are filled as on opening without a popup appearing on
        // screen.
        emit menu.aboutToShow();
        EXPECT_EQ(rows(menu), (QStringList{"[ ] Virtual Camera"}));
    }
    // One request for each of the two openings above; building the controls asks for none.
    EXPECT_EQ(refreshes_, 2) << "opening lists the windows again";
    find(menu, "Virtual Camera")->trigger();
    EXPECT_EQ(controls.sourceButton()->text(), "virtual-camera");
    emit menu.aboutToShow();
    find(menu, "Virtual Camera")->trigger();   // on stays on
    EXPECT_EQ(state_.activeSource.get(), ProgramFeedSource::virtualCamera());

    screen_.allWindows.set(std::vector<ShareableWindow>{window(1, "Keynote", "Deck"), window(3, "Mail", "Inbox")});
    emit menu.aboutToShow();
    find(menu, "Keynote: Deck")->trigger();
    state_.waitForPendingStarts();
    // The title changes only once the started stream has become the source, so it is waited for.
    EXPECT_TRUE(test::spinUntil([&] { return controls.sourceButton()->text() == "Keynote: Deck"; }));
    emit menu.aboutToShow();
    EXPECT_EQ(rows(menu), (QStringList{"[ ] Virtual Camera", "[x] Keynote: Deck", "[ ] Mail: Inbox"}));
    // The row was on, so this click unticks it. The source must stay, and started_ remains at 1.
    find(menu, "Keynote: Deck")->trigger();   // turning it off leaves it the source
    state_.waitForPendingStarts();
    test::spinEvents();
    EXPECT_EQ(started_, 1);
    EXPECT_EQ(controls.sourceButton()->text(), "Keynote: Deck");

    // The Output menu's submenu, filled after, still has all its rows.
    QMenu submenu;
    menu_.fill(&submenu);
    EXPECT_EQ(rows(submenu).first(), "[ ] Send Output to Vesko");
    EXPECT_EQ(rows(submenu).mid(6, 1), (QStringList{"[ ] Virtual Camera"}));
}

TEST_F(OutputMenusTest, OutputMenuTreeKeysAndProviders)
{
    CameraExtensionInstaller installer(store_);
    installer.setMode(CameraExtensionInstaller::Mode::ChildProcess);
    // No file exists at this path, so an install request fails without starting a process, and the
    // error it leaves shows that the request arrived.
    installer.setHelperExecutable(dir_.filePath("none"));
    OutputMenus outputs(installer, state_, screen_, CurrentFrameExport([] { return PixelBufferRef(); }));
    // Done before the studio menu adds its items, so that the submenus provided here can become
    // part of its tree.
    outputs.install();

    StudioOutputMenu studio(ExtensionState::shared(), AudioState::shared(), Settings::shared());
    QMenu output;
    studio.addItems(&output);
    QStringList top;
    for (QAction* a : output.actions()) top << (a->isSeparator() ? "-" : test::visibleText(a->text()));
    EXPECT_EQ(top, (QStringList{"Headphone Output", "-", "Virtual Camera", "Virtual Mic", "Program Feed",
                                "Recording (Experimental)", "Current Frame"}));

    QMenu* camera = find(output, "Virtual Camera")->menu();
    // Only the request that applies is offered: the other is hidden, and so not enabled.
    EXPECT_EQ(rows(*camera).mid(0, 4),
              (QStringList{"Install Camera Extension", "(label) Uninstall Camera Extension", "-", "-"}));
    // rows() shows the row as disabled but says nothing about whether it is hidden, so that is
    // checked separately.
    EXPECT_FALSE(find(*camera, "Uninstall Camera Extension")->isVisible());
    find(*camera, "Install Camera Extension")->trigger();
    // Only OutputMenus was given this installer, so an error here means that the camera submenu in
    // the studio's tree is the one OutputMenus provides.
    EXPECT_TRUE(installer.errorMessage.get().has_value());   // the request reached the installer

    struct Key {
        const char* submenu;
        const char* item;
        QKeySequence keys;
    } keys[] = {{"Virtual Mic", "Install Virtual Mic", QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_I)},
                {"Virtual Mic", "Uninstall Virtual Mic", QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_U)},
                {"Current Frame", "Copy Current Frame", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
                {"Current Frame", "Save Current Frame", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F)}};
    for (const auto& k : keys) {
        QAction* item = find(*find(output, k.submenu)->menu(), k.item);
        ASSERT_TRUE(item) << k.item;
        EXPECT_EQ(item->shortcut(), k.keys) << k.item;
    }

    int installs = 0;
    // Set after the menu was built: the item has to look up its handler when it is triggered, not
    // keep the one it was made with. The uninstall handler is left empty.
    outputs.setVirtualMic([&] { ++installs; }, {});
    find(*find(output, "Virtual Mic")->menu(), "Install Virtual Mic")->trigger();
    EXPECT_EQ(installs, 1);

    QMenu* recording = find(output, "Recording (Experimental)")->menu();
    // The setting is shared by the whole process, so the check is against its previous value,
    // whatever that was, and the value is put back afterwards.
    const bool before = Settings::shared().allowRecording.get();
    find(*recording, "Allow Recording")->trigger();
    EXPECT_EQ(Settings::shared().allowRecording.get(), !before);
    Settings::shared().allowRecording.set(before);

    QMenu* feed = find(output, "Program Feed")->menu();
    // This submenu gets its rows when it is about to open, so the signal is sent before the first
    // row is read.
    emit feed->aboutToShow();
    EXPECT_EQ(test::visibleText(feed->actions().first()->text()), "Send Output to Vesko");
}

} // namespace
} // namespace vantle
