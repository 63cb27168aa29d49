// The windows and popovers the running program opens from a document window's menus and
// toolbar lie wholly on the screen, at least at the size their content asks for, and the
// dashboard shows its pads whole, its tip inside the window it explains; the
// teleprompter window's parts lie apart inside it. On the X display, where windows have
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
#include "app/dashboard/DesktopHUDNavigationSlot.h"
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterTextOverlay.h"
#include "app/dashboard/VibrantView.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/DesktopHUDMode.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/output/views/CameraPreview.h"
#include "app/render/SlideRenderService.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "app/shell/views/WindowState.h"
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

// The teleprompter window, opened while a card with bullets is live, at the size it opens
// at and at its minimum, showing the program feed and see-through, with and without the
// camera helper, mirrored and not: its corner picker, its content (the program tile with
// the caption and the helper's prompt, or the text box) and its control row, with the
// navigation bar in it, each lie inside the window and none lies over another.
TEST_F(WindowPlacementWiringTest, TheTeleprompterWindowsPartsLieApartInsideItAtItsDefaultAndMinimumSize)
{
    if (ranOnTheDisplay()) return;
    Defaults& store = Defaults::standard();
    store.remove(TeleprompterWindowController::frameKey(TeleprompterWindowController::frameAutosaveName));
    program = std::make_unique<test::RunningProgram>();
    std::shared_ptr<TarquelleDoc> doc;
    ASSERT_NE(program->openNewDocument(
                  [&doc] {
                      doc = TarquelleDoc::fromText(QStringLiteral(
                          "## What we will cover\n* Writing the script\n* Rehearsing with the teleprompter\n"
                          "* Going live\nKeep this brief; the bullets appear one by one, and the speaker reads "
                          "every word of this rather long line from the window."));
                      return doc;
                  },
                  true),
              nullptr);
    auto* slides = dynamic_cast<SlideRenderService*>(&SlideService::shared());
    ASSERT_NE(slides, nullptr);
    Presentation::shared().next(doc);
    ASSERT_TRUE(test::spinUntil([&] { return slides->hasPendingAction(1); })) << "the card did not go live";
    Presentation::shared().next(doc);

    WindowState::shared().toggleTeleprompterWindow(true);
    TeleprompterWindowController* controller = WindowState::shared().teleprompterWindowController();
    ASSERT_NE(controller, nullptr);
    TeleprompterWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* mirror = window->findChild<MirroredView*>();
    ASSERT_NE(mirror, nullptr);
    auto* hud = qobject_cast<DesktopHUD*>(mirror->content());
    ASSERT_NE(hud, nullptr);
    const QSize defaultSize = window->size();
    const QSize minimumSize = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_GE(minimumSize.width(), DesktopHUD::minimumWidth);
    EXPECT_GE(minimumSize.height(), DesktopHUD::minimumHeight);

    // Where a part of the HUD shows in the window, through the mirror.
    const auto inWindow = [&](QWidget* part) {
        const QRectF inHud(QPointF(part->mapTo(hud, QPoint(0, 0))), QSizeF(part->size()));
        return mirror->viewportTransform().mapRect(inHud).toAlignedRect().translated(
            mirror->viewport()->mapTo(window, QPoint(0, 0)));
    };
    bool helperPresent = false;
    for (const bool mirrored : {false, true}) {
        store.setValue(QStringLiteral("flipDesktopHUD"), mirrored);
        for (const bool feed : {true, false}) {
            ProgramFeedState::shared().mode = feed ? DesktopHUDMode::programFeed(DesktopHUDMode::kVirtualCamera)
                                                   : DesktopHUDMode::transparentWindow();
            for (const bool helper : {false, true}) {
                helperPresent = helper;
                if (auto* preview = hud->findChild<CameraPreview*>())
                    preview->setVirtualCameraPresent([&helperPresent] { return helperPresent; });
                for (const QSize& size : {defaultSize, minimumSize}) {
                    SCOPED_TRACE(QStringLiteral("%1, %2, helper %3, %4x%5")
                                     .arg(mirrored ? "mirrored" : "upright", feed ? "program feed" : "see-through",
                                          helper ? "present" : "absent")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toStdString());
                    window->resize(size);
                    test::spinUntil([&] { return window->size() == size; });
                    test::spinEvents();
                    ASSERT_EQ(window->size(), size);

                    // The parts that lie side by side, and those inside the program tile.
                    std::vector<std::pair<const char*, QWidget*>> apart{{"corner picker", hud->cornerControl()},
                                                                        {"control row", hud->controlRow()}};
                    std::vector<std::pair<const char*, QWidget*>> inTile;
                    if (feed) {
                        ASSERT_NE(hud->programTile(), nullptr);
                        apart.emplace_back("program tile", hud->programTile());
                        auto* preview = hud->findChild<CameraPreview*>();
                        ASSERT_NE(preview, nullptr);
                        inTile.emplace_back("caption", preview->hudOverlay()->captionLabel());
                        if (!helper)
                            inTile.emplace_back("helper prompt", preview->tile()->findChild<QWidget*>("BigInstallButton"));
                    } else {
                        auto* box = hud->findChild<TeleprompterTextOverlay*>();
                        ASSERT_NE(box, nullptr);
                        apart.emplace_back("text box", box->box());
                    }
                    if (QWidget* prompt = hud->prompt()) apart.emplace_back("recording prompt", prompt);
                    auto* navigation = hud->findChild<DesktopHUDNavigationSlot*>();
                    ASSERT_NE(navigation, nullptr);

                    const QRect inside = window->rect();
                    const auto check = [&](const std::vector<std::pair<const char*, QWidget*>>& parts, const QRect& room) {
                        for (std::size_t i = 0; i < parts.size(); ++i) {
                            ASSERT_NE(parts[i].second, nullptr) << parts[i].first;
                            EXPECT_TRUE(parts[i].second->isVisible()) << parts[i].first;
                            const QRect a = inWindow(parts[i].second);
                            EXPECT_FALSE(a.isEmpty()) << parts[i].first;
                            EXPECT_TRUE(room.contains(a)) << parts[i].first << " at " << qPrintable(rectText(a))
                                                          << " outside " << qPrintable(rectText(room));
                            for (std::size_t j = i + 1; j < parts.size(); ++j)
                                EXPECT_FALSE(a.intersects(inWindow(parts[j].second)))
                                    << parts[i].first << " " << qPrintable(rectText(a)) << " lies over "
                                    << parts[j].first << " " << qPrintable(rectText(inWindow(parts[j].second)));
                        }
                    };
                    check(apart, inside);
                    if (feed) check(inTile, inWindow(hud->programTile()));
                    EXPECT_TRUE(navigation->isVisible());
                    EXPECT_TRUE(inWindow(hud->controlRow()).contains(inWindow(navigation)))
                        << "the navigation bar at " << qPrintable(rectText(inWindow(navigation)));
                }
            }
        }
    }
    store.setValue(QStringLiteral("flipDesktopHUD"), false);
    ProgramFeedState::shared().mode = DesktopHUDMode::programFeed(DesktopHUDMode::kVirtualCamera);
    window->close();
    test::spinEvents();
    Presentation::shared().finish();
    test::spinEvents();
}

} // namespace
} // namespace vantle
