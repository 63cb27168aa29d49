// The windows and popovers the running program opens from a document window's menus and
// toolbar lie wholly on the screen, at least at the size their content asks for, and the
// dashboard's tip lives inside the window it explains. On the X display, where windows have
// a real screen to keep to, without a window manager: what is checked is where the program
// itself puts them. The document window sits in the screen's top-left corner, where a
// popover centred under its toolbar buttons would start left of the screen, and the mouse
// pointer rests in the bottom-right corner.
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/shell/VantleTip.h"
#include "app/shell/views/TipModifier.h"
#include "platform/core/Defaults.h"
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/support/AudioSession.h"
#include "tests/support/DisplayChild.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

using test::menuItem;
using test::newWindow;
using test::shownWindows;

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y());
}

// On its screen's available area, at least at its size hint (as far as the screen has
// room), wide enough for its title with the title bar's buttons, and with no horizontal
// scroll bar where the content could have had the width instead.
void expectFits(QWidget* window)
{
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << qPrintable(rectText(window->frameGeometry())) << " off " << qPrintable(rectText(available));
    const QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint()).boundedTo(available.size());
    EXPECT_GE(window->width(), wanted.width()) << "size hint " << wanted.width() << "x" << wanted.height();
    EXPECT_GE(window->height(), wanted.height()) << "size hint " << wanted.width() << "x" << wanted.height();
    if (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics title(bold);
        EXPECT_GE(window->width(), title.horizontalAdvance(window->windowTitle()) + 3 * title.height())
            << qPrintable(window->windowTitle());
    }
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->horizontalScrollBarPolicy() != Qt::ScrollBarAsNeeded) continue;
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << qPrintable(area->objectName());
    }
}

class WindowPlacementWiringTest : public test::AudioSessionSuite {
protected:
    // True in the test process, which has run the test again in a child on the X display.
    static bool ranOnTheDisplay()
    {
        bool handled = false;
        test::runInDisplayChild(handled);
        return handled;
    }

    // The running program with a document window in the screen's top-left corner, and the
    // mouse pointer in the opposite one.
    DocumentWindow* documentInTheCorner()
    {
        program = std::make_unique<test::RunningProgram>();
        DocumentWindow* document = program->openNewDocument(QStringLiteral("# Hello\nThe first card."));
        if (!document) return nullptr;
        const QRect screen = document->screen()->availableGeometry();
        document->move(screen.topLeft());
        document->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document));
        QCursor::setPos(screen.bottomRight() - QPoint(10, 10));
        test::spinEvents();
        return document;
    }

    std::unique_ptr<test::RunningProgram> program;
};

TEST_F(WindowPlacementWiringTest, MenuWindowsOpenWhollyOnTheScreenAtTheirContentsSize)
{
    if (ranOnTheDisplay()) return;
    DocumentWindow* document = documentInTheCorner();
    ASSERT_NE(document, nullptr);
    struct Case {
        const char* menu;
        const char* item;   // the start of its text
    };
    const Case cases[] = {
        {"Window", "Welcome"},     {"Window", "Debug Panel"}, {"Window", "Audio Outputs"},
        {"Window", "Audio Sync"},  {"Window", "Audio Graph"}, {"Edit", "Settings"},
        {"Help", "URL Commands"},  {"Help", "About"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* action = menuItem(document->menuBar(), QString::fromLatin1(c.menu), QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        document->activateWindow();
        const QSet<QWidget*> before = shownWindows();
        action->trigger();
        QWidget* window = newWindow(before);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The content settles (devices listed, fonts scaled) before it is measured.
        test::spinEvents();
        expectFits(window);
        window->close();
        test::spinEvents();
    }
}

TEST_F(WindowPlacementWiringTest, ToolbarPopoversOpenWhollyOnTheScreen)
{
    if (ranOnTheDisplay()) return;
    DocumentWindow* document = documentInTheCorner();
    ASSERT_NE(document, nullptr);
    for (const char* title : {"Vesko", "Draftora"}) {
        SCOPED_TRACE(title);
        ToolbarPopover* popover = nullptr;
        for (ToolbarButton* button : document->findChildren<ToolbarButton*>())
            if (button->titleKey() == QLatin1String(title))
                popover = button->findChild<ToolbarPopover*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(popover, nullptr);
        static_cast<QAbstractButton*>(popover->parentWidget())->click();
        ASSERT_TRUE(QTest::qWaitFor([popover] { return popover->isOpen(); }));
        expectFits(popover);
        popover->hide();
    }
}

TEST_F(WindowPlacementWiringTest, TheDashboardTipMovesHidesAndClosesWithItsWindow)
{
    if (ranOnTheDisplay()) return;
    const QString key = VantleTip::Tip::stateKey(QStringLiteral("dashboard"));
    Defaults::standard().remove(key);
    DocumentWindow* document = documentInTheCorner();
    ASSERT_NE(document, nullptr);
    auto* dashboardTab = document->findChild<ToolbarButton*>(QStringLiteral("inspectorTabDashboard"));
    ASSERT_NE(dashboardTab, nullptr);
    dashboardTab->click();
    TipModifier* modifier = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (TipModifier* candidate : document->findChildren<TipModifier*>())
            if (candidate->type() == VantleTip::dashboard && candidate->popover()) modifier = candidate;
        return modifier != nullptr;
    }));
    QPointer<QWidget> tip = modifier->popover();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(tip->isWindow()) << "a window of its own stays where it opened and above every other";
    EXPECT_EQ(tip->window(), document);
    EXPECT_TRUE(document->rect().contains(tip->geometry())) << qPrintable(rectText(tip->geometry()));

    const QPoint before = tip->mapToGlobal(QPoint(0, 0));
    document->move(document->pos() + QPoint(200, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->mapToGlobal(QPoint(0, 0)) != before; }));
    EXPECT_EQ(tip->mapToGlobal(QPoint(0, 0)) - before, QPoint(200, 100));

    document->hide();
    EXPECT_FALSE(tip && tip->isVisible());
    document->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modifier->popover() && modifier->popover()->isVisible(); }));
    tip = modifier->popover();
    document->setWindowModified(false);
    document->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip.isNull(); })) << "closing the window closes its tip";
    Defaults::standard().remove(key);
}

} // namespace
} // namespace vantle
