// The running program's windows on Qt's Wayland platform, on the headless sway desktop of
// scripts/wayland-session (this test is labelled `wayland`; scripts/test runs it there). A
// client cannot place its windows on Wayland, and a tiling compositor gives every window it
// does not float a share of the screen: the tool windows, the program window and the
// teleprompter belong with the window they were opened from, which makes sway float them
// at the size the program gives, and each shows its content there. What the compositor
// does is read from sway's own tree and from the pixels it shows (grim).
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/support/AudioSession.h"
#include "tests/support/WaylandDesktop.h"

#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

using test::WaylandDesktop;

// Waits for what the compositor does in answer to the program, which a loaded machine may
// take a while to show.
constexpr int kDesktopWait = 20000;
// A window that shows its content (text, controls) has many colours; an empty or unpainted
// one, or the desktop's background, a few.
constexpr int kContentColours = 8;

// The title the compositor shows: the window's, its modified mark resolved.
QString shownTitle(const QWidget* window) { return window->windowHandle() ? window->windowHandle()->title() : QString(); }

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Qt's warnings about the window system: a call the platform does not have, an X11 call
// made on Wayland.
QMutex platformWarningsLock;
QStringList platformWarnings;
QtMessageHandler previousHandler = nullptr;

void recordPlatformWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (category.startsWith(QLatin1String("qt.qpa")) || message.contains(QLatin1String("xcb"), Qt::CaseInsensitive) ||
         message.contains(QLatin1String("X11")) || message.contains(QLatin1String("does not support")))) {
        const QMutexLocker locker(&platformWarningsLock);
        platformWarnings.append(QStringLiteral("%1: %2").arg(category, message));
    }
    if (previousHandler) previousHandler(type, context, message);
}

class WaylandWindowsTest : public test::AudioSessionSuite {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(WaylandDesktop::missing());
        AudioSessionSuite::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        {
            const QMutexLocker locker(&platformWarningsLock);
            platformWarnings.clear();
        }
        previousHandler = qInstallMessageHandler(recordPlatformWarnings);
        installed_ = true;
    }
    void TearDown() override
    {
        program.reset();
        if (!installed_) return;
        qInstallMessageHandler(previousHandler);
        const QMutexLocker locker(&platformWarningsLock);
        EXPECT_TRUE(platformWarnings.isEmpty()) << qPrintable(platformWarnings.join(u'\n'));
    }

    // The running program with a document window, once sway shows it.
    DocumentWindow* openDocument()
    {
        program = std::make_unique<test::RunningProgram>();
        DocumentWindow* document = program->openNewDocument(QStringLiteral("# Hello\nThe first card."), true);
        if (!document || !QTest::qWaitForWindowExposed(document, kDesktopWait)) return nullptr;
        if (!shownBySway(shownTitle(document))) return nullptr;
        return document;
    }

    // Sway's window of that title, once it shows it with its content: where it lies, the
    // desktop looks other than in `before` (the whole output before the window opened).
    std::optional<WaylandDesktop::Window> shownBySway(const QString& title, const QImage& before = {},
                                                      int colours = kContentColours)
    {
        std::optional<WaylandDesktop::Window> shown;
        const bool ok = QTest::qWaitFor(
            [&] {
                shown = WaylandDesktop::window(title);
                if (!shown || shown->rect.isEmpty()) return false;
                const QImage now = WaylandDesktop::capture(shown->rect);
                return WaylandDesktop::colourCount(now) >= colours &&
                       (before.isNull() || now != before.copy(shown->rect));
            },
            kDesktopWait);
        EXPECT_TRUE(ok) << qPrintable(title) << " is not on the desktop with its content"
                        << (shown ? qPrintable(" at " + rectText(shown->rect)) : "");
        return ok ? shown : std::nullopt;
    }

    // Floating, at least at the size its content asks for (as far as the output has room
    // for it below sway's title bar), and at the size the program gave it.
    static void expectFloatsAtAUsableSize(QWidget* window, const WaylandDesktop::Window& shown)
    {
        EXPECT_TRUE(shown.floating) << "tiled at " << qPrintable(rectText(shown.rect));
        const QSize output = window->screen()->geometry().size();
        const QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint());
        EXPECT_GE(shown.rect.width(), std::min(wanted.width(), output.width())) << qPrintable(rectText(shown.rect));
        EXPECT_GE(shown.rect.height(), std::min(wanted.height(), output.height() - 64)) << qPrintable(rectText(shown.rect));
        EXPECT_EQ(shown.rect.size(), window->size()) << "the compositor sized the window otherwise";
        EXPECT_TRUE(QRect(QPoint(0, 0), output).contains(shown.rect)) << qPrintable(rectText(shown.rect));
    }

    std::unique_ptr<test::RunningProgram> program;

private:
    bool installed_ = false;
};

TEST_F(WaylandWindowsTest, ToolWindowsFloatAtTheirContentsSizeAndShowIt)
{
    DocumentWindow* document = openDocument();
    ASSERT_NE(document, nullptr);
    const std::optional<WaylandDesktop::Window> documentShown = WaylandDesktop::window(shownTitle(document));
    ASSERT_TRUE(documentShown);
    EXPECT_FALSE(documentShown->floating) << "the document window is the one the compositor tiles";
    const QRect output = document->screen()->geometry();
    struct Case {
        const char* menu;
        const char* item;   // the start of its text
        int colours = kContentColours;
    };
    const Case cases[] = {
        {"Window", "Welcome"},     {"Window", "Debug Panel"}, {"Window", "Audio Outputs"},
        {"Window", "Audio Sync"},  {"Window", "Audio Graph"},
        // The program picture, black until the program's first frame.
        {"Window", "Program Window", 1},
        {"Edit", "Settings"},      {"Help", "URL Commands"},  {"Help", "About"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* action = test::menuItem(document->menuBar(), QString::fromLatin1(c.menu), QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        const QSet<QWidget*> before = test::shownWindows();
        const QImage desktop = WaylandDesktop::capture(output);
        action->trigger();
        QWidget* window = test::newWindow(before);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kDesktopWait));
        EXPECT_EQ(window->windowHandle()->transientParent(), document->windowHandle());
        if (const auto shown = shownBySway(shownTitle(window), desktop, c.colours)) expectFloatsAtAUsableSize(window, *shown);
        const QString title = shownTitle(window);
        window->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !WaylandDesktop::window(title); }, kDesktopWait));
    }
}

TEST_F(WaylandWindowsTest, TheTeleprompterFloatsOverItsWindowMirroredOrNot)
{
    Defaults::standard().setValue(QStringLiteral("flipDesktopHUD"), false);
    DocumentWindow* document = openDocument();
    ASSERT_NE(document, nullptr);
    const QImage desktop = WaylandDesktop::capture(document->screen()->geometry());
    WindowState::shared().toggleTeleprompterWindow(true);
    ASSERT_NE(WindowState::shared().teleprompterWindowController(), nullptr);
    TeleprompterWindow* teleprompter = WindowState::shared().teleprompterWindowController()->window();
    ASSERT_NE(teleprompter, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(teleprompter, kDesktopWait));
    // It keeps asking to stay above the others, which a Wayland compositor is free to ignore.
    EXPECT_TRUE(teleprompter->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const auto shown = shownBySway(shownTitle(teleprompter), desktop);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->floating) << "tiled at " << qPrintable(rectText(shown->rect));
    const QSize minimum = teleprompter->minimumSizeHint();
    EXPECT_GE(shown->rect.width(), minimum.width()) << qPrintable(rectText(shown->rect));
    EXPECT_GE(shown->rect.height(), minimum.height()) << qPrintable(rectText(shown->rect));
    EXPECT_EQ(shown->rect.size(), teleprompter->size());

    // Mirrored, the compositor shows the content turned round, still all there.
    const QImage upright = WaylandDesktop::capture(shown->rect);
    Defaults::standard().setValue(QStringLiteral("flipDesktopHUD"), true);
    QImage mirrored;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            mirrored = WaylandDesktop::capture(shown->rect);
            return !mirrored.isNull() && mirrored != upright;
        },
        kDesktopWait))
        << "mirroring changed nothing on the desktop";
    EXPECT_GE(WaylandDesktop::colourCount(mirrored), kContentColours);
    Defaults::standard().setValue(QStringLiteral("flipDesktopHUD"), false);

    WindowState::shared().toggleTeleprompterWindow(false);
    EXPECT_TRUE(QTest::qWaitFor([] { return !WaylandDesktop::window(QStringLiteral("Teleprompter")); }, kDesktopWait));
}

TEST_F(WaylandWindowsTest, PopoversAndMenusOpenOnTheirWindow)
{
    DocumentWindow* document = openDocument();
    ASSERT_NE(document, nullptr);
    const auto documentShown = WaylandDesktop::window(shownTitle(document));
    ASSERT_TRUE(documentShown);
    WaylandDesktop::Keyboard keyboard;
    ASSERT_TRUE(keyboard.waitUntilTyping()) << "no key from the desktop's keyboard reached the program";
    // Open, at least at the size its content needs, and on the desktop: the window it
    // opened over looks other than before.
    const auto expectShown = [&](QWidget* popup, const QImage& before) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, kDesktopWait));
        const QSize wanted = popup->minimumSizeHint();
        EXPECT_GE(popup->width(), wanted.width());
        EXPECT_GE(popup->height(), wanted.height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return WaylandDesktop::capture(documentShown->rect) != before; }, kDesktopWait))
            << "not on the desktop";
    };

    for (const char* title : {"Vesko", "Draftora"}) {
        SCOPED_TRACE(title);
        ToolbarPopover* popover = nullptr;
        for (ToolbarButton* button : document->findChildren<ToolbarButton*>())
            if (button->titleKey() == QLatin1String(title))
                popover = button->findChild<ToolbarPopover*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(popover, nullptr);
        const QImage before = WaylandDesktop::capture(documentShown->rect);
        static_cast<QAbstractButton*>(popover->parentWidget())->click();
        ASSERT_TRUE(QTest::qWaitFor([popover] { return popover->isOpen(); }));
        expectShown(popover, before);
        popover->hide();
        // The next popover opens once the desktop has taken this one down: a popup asked
        // for while the compositor still shows the last one can be dismissed with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return WaylandDesktop::capture(documentShown->rect) == before; }, kDesktopWait))
            << "still on the desktop once hidden";
    }

    QAction* fileMenu = nullptr;
    for (QAction* action : document->menuBar()->actions())
        if (action->menu() && action->text().remove(u'&') == QLatin1String("File")) fileMenu = action;
    ASSERT_NE(fileMenu, nullptr);
    QMenu* menu = fileMenu->menu();
    const QImage before = WaylandDesktop::capture(documentShown->rect);
    menu->popup(document->menuBar()->mapToGlobal(document->menuBar()->actionGeometry(fileMenu).bottomLeft()));
    expectShown(menu, before);
    EXPECT_GE(menu->width(), menu->sizeHint().width());
    menu->hide();
}

} // namespace
} // namespace vantle
