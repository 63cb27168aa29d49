// The program's parts share a web page through the desktop's default browser: when a card
// that shares the page goes live, the page goes to the browser's opener, and once the
// browser's window shows the page and takes the focus, the document window comes back in
// front. The desktop's tools are small scripts here, the browser's window a plain X window.
#include "tests/app/main/RunningProgram.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/AudioSession.h"
#include "tests/support/DisplayChild.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantle {
namespace {

class BrowserSharingWiringTest : public test::AudioSessionSuite {};

xcb_window_t focusOf(test::TestXConnection& x)
{
    auto* reply = xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    return focus;
}

TEST_F(BrowserSharingWiringTest, TheDocumentWindowComesBackInFrontOnceTheBrowsersWindowShowsThePage)
{
    // Focus is the window system's: the test runs on the X display.
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;
    test::TestXConnection x;
    ASSERT_TRUE(x.ok()) << "the X server on DISPLAY does not answer";
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    ASSERT_TRUE(test::writeProgram(bin.filePath(QStringLiteral("xdg-settings")),
                                   QStringLiteral("#!/bin/sh\necho webpager.desktop\n")));
    ASSERT_TRUE(test::writeProgram(bin.filePath(QStringLiteral("xdg-open")),
                                   QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(bin.path())));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    const QString page = QStringLiteral("https://example.org/talk");
    const auto document = TarquelleDoc::fromText(QStringLiteral("# Talk"));
    document->script()->cards().front()->sharedSourceName = page;
    {
        test::RunningProgram program;
        DocumentWindow* window = program.openNewDocument([document] { return document; }, true);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        Presentation::shared().next(document);
        ScreenCaptureState& capture = ScreenCaptureState::shared();
        ASSERT_TRUE(test::spinUntil([&] { return capture.confirmingBrowserWindow.get(); }, 10000));
        QFile opened(bin.filePath(QStringLiteral("opened")));
        ASSERT_TRUE(test::spinUntil([&] { return opened.exists() && opened.size() > 0; }));
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), page);

        // The browser makes a window of its own and takes the focus; the window lists once
        // it shows the page's title. Without a window manager a focus change is taken only
        // from a time the program has seen, so the program hears of the time in between.
        test::TestXWindow browser(x, 0, 0, 640, 480, 0x3366cc, "", std::string("webpager\0webpager\0", 18));
        xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, browser.id(), XCB_CURRENT_TIME);
        x.setProperty(xcb_window_t(window->winId()), x.atom("VANTLE_TEST_TIME"), XCB_ATOM_STRING, 8, 1, "t");
        x.sync();
        ASSERT_EQ(focusOf(x), browser.id());
        browser.rename("Talk - Web Pager");
        EXPECT_TRUE(test::spinUntil([&] { return focusOf(x) != browser.id() && window->isActiveWindow(); }))
            << "the document window is back in front";

        Presentation::shared().finish();
        test::spinEvents();
    }
    qputenv("PATH", path);
}

} // namespace
} // namespace vantle
