// The outputs panel on a private PipeWire whose output devices come and go as hardware
// would: the headphone picker lists the real outputs but the virtual microphone, follows
// a chosen device, warns while the preferred one is unplugged and takes it again when it
// is back; monitoring adopts the device in use; the virtual microphone's control, popover
// switch and set-up row follow its publication; the pad layout's deep-link menus.
#include "app/audio-ui/AudioOutputsView.h"

#include "app/audio-ui/AudioOutputControlPad.h"

#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "platform/dispatch/SerialQueue.h"
#include "tests/support/AudioSession.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <future>

namespace vantle {
namespace {

using Row = AudioOutputsView::PickerRow;

// The tests share one audio session and the one AudioState of the process, so the preferred name,
// the mute and the published microphone carry over from test to test. Each test therefore sets or
// waits for the state it starts from.
class AudioOutputsViewTest : public test::AudioSessionSuite {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base's, so GoogleTest calls this one alone and the base's
        // set-up has to be called by name. It comes first because the lines below use readiness
        // and session.
        AudioSessionSuite::SetUpTestSuite();
        if (!readiness.ready()) return;
        // The first string of a pair is the name the session adds and removes a device by; the
        // second is the label under which AudioState lists it. The tests use "studio-phones" for
        // unplugging and "Studio Phones" for everything the view shows.
        for (const auto& [name, label] : {std::pair{"desk-speakers", "Desk Speakers"}, {"studio-phones", "Studio Phones"}})
            if (!session->addDevice(QString::fromLatin1(name), QStringLiteral("Audio/Sink"), QString::fromLatin1(label))) {
                // The failure is kept as text and the set-up ends here, so the audio state is not
                // started with one of the outputs missing.
                readiness.failure = QStringLiteral("the stand-in outputs did not appear");
                return;
            }
        // The default is fixed before the audio state starts, so that it starts with a known
        // default output.
        session->setDefault(QStringLiteral("default.audio.sink"), QStringLiteral("desk-speakers"));
        AudioState::shared().setUp();
        // Devices reach the list some time after setUp(), so both are waited for before a test may
        // count on them.
        if (!test::spinUntil([] { return hasOutput(QStringLiteral("Studio Phones")) && hasOutput(QStringLiteral("Desk Speakers")); }))
            readiness.failure = QStringLiteral("the audio state did not list the stand-in outputs");
    }

    static bool hasOutput(const QString& name)
    {
        // The list is read anew at each call, which lets this serve as the condition of a wait.
        for (const auto& device : AudioState::shared().availableOutputDevices.get())
            if (device->name() == name) return true;
        return false;
    }
    static AudioState& audio() { return AudioState::shared(); }

    static QStringList titles(const std::vector<Row>& rows)
    {
        QStringList list;
        for (const Row& row : rows) list << row.title;
        return list;
    }
    // The result points into the caller's vector and is null when no title matches exactly. It is
    // good until that vector is assigned again or destroyed; called on a temporary, it may be used
    // within the same expression only.
    static const Row* row(const std::vector<Row>& rows, const QString& title)
    {
        for (const Row& r : rows)
            if (r.title == title) return &r;
        return nullptr;
    }
};

TEST_F(AudioOutputsViewTest, ThePickerChoosesARealOutputAndFollowsItBeingUnpluggedAndBack)
{
    AudioOutputsView view(AudioPadLayout::vertical, audio());
    // An empty preferred name still gets its row, made of the name and the suffix, which is why
    // the title looked for below begins with a space.
    audio().preferredHeadphoneOutputName.set(QString());
    // The virtual microphone is an output, but never a headphone choice; with no preferred
    // name the picker ends with the name that is not found.
    auto rows = view.pickerRows();
    EXPECT_FALSE(titles(rows).contains(audio().virtualMic() ? QStringLiteral("Vantle Audio") : QStringLiteral("-")));
    for (const Row& r : rows) EXPECT_NE(r.uid, QLatin1String(AEAudioDevice::virtualMicrophoneUID));
    ASSERT_TRUE(row(rows, QStringLiteral(" (Not found)")));
    // The row tells the user what is missing and is disabled, as there is no device behind it to
    // choose.
    EXPECT_FALSE(row(rows, QStringLiteral(" (Not found)"))->enabled);
    EXPECT_EQ(rows.back().title, QStringLiteral(" (Not found)"));

    // Choosing a device stores its name at once; the output moves on a later turn.
    const Row* phones = row(rows, QStringLiteral("Studio Phones"));
    ASSERT_TRUE(phones);
    // The choice is made by uid but stored by name. The name is what stays through the unplugging
    // below and marks the device as preferred when it comes back.
    view.chooseOutput(phones->uid);
    EXPECT_EQ(audio().preferredHeadphoneOutputName.get(), QStringLiteral("Studio Phones"));
    ASSERT_TRUE(test::spinUntil([&] { return view.headphoneDeviceName() == QStringLiteral("Studio Phones"); }));
    EXPECT_TRUE(audio().isPreferredHeadphoneOutputActive());
    // Assigning rows again ends the life of what phones points to, so it is not used past this
    // line.
    rows = view.pickerRows();
    EXPECT_TRUE(row(rows, QStringLiteral("Studio Phones"))->checked);
    EXPECT_FALSE(row(rows, QStringLiteral("Desk Speakers"))->checked);
    // The row for a missing device goes away once the preferred output is in use, leaving the
    // device's own checked row.
    EXPECT_FALSE(row(rows, QStringLiteral("Studio Phones (Not found)")));
    test::spinEvents();
    ASSERT_TRUE(view.headphonePicker());
    EXPECT_EQ(view.headphonePicker()->text(), QStringLiteral("Studio Phones"));
    // An empty tool tip stands for no warning; the same text is compared again after the device is
    // unplugged and after it is back.
    EXPECT_EQ(view.headphoneButton()->toolTip(), QString());

    // Unplugged: the preferred name stays, is offered as not found, and the button warns.
    ASSERT_TRUE(session->removeDevice(QStringLiteral("studio-phones")));
    ASSERT_TRUE(test::spinUntil([] { return !hasOutput(QStringLiteral("Studio Phones")); }));
    // A second wait, because the device leaving the list and the headphone mix leaving the device
    // need not happen on the same turn.
    ASSERT_TRUE(test::spinUntil([&] { return !audio().isPreferredHeadphoneOutputActive(); }));
    test::spinEvents();
    rows = view.pickerRows();
    EXPECT_FALSE(row(rows, QStringLiteral("Studio Phones")));
    ASSERT_TRUE(row(rows, QStringLiteral("Studio Phones (Not found)")));
    EXPECT_EQ(audio().preferredHeadphoneOutputName.get(), QStringLiteral("Studio Phones"));
    EXPECT_EQ(view.headphoneButton()->toolTip(), QStringLiteral("Could not find Studio Phones"));

    // Back: the headphone mix returns to it by itself.
    ASSERT_TRUE(session->addDevice(QStringLiteral("studio-phones"), QStringLiteral("Audio/Sink"), QStringLiteral("Studio Phones")));
    // Nothing is chosen here: the kept preferred name alone has to bring the output back.
    ASSERT_TRUE(test::spinUntil([&] { return view.headphoneDeviceName() == QStringLiteral("Studio Phones"); }));
    test::spinEvents();
    EXPECT_EQ(view.headphoneButton()->toolTip(), QString());
    // The temporary vector lives to the end of this statement, so the pointer into it is still
    // good when checked is read.
    EXPECT_TRUE(row(view.pickerRows(), QStringLiteral("Studio Phones"))->checked);
}

TEST_F(AudioOutputsViewTest, ThePopoverPickerListsTheRowsAndItsItemMovesTheOutput)
{
    AudioOutputsView view(AudioPadLayout::horizontal, audio());
    // The starting output is set explicitly, because an earlier test may have left Studio Phones
    // in use and picking it below would then change nothing.
    audio().preferredHeadphoneOutputName.set(QStringLiteral("Desk Speakers"));
    audio().selectHeadphoneOutput();
    ASSERT_TRUE(test::spinUntil([&] { return view.headphoneDeviceName() == QStringLiteral("Desk Speakers"); }));
    test::spinEvents();
    view.headphonePicker()->click();
    ASSERT_TRUE(view.showingHeadphonePopover());
    ASSERT_TRUE(view.headphonePopover());
    auto* picker = view.headphonePopover()->findChild<QToolButton*>(QStringLiteral("outputPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->text(), QStringLiteral("Desk Speakers"));
    QAction* phones = test::findAction({picker->menu()}, QStringLiteral("Studio Phones"));
    ASSERT_TRUE(phones);
    EXPECT_FALSE(phones->isChecked());
    EXPECT_TRUE(test::findAction({picker->menu()}, QStringLiteral("Desk Speakers"))->isChecked());
    // Triggering the action stands for picking the item. The name is stored before trigger()
    // returns, while the button's text follows the output and has to be waited for.
    phones->trigger();
    EXPECT_EQ(audio().preferredHeadphoneOutputName.get(), QStringLiteral("Studio Phones"));
    ASSERT_TRUE(test::spinUntil([&] { return picker->text() == QStringLiteral("Studio Phones"); }));
    // Closing the popover lowers its flag.
    view.headphonePopover()->close();
    // The popover was closed directly and not through the view, so the view has to notice it: a
    // flag left up would claim a popover that is no longer there.
    EXPECT_FALSE(view.showingHeadphonePopover());
    EXPECT_EQ(view.headphonePopover(), nullptr);
}

TEST_F(AudioOutputsViewTest, UnmutingWithThePreferredOutputMissingAdoptsTheDeviceInUse)
{
    AudioOutputsView view(AudioPadLayout::vertical, audio());
    audio().preferredHeadphoneOutputName.set(QStringLiteral("Desk Speakers"));
    audio().selectHeadphoneOutput();
    ASSERT_TRUE(test::spinUntil([&] { return view.headphoneDeviceName() == QStringLiteral("Desk Speakers"); }));
    audio().isHeadphoneMuted.set(true);
    // No device has this name, so the mix stays on Desk Speakers while the preferred output counts
    // as inactive. That is the state in which unmuting has to adopt the device in use.
    audio().preferredHeadphoneOutputName.set(QStringLiteral("Gone Phones"));
    ASSERT_FALSE(audio().isPreferredHeadphoneOutputActive());

    // Muting keeps the preferred name.
    audio().isHeadphoneMuted.set(false);
    // The flag was just set to false, so the first toggle mutes and the second, further down,
    // unmutes. Adoption belongs to the second alone.
    view.toggleHeadphones();
    EXPECT_TRUE(audio().isHeadphoneMuted.get());
    EXPECT_EQ(audio().preferredHeadphoneOutputName.get(), QStringLiteral("Gone Phones"));
    // Unmuting makes the device in use the preferred one, and the mix follows the switch.
    view.toggleHeadphones();
    EXPECT_FALSE(audio().isHeadphoneMuted.get());
    // The flag in the audio state and the mute of the mix are separate values, so both are checked
    // after the toggle.
    EXPECT_FALSE(audio().audioController().headphonesMuted());
    EXPECT_EQ(audio().preferredHeadphoneOutputName.get(), QStringLiteral("Desk Speakers"));
    EXPECT_TRUE(audio().isPreferredHeadphoneOutputActive());
    audio().isHeadphoneMuted.set(true);
}

TEST_F(AudioOutputsViewTest, TheSetUpRowFollowsTheInstallerStatus)
{
    using Symbol = AudioOutputsView::SetUpRow::Symbol;
    struct Case {
        std::optional<QString> status;
        bool menu;
        Symbol symbol;
    };
    // Two texts take the menu away: the installing and the installed one. Any other status here,
    // be it none, empty, the failure text or a message the view has no constant for, keeps the
    // menu and the warning, so the user can try again.
    const Case cases[] = {
        {std::nullopt, true, Symbol::warning},
        {QString::fromLatin1(AudioOutputsView::installingText), false, Symbol::progress},
        {QString::fromLatin1(AudioOutputsView::installedText), false, Symbol::restart},
        {QString::fromLatin1(AudioOutputsView::failedText), true, Symbol::warning},
        {QStringLiteral("Virtual mic not published: no server"), true, Symbol::warning},
        {QString(), true, Symbol::warning},
    };
    for (const Case& c : cases) {
        const auto shown = AudioOutputsView::setUpRow(c.status);
        SCOPED_TRACE(c.status.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(shown.menu, c.menu);
        EXPECT_EQ(shown.symbol, c.symbol);
        // A missing status and an empty one both show as an empty string, so the row needs no
        // special case for having none.
        EXPECT_EQ(shown.status, c.status.value_or(QString()));
    }
}

TEST_F(AudioOutputsViewTest, TheVirtualMicControlFollowsItsPublicationAndItsSwitchMutesTheMix)
{
    AudioOutputsView view(AudioPadLayout::vertical, audio());
    // Publication takes its own time, so the test waits for the control before it looks at the
    // widgets.
    ASSERT_TRUE(test::spinUntil([&] { return view.showsVirtualMicControl(); })) << "the virtual microphone is up";
    test::spinEvents();
    ASSERT_TRUE(view.virtualMicControl());
    EXPECT_EQ(view.setUpRowWidget(), nullptr);

    // The popover's switch flips the mix's mute and names the state.
    audio().audioController().setOutputMuted(false);
    // The cast holds for this column layout, where the control is a push button. In the pad layout
    // the same accessor gives an AudioOutputControlPad, and the test for that layout casts
    // differently.
    static_cast<QPushButton*>(view.virtualMicControl())->click();
    ASSERT_TRUE(view.virtualMicPopover());
    auto* active = view.virtualMicPopover()->findChild<QPushButton*>(QStringLiteral("activeButton"));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->text(), QStringLiteral("Active"));
    EXPECT_EQ(active->property("imageName").toString(), QStringLiteral("mic.fill"));
    // The popover updates this button in place, so the same pointer serves for both clicks and for
    // reading text and image after each.
    active->click();
    EXPECT_TRUE(audio().audioController().outputMuted());
    EXPECT_EQ(active->text(), QStringLiteral("Disabled"));
    EXPECT_EQ(active->property("imageName").toString(), QStringLiteral("mic.slash.fill"));
    active->click();
    EXPECT_FALSE(audio().audioController().outputMuted());
    // The popover is put away before the microphone is withdrawn, as the control it belongs to is
    // about to give way to the set-up row.
    view.setShowingVirtualMicPopover(false);

    // Withdrawn: the set-up row with the status, the menu and the warning; the menu's item
    // publishes it again.
    audio().uninstallVirtualMic();
    ASSERT_TRUE(test::spinUntil([&] { return view.setUpRowWidget() != nullptr; }));
    auto* menu = view.setUpRowWidget()->findChild<QToolButton*>(QStringLiteral("setUpMenu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->text(), QStringLiteral("Please set up Virtual Mic"));
    auto* status = view.setUpRowWidget()->findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_TRUE(status);
    // The row shows the message of the audio state as it is, with an empty text when there is
    // none.
    EXPECT_EQ(status->text(), audio().restartMessage.get().value_or(QString()));
    EXPECT_TRUE(status->font().bold());
    QAction* install = test::findAction({menu->menu()}, QStringLiteral("Install Virtual Mic..."));
    ASSERT_TRUE(install);

    // While the installer works the row shows the status with its progress indicator and
    // no menu. The installer's queue is held busy here so that the test sees that state
    // for as long as it looks.
    std::promise<void> release;
    // A shared future can be copied along with the lambda that captures it, which a plain
    // std::future does not allow.
    std::shared_future<void> released = release.get_future().share();
    // The queue runs its work in order, so the installation triggered next waits behind this job
    // until the promise is fulfilled. If an assertion ends the test earlier, destroying the
    // promise also makes the future ready, and wait() returns, so the queue is not held for good.
    AudioState::micInstallerQueue().async([released] { released.wait(); });
    install->trigger();
    // The row is asked for again on each try and not kept in a variable, because its parts change
    // with the status. The menu and status pointers from before are not used after this point.
    ASSERT_TRUE(test::spinUntil([&] {
        return view.setUpRowWidget() && view.setUpRowWidget()->findChild<QWidget*>(QStringLiteral("progress"));
    }));
    auto* installing = view.setUpRowWidget()->findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_TRUE(installing);
    EXPECT_EQ(installing->text(), QString::fromLatin1(AudioOutputsView::installingText));
    EXPECT_EQ(view.setUpRowWidget()->findChild<QToolButton*>(QStringLiteral("setUpMenu")), nullptr);
    test::spinEvents();
    // After another round of events the message still stands, which shows that the installer is
    // really being held and was not just caught in passing.
    EXPECT_EQ(audio().restartMessage.get(), QString::fromLatin1(AudioOutputsView::installingText));
    // From here the installer's work can run; the control coming back shows that the menu's item
    // has published the microphone again.
    release.set_value();
    ASSERT_TRUE(test::spinUntil([&] { return view.virtualMicControl() != nullptr; }));
    EXPECT_TRUE(audio().virtualMic()->isAvailable.get());
}

TEST_F(AudioOutputsViewTest, ThePadRowOffersEachOutputsDeepLink)
{
    // The view is built once the microphone is available, so the row holds a tile for it and not
    // the set-up row.
    ASSERT_TRUE(test::spinUntil([] { return AudioState::shared().virtualMic() && AudioState::shared().virtualMic()->isAvailable.get(); }));
    AudioOutputsView pads(AudioPadLayout::pad, audio());
    pads.resize(300, 100);
    pads.show();
    test::spinEvents();
    EXPECT_EQ(pads.height(), 100);
    ASSERT_TRUE(pads.headphoneButton());
    ASSERT_TRUE(pads.virtualMicControl());
    EXPECT_LT(pads.headphoneButton()->x(), pads.virtualMicControl()->x()) << "headphones first";

    struct Case {
        QPoint at;
        const char* title;
        const char* url;
    };
    // Each position is the centre of a tile, so the view has to tell from the point alone which
    // output's menu to give.
    const QRect mic = pads.virtualMicControl()->geometry();
    const Case cases[] = {{mic.center(), "Copy Deep Link (Toggle Mute)", AudioOutputsView::virtualMicDeepLink},
                          {pads.headphoneButton()->geometry().center(), "Copy Deep Link (Toggle Headphones)",
                           AudioOutputsView::headphonesDeepLink}};
    for (const Case& c : cases) {
        QMenu* menu = pads.contextMenuAt(c.at);
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QString::fromLatin1(c.title));
        // The clipboard is read right after each trigger, since the second link replaces the
        // first.
        menu->actions().front()->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.url));
    }
    // Each tile's drop-down opens its output's popover.
    auto* micPad = qobject_cast<AudioOutputControlPad*>(pads.virtualMicControl());
    ASSERT_TRUE(micPad);
    ASSERT_TRUE(micPad->dropdownButton());
    micPad->dropdownButton()->click();
    EXPECT_TRUE(pads.showingVirtualMicPopover());
    EXPECT_TRUE(pads.virtualMicPopover());
    // The popover is closed before the other tile is tried, so that the two do not overlap.
    pads.setShowingVirtualMicPopover(false);
    // The headphone tile is a button with the pad inside it, while the microphone's control is the
    // pad itself; hence findChild here and a cast above.
    auto* phonesPad = pads.headphoneButton()->findChild<AudioOutputControlPad*>();
    ASSERT_TRUE(phonesPad);
    ASSERT_TRUE(phonesPad->dropdownButton());
    phonesPad->dropdownButton()->click();
    EXPECT_TRUE(pads.showingHeadphonePopover());
    pads.setShowingHeadphonePopover(false);
    // Clicking the headphone tile toggles monitoring.
    const bool muted = audio().isHeadphoneMuted.get();
    static_cast<QPushButton*>(pads.headphoneButton())->click();
    EXPECT_NE(audio().isHeadphoneMuted.get(), muted);

    // The deep-link menu belongs to the pad layout; the horizontal one gives null for a point
    // inside it.
    AudioOutputsView row(AudioPadLayout::horizontal, audio());
    EXPECT_EQ(row.contextMenuAt(QPoint(1, 1)), nullptr);
}

TEST_F(AudioOutputsViewTest, ThePadSetUpRowFitsItsHalfOfANarrowCell)
{
    // Withdrawn before the view is made, so the microphone's half is taken by the set-up row. The
    // end of this test installs it again, because the audio state is shared.
    audio().uninstallVirtualMic();
    // As wide as the dashboard's audio cell: the headphones take one half, the set-up row the other.
    AudioOutputsView pads(AudioPadLayout::pad, audio());
    // At 200 pixels each half is about 100 wide, too narrow for the menu's text on one line.
    pads.resize(200, 100);
    pads.show();
    ASSERT_TRUE(test::spinUntil([&] { return pads.setUpRowWidget() != nullptr; }));
    // Both of these statuses keep the menu. The second adds a status text, which has to fit in the
    // row beside it.
    const std::optional<QString> statuses[] = {std::nullopt, QString::fromLatin1(AudioOutputsView::failedText)};
    for (const auto& status : statuses) {
        SCOPED_TRACE(status.value_or(QStringLiteral("(none)")).toStdString());
        // The message is written straight into the audio state, so the row can be seen with the
        // failure text without an installation that fails.
        audio().restartMessage.set(status);
        test::spinEvents();
        // Looked up again in each round, since a new status may bring a new row.
        QWidget* row = pads.setUpRowWidget();
        ASSERT_TRUE(row);
        ASSERT_TRUE(pads.headphoneButton());
        // QRect::right() is the last column inside the rectangle, so in a view 200 wide the row
        // may reach 199.
        EXPECT_LE(row->geometry().right(), pads.width() - 1);
        EXPECT_FALSE(row->geometry().intersects(pads.headphoneButton()->geometry()));
        // The menu keeps its whole text and breaks it over lines to stay inside the row.
        auto* menu = row->findChild<QToolButton*>(QStringLiteral("setUpMenu"));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->text(), QStringLiteral("Please set up Virtual Mic"));
        // Twice the font's height is the least that two lines of text need, so this shows that the
        // text was wrapped and not cut.
        EXPECT_GE(menu->height(), 2 * menu->fontMetrics().height());
        // geometry() is relative to the direct parent, so it can be compared with the row's own
        // rect for direct children alone.
        for (QWidget* part : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible()) continue;
            EXPECT_TRUE(row->rect().contains(part->geometry())) << part->objectName().toStdString();
        }
        if (status) {
            auto* shown = row->findChild<QLabel*>(QStringLiteral("status"));
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->text(), *status);
        }
    }
    // Clearing the message brings back the plain row, whose menu is then fetched anew and used to
    // publish the microphone again.
    audio().restartMessage.set(std::nullopt);
    test::spinEvents();
    auto* menu = pads.setUpRowWidget()->findChild<QToolButton*>(QStringLiteral("setUpMenu"));
    ASSERT_TRUE(menu);
    QAction* install = test::findAction({menu->menu()}, QStringLiteral("Install Virtual Mic..."));
    ASSERT_TRUE(install);
    install->trigger();
    // The test ends once the control is back, so the shared audio state is left with a published
    // microphone.
    ASSERT_TRUE(test::spinUntil([&] { return pads.virtualMicControl() != nullptr; }));
}

} // namespace
} // namespace vantle
