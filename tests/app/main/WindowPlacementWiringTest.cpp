// The windows and popovers the running program opens from a document window's menus and
// toolbar lie wholly on the screen, at least at the size their content asks for, and the
// dashboard shows its pads whole, its tip inside the window it explains. On the X display, where windows have
// a real screen to keep to, without a window manager: what is checked is where the program
// itself puts them. The document window sits in the screen's top-left corner, where a
// popover centred under its toolbar buttons would start left of the screen, and the mouse
// pointer rests in the bottom-right corner.
#include "app/audio-ui/AudioOutputControlPad.h"
#include "app/audio-ui/AudioOutputsView.h"
#include "app/audio-ui/AudioSyncDebugView.h"
#include "app/audio-ui/DashboardAudioControls.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/views/PickMicButton.h"
#include "app/dashboard/DashboardView.h"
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
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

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

// Empty when nothing of `widget` is cut off by its ancestors up to `top`; else which
// ancestor cuts it, and where.
QString cutOff(QWidget* widget, QWidget* top)
{
    QRect rect = widget->rect();
    for (QWidget* child = widget; child != top; child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        rect.translate(child->pos());
        if (!parent->rect().contains(rect))
            return widget->metaObject()->className() + QStringLiteral(" at ") + rectText(rect) + QStringLiteral(" in ") +
                   parent->metaObject()->className() + QStringLiteral(" ") + rectText(parent->rect());
    }
    return {};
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

TEST_F(WindowPlacementWiringTest, TheAudioWindowsShowTheirLabelledRowsAndCapturedTextsWhole)
{
    if (ranOnTheDisplay()) return;
    DocumentWindow* document = documentInTheCorner();
    ASSERT_NE(document, nullptr);
    auto open = [&](const char* item) -> QWidget* {
        QAction* action = menuItem(document->menuBar(), QStringLiteral("Window"), QString::fromLatin1(item));
        if (!action) return nullptr;
        const QSet<QWidget*> before = shownWindows();
        action->trigger();
        QWidget* window = newWindow(before);
        if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
        test::spinEvents();
        return window;
    };

    // The headphone row says what it is beside the picker, all of it in the window.
    QWidget* outputs = open("Audio Outputs");
    ASSERT_NE(outputs, nullptr);
    auto* label = outputs->findChild<QLabel*>(QStringLiteral("headphoneMonitoringLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Headphone Monitoring"));
    for (QWidget* part : QList<QWidget*>{label, outputs->findChild<AudioOutputsView*>()->headphonePicker()}) {
        EXPECT_TRUE(part->isVisible());
        const QString cut = cutOff(part, outputs);
        EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut);
    }
    expectFits(outputs);
    outputs->close();
    test::spinEvents();

    // A captured record's texts show whole, with nothing to scroll to.
    QWidget* sync = open("Audio Sync");
    ASSERT_NE(sync, nullptr);
    QPushButton* capture = nullptr;
    for (QPushButton* button : sync->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Capture Audio Debug Info")) capture = button;
    ASSERT_NE(capture, nullptr);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        capture->click();
        QList<QPlainTextEdit*> texts;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            texts = sync->findChildren<QPlainTextEdit*>();
            return texts.size() == 2 && texts[0]->isVisible() && texts[1]->isVisible();
        }));
        test::spinEvents();
        for (QPlainTextEdit* text : texts) {
            SCOPED_TRACE(text->toPlainText().toStdString());
            EXPECT_FALSE(text->toPlainText().isEmpty());
            EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
            const QString cut = cutOff(text, sync);
            EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut);
        }
        expectFits(sync);
    }
    sync->close();
    test::spinEvents();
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

TEST_F(WindowPlacementWiringTest, TheDashboardShowsItsPadsWholeWithAnAddButtonAcrossTheAudioCell)
{
    if (ranOnTheDisplay()) return;
    DocumentWindow* document = documentInTheCorner();
    ASSERT_NE(document, nullptr);
    auto* dashboardTab = document->findChild<ToolbarButton*>(QStringLiteral("inspectorTabDashboard"));
    ASSERT_NE(dashboardTab, nullptr);
    dashboardTab->click();
    DashboardView* dashboard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dashboard = document->findChild<DashboardView*>();
        return dashboard && dashboard->isVisible();
    }));
    // The audio devices listed and the cell laid out at their size.
    test::spinEvents();
    auto* audio = qobject_cast<DashboardAudioControls*>(dashboard->pads().value(0));
    ASSERT_NE(audio, nullptr);

    QList<QWidget*> shown = dashboard->pads() << dashboard->header() << dashboard->cameraSettings()
                                              << audio->outputs()->headphoneButton() << audio->picker()
                                              << audio->addButton();
    for (QWidget* tile : audio->findChildren<AudioOutputControlPad*>()) shown << tile;
    shown << audio->outputs()->virtualMicControl() << audio->outputs()->setUpRowWidget();
    int checked = 0;
    for (QWidget* widget : shown) {
        if (!widget || !widget->isVisible()) continue;
        ++checked;
        const QString cut = cutOff(widget, dashboard);
        EXPECT_TRUE(cut.isEmpty()) << qPrintable(widget->objectName() + QStringLiteral(": ") + cut);
        // Across, the dashboard itself shows whole in the window.
        const QRect inWindow(widget->mapTo(document, QPoint(0, 0)), widget->size());
        EXPECT_GE(inWindow.left(), 0) << qPrintable(widget->objectName());
        EXPECT_LE(inWindow.right(), document->width() - 1) << qPrintable(widget->objectName());
    }
    EXPECT_GE(checked, 9) << "the five pads, header, settings, the two output tiles and the add button";

    // The add button is a bar as wide as the cell, a text line high, that the pointer meets.
    AddAudioSourceButton* add = audio->addButton();
    const int line = QFontMetrics(add->font()).height();
    EXPECT_GE(add->height(), line);
    EXPECT_GE(add->width(), audio->width() * 3 / 4);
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
