/*
 * Feeds a ScreenCapture made-up displays and windows, then checks the menus a selector builds from
 * them and what a choice does. The lists enter through accept(), so the expected rows don't depend
 * on the machine; the last test swaps in the real displays and is skipped where there are none.
 * Choices report a name to a callback that writes it into the fixture. The selector's last
 * argument decides whether a choice stops there or also starts a stream and makes the capture the
 * presenting host.
 */
#include "app/sources/views/ControlPadWindowCaptureSelector.h"

#include "app/shell/Presentation.h"
#include "platform/capture/DisplayList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/MenuText.h"
#include "tests/support/Prerequisites.h"

#include <gtest/gtest.h>

#include <QMenu>

using namespace vantle;

namespace {

// Gives every window the same 300 x 200 frame, large enough to be listed. A window meant to be
// left out needs its own smaller frame.
WindowInfo window(uint32_t id, const QString& title, const WindowInfo::Application& owner)
{
    return WindowInfo{id, title, owner, QRect(0, 0, 300, 200)};
}

class ControlPadWindowCaptureSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before accept(), because the order of the displays is settled when the lists are
        // rebuilt.
        state.sharedDesktopName.set(QString());
        const WindowInfo::Application mail{QStringLiteral("Mail"), QStringLiteral("org.mail"), 11};
        const WindowInfo::Application notes{QStringLiteral("Notes"), QStringLiteral("org.notes"), 12};
        const WindowInfo::Application hidden{QStringLiteral("Hidden"), QStringLiteral("org.hidden"), 13};
        // Tiny is 10 x 10 and is the one window of its application, so both the window and Hidden
        // stay out of the lists. That leaves three windows and two applications.
        state.accept({{DisplayInfo{1, QRect(0, 0, 1920, 1080)}, DisplayInfo{2, QRect(1920, 0, 1280, 720)}},
                      {window(1, QStringLiteral("Inbox"), mail), window(2, QStringLiteral("Draft"), mail),
                       window(3, QStringLiteral("List"), notes), WindowInfo{4, QStringLiteral("Tiny"), hidden, QRect(0, 0, 10, 10)}}});
    }
    void TearDown() override
    {
        state.stopAllStreams();
        state.sharedDesktopName.set(QString());
        // The presentation object is shared by the whole process and may still point at this
        // fixture's capture. The fixture is destroyed right after this, so the pointer must be
        // taken back here.
        Presentation::shared().setCurrentPresentingHost(nullptr);
    }
    // Compares the text as the user sees it, since the action's raw text also carries the mnemonic
    // marker. Gives null when no action of that title opens a menu.
    static QMenu* submenu(QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->menu() && test::visibleText(action->text()) == title) return action->menu();
        return nullptr;
    }

    ScreenCapture state{false};
    QString selected;
};

TEST_F(ControlPadWindowCaptureSelectorTest, MenusShowTheListsAndMarkTheDesktop)
{
    // A display is matched by the name made from its size, so this picks display 2, which is 1280
    // x 720 and was given second.
    state.sharedDesktopName.set(QStringLiteral("Display 1280 x 720"));
    state.accept(*state.content());   // the desktop moves first on the next rebuild
    ControlPadWindowCaptureSelector selector(state, [&](const QString& name) { selected = name; }, false);
    QMenu menu;
    selector.populate(&menu);
    QStringList titles;
    // Collects one letter per entry in menu order. A missing mnemonic would shorten the string,
    // and two equal ones would show up as a repeated letter.
    QString keys;
    for (QAction* action : menu.actions()) {
        titles << test::visibleText(action->text());
        keys += test::mnemonics(action->text());
    }
    EXPECT_EQ(titles, (QStringList{"Displays", "Apps", "Windows"}));   // no "Devices" here
    EXPECT_EQ(keys, QStringLiteral("daw")) << "each list is one key away";

    QMenu* displays = submenu(menu, QStringLiteral("Displays"));
    ASSERT_TRUE(displays);
    const QList<QAction*> rows = displays->actions();
    ASSERT_EQ(rows.size(), 3);   // the desktop first, then its divider, then the other
    EXPECT_EQ(rows[0]->text(), QStringLiteral("Display 1280 x 720"));
    EXPECT_EQ(rows[0]->property("symbol").toString(), QString::fromLatin1(ControlPadWindowCaptureSelector::chosenDisplaySymbol));
    EXPECT_EQ(rows[0]->property("opacity").toDouble(), 1.0);
    EXPECT_TRUE(rows[1]->isSeparator());
    EXPECT_EQ(rows[2]->property("symbol").toString(), QString::fromLatin1(ControlPadWindowCaptureSelector::displaySymbol));
    EXPECT_EQ(rows[2]->property("opacity").toDouble(), 0.5);

    QMenu* apps = submenu(menu, QStringLiteral("Apps"));
    ASSERT_TRUE(apps);
    ASSERT_EQ(apps->actions().size(), 2);   // Hidden lists no window
    QStringList windowRows;
    // Separators carry the application's name as a heading. Brackets set them apart from window
    // titles, so one flat list also proves which window stands under which application.
    for (QAction* action : submenu(menu, QStringLiteral("Windows"))->actions())
        windowRows << (action->isSeparator() ? QStringLiteral("[") + action->text() + QStringLiteral("]") : action->text());
    EXPECT_EQ(windowRows, (QStringList{"[Mail]", "Inbox", "Draft", "[Notes]", "List"}));
}

TEST_F(ControlPadWindowCaptureSelectorTest, WithoutApplyingAChoiceOnlyNamesIt)
{
    ControlPadWindowCaptureSelector selector(state, [&](const QString& name) { selected = name; }, false);
    // The first window is Mail's Inbox, and a window is named by its application and title
    // together. An application gives its name alone; the last one is Notes because Hidden was
    // dropped.
    selector.chooseWindow(state.windows.get()->front());
    EXPECT_EQ(selected, QStringLiteral("Mail: Inbox"));
    selector.chooseApplication(state.applications.get()->back());
    EXPECT_EQ(selected, QStringLiteral("Notes"));
    selector.chooseDisplay(state.displays.get()->front());
    EXPECT_EQ(selected, QStringLiteral("Display 1920 x 1080"));
    // Streams appear through the event loop, so it runs once before the list is checked. Without
    // this, a stream wrongly started would not be noticed yet.
    vantle::test::spinEvents();
    EXPECT_TRUE(state.streams.get().empty());
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), nullptr);
}

TEST_F(ControlPadWindowCaptureSelectorTest, ChoosingTheSameDisplayTwiceKeepsOneStream)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    const auto displays = DisplayList::current();
    ASSERT_TRUE(displays && !displays->empty());
    // Replaces the fixture's invented displays with real ones, since applying a choice here starts
    // an actual capture.
    state.accept({*displays, {}});
    ControlPadWindowCaptureSelector selector(state, [&](const QString& name) { selected = name; }, true);
    selector.chooseDisplay(displays->front());
    ASSERT_TRUE(vantle::test::spinUntil([&] { return state.selectedStream.get() != nullptr; }));
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), &state);
    const auto first = state.selectedStream.get();
    // The second choice gets the same chance to add a stream as the first. Comparing the stream
    // itself, and not just the count, also rules out that the old one was replaced by a new one.
    selector.chooseDisplay(displays->front());
    vantle::test::spinEvents();
    EXPECT_EQ(state.streams.get().size(), 1u);
    EXPECT_EQ(state.selectedStream.get(), first);
}

} // namespace
