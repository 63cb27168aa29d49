/*
 * Checks the tips' ids and texts, how dismissal is remembered, and the popover that shows a tip
 * next to a view. A tip's state lives in a Defaults store under its own key, and invalidating the
 * tip there keeps it from being displayed again. TipModifier ties this to a widget: its popover
 * comes and goes with the window until the tip is closed.
 */
#include "app/shell/views/TipModifier.h"
#include "app/shell/VantleTip.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(VantleTipTest, TipsHaveTheirIdsAndTexts)
{
    struct Case {
        VantleTip::Case type;
        const char* id;
        const char* title;
        bool hasMessage;
    };
    const Case cases[] = {
        {VantleTip::startNewDoc, "startNewDoc", "Start a script to see your camera", false},
        {VantleTip::cameraPreviewButtons, "cameraPreviewButtons", "Teleprompter Buttons", true},
        {VantleTip::dashboard, "dashboard", "Dashboard", true},
    };
    for (const Case& c : cases) {
        const VantleTip::Tip tip(c.type);
        EXPECT_EQ(tip.id(), QLatin1String(c.id));
        EXPECT_EQ(tip.title(), QLatin1String(c.title));
        EXPECT_EQ(tip.message().has_value(), c.hasMessage);
        EXPECT_EQ(VantleTip::fromRawValue(QLatin1String(c.id)), VantleTip(c.type));
    }
    EXPECT_TRUE(VantleTip::Tip(VantleTip::dashboard).message()->startsWith(QStringLiteral("Your dashboard lets you")));
    // The lookup is case-sensitive: "Dashboard" is the title, while the id is "dashboard".
    EXPECT_FALSE(VantleTip::fromRawValue(QStringLiteral("Dashboard")).has_value());
}

TEST(VantleTipTest, AnInvalidatedTipStaysAwayInItsStore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.json"));
    {
        // The inner scope destroys this store before the file is opened again, so the dismissal
        // has to be in the file by then.
        Defaults store(file);
        const VantleTip::Tip tip(VantleTip::startNewDoc);
        EXPECT_TRUE(tip.shouldDisplay(store));
        tip.invalidate(VantleTip::Tip::InvalidationReason::actionPerformed, store);
        EXPECT_FALSE(tip.shouldDisplay(store));
        EXPECT_TRUE(VantleTip::Tip(VantleTip::dashboard).shouldDisplay(store)) << "each tip keeps its own state";
    }
    Defaults reopened(file);   // a later launch
    EXPECT_FALSE(VantleTip::Tip(VantleTip::startNewDoc).shouldDisplay(reopened));
}

TEST(TipModifierTest, PopsUpBelowItsViewUntilClosed)
{
    const QString key = VantleTip::Tip::stateKey(QStringLiteral("cameraPreviewButtons"));
    // The standard store is shared with other tests, and a dismissal left in it would keep the
    // popover from appearing. It is removed again at the end for the same reason.
    Defaults::standard().remove(key);
    QWidget window;
    window.resize(640, 480);
    auto* buttons = new QLabel(QStringLiteral("Teleprompter"), &window);
    buttons->move(200, 40);
    auto* modifier = new TipModifier(buttons, VantleTip::cameraPreviewButtons);
    EXPECT_EQ(modifier->popover(), nullptr) << "nothing shows before the view does";
    window.show();
    spinEvents();
    QWidget* popover = modifier->popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    // Inside the view's window, which it moves and hides with.
    EXPECT_FALSE(popover->isWindow());
    EXPECT_EQ(popover->window(), &window);
    EXPECT_TRUE(window.rect().contains(popover->geometry()));
    // Compared in global coordinates, so the check holds whatever the popover's parent is.
    EXPECT_GE(popover->mapToGlobal(QPoint(0, 0)).y(), buttons->mapToGlobal(QPoint(0, buttons->height())).y());

    // The view moves within its window: the tip follows it.
    buttons->move(200, 200);
    EXPECT_GE(popover->y(), 200 + buttons->height());

    window.hide();
    spinEvents();
    // Hiding the window takes the popover away without dismissing the tip, so it returns with the
    // next show. Ask the modifier for the popover again each time; the earlier pointer may no
    // longer be valid.
    EXPECT_EQ(modifier->popover(), nullptr);
    window.show();
    spinEvents();
    ASSERT_NE(modifier->popover(), nullptr);
    // Takes the first tool button found in the popover, which must be the one that closes it.
    modifier->popover()->findChild<QToolButton*>()->click();
    spinEvents();
    EXPECT_EQ(modifier->popover(), nullptr);
    // Closing also invalidated the tip, and this is what keeps it away when the window is shown
    // again.
    EXPECT_FALSE(VantleTip::Tip(VantleTip::cameraPreviewButtons).shouldDisplay());

    window.hide();
    window.show();
    spinEvents();
    EXPECT_EQ(modifier->popover(), nullptr) << "a closed tip does not come back";
    Defaults::standard().remove(key);
}

} // namespace
} // namespace vantle::test
