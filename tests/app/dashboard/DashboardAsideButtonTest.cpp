// The aside pad against the shared presentation: dimmed but working while nothing is
// presented, its symbol following the layout whoever changes it, the "a" key, and the
// deep link it copies.
#include "app/dashboard/DashboardAsideButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/shell/Color.h"
#include "tests/app/dashboard/DashboardSharePads.h"

#include <QClipboard>
#include <QMenu>
#include <QShortcut>
#include <QTest>

namespace vantle {
namespace {

class DashboardAsideButtonTest : public test::DashboardPadFixture {};

TEST_F(DashboardAsideButtonTest, IsLitWhileSomethingIsPresentedAndDimmedOtherwise)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool active;
    };
    const Case cases[] = {
        {"nothing presented", [] {}, false},
        {"a host that presents nothing", [this] { presentation().setCurrentPresentingHost(&padCapture); }, false},
        {"a host that presents a window",
         [this] {
             padCapture.item = std::make_shared<test::FakePresentable>(QStringLiteral("window"));
             presentation().setCurrentPresentingHost(&padCapture);
         },
         true},
        {"a slide alone", [this] { padSlides.slideShown = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        DashboardAsideButton button;
        EXPECT_EQ(button.pad()->caption(), QStringLiteral("Aside 3D"));
        EXPECT_EQ(button.pad()->title(), std::nullopt);
        EXPECT_DOUBLE_EQ(button.pad()->padOpacity(), c.active ? 1.0 : 0.4);
        EXPECT_EQ(button.pad()->padStyle().outline, c.active ? Color::brandPink() : ControlPadStyle::inactiveOutline());
        EXPECT_EQ(button.pad()->padStyle().size, 50);
        EXPECT_TRUE(button.pad()->isEnabled());
        reset();
        padCapture.item = nullptr;
        padSlides.slideShown = false;
    }
}

TEST_F(DashboardAsideButtonTest, ADimmedPadStillSwitchesAndTheSymbolFollowsTheLayout)
{
    DashboardAsideButton button;
    button.show();
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("perspective"));
    QTest::mouseClick(button.pad(), Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_EQ(presentation().layout(), SceneLayout::aside3D);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const QString& e) { return e.startsWith(QLatin1String("drawing select-canvas")); }));
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("camera.metering.center.weighted.average"));

    // Another caller switching back changes the symbol too.
    presentation().toggleAside3D();
    EXPECT_EQ(presentation().layout(), SceneLayout::mainCamera);
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("perspective"));
}

TEST_F(DashboardAsideButtonTest, TheAKeyWithoutModifiersSwitchesInTheWindow)
{
    EXPECT_EQ(DashboardAsideButton().shortcut()->key(), QKeySequence(Qt::Key_A));
    QWidget window;
    auto* button = new DashboardAsideButton(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(presentation().layout(), SceneLayout::aside3D);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(presentation().layout(), SceneLayout::aside3D);
    EXPECT_EQ(button->pad()->symbol(), QStringLiteral("camera.metering.center.weighted.average"));
}

TEST_F(DashboardAsideButtonTest, CopyDeepLinkLeavesTheAsideLinkOnTheClipboard)
{
    DashboardAsideButton button;
    emit button.contextMenu()->aboutToShow();
    ASSERT_EQ(button.contextMenu()->actions().size(), 1);
    QAction* copy = button.contextMenu()->actions().first();
    EXPECT_TRUE(copy->text().startsWith(QStringLiteral("Copy Deep Link")));
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://aside"));
    EXPECT_TRUE(button.copiedLink());
}

} // namespace
} // namespace vantle
