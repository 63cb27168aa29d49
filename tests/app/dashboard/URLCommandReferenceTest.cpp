// The URL command window as a user meets it: every command's row, the camera rows
// following the camera list, and rows that run and copy their links on the road every
// opener's URL takes.
#include "app/dashboard/URLCommandReference.h"

#include "app/control/TriggerFiring.h"
#include "app/dashboard/URLCommandRow.h"
#include "tests/app/dashboard/DashboardCameras.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Drives the command window through its rows and records what they send. The fixture installs
// `cameras` as the video source state and a handler that appends each app URL to `opened`, so a
// link a test runs ends up as a string there. SetUp does both before a test body builds its
// URLCommandReference, and TearDown undoes both after that local window is gone. The tests look
// rows up by URL through the two static helpers, and look them up again after a change, because a
// row's link can change while the window is open.
class URLCommandReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VideoSourcesState::install(&cameras);
        TriggerFiring::setAppURLHandler([this](const QUrl& url) { opened << url.toString(); });
    }
    void TearDown() override
    {
        // The handler captures `this` and the installed state points at a member, so both must be
        // cleared before the fixture is destroyed.
        TriggerFiring::setAppURLHandler({});
        VideoSourcesState::install(nullptr);
    }

    static QStringList urls(const URLCommandReference& reference)
    {
        QStringList out;
        // A row without a URL still adds an entry, so the size of the list equals the number of
        // rows.
        for (const URLCommandRow* row : reference.rows()) out << row->url().value_or(QStringLiteral("(none)"));
        return out;
    }
    static URLCommandRow* rowFor(const URLCommandReference& reference, const QString& url)
    {
        // An empty optional never equals a string, so rows without a link are passed over. The
        // first match wins, and nullptr means that no row has the link.
        for (URLCommandRow* row : reference.rows())
            if (row->url() == url) return row;
        return nullptr;
    }

    test::DashboardCameras cameras;
    QStringList opened;
};

TEST_F(URLCommandReferenceTest, ListsThePresentationAudioAndDrawingAppCommands)
{
    URLCommandReference reference;
    EXPECT_EQ(reference.windowTitle(), QStringLiteral("URL Commands"));
    const QStringList all = urls(reference);
    for (const char* url :
         {"vantle://start", "vantle://next", "vantle://previous", "vantle://stop", "vantle://clear", "vantle://aside",
          "vantle://toggle-share", "vantle://virtual-mic/toggle-mute", "vantle://audio-monitoring/toggle",
          "vantle://ipad-control/spacebar", "vantle://ipad-control/select-tool/1", "vantle://ipad-control/select-language/1",
          "vantle://ipad-control/select-canvas/1", "vantle://ipad-control/redo-drawing"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(url))) << url;
    // The loop names 14 links; the total of 22 also catches a row that is extra, missing or listed
    // twice.
    EXPECT_EQ(all.size(), 9 + 13);
}

TEST_F(URLCommandReferenceTest, CameraRowsFollowTheCameraList)
{
    URLCommandReference reference;
    EXPECT_EQ(rowFor(reference, QStringLiteral("vantle://camera/Desk%20Cam")), nullptr);
    // The window is already built here, and no event loop turn lies between the assignment and the
    // lookup, so the rows must be current as soon as rows() is read. The space in "Desk Cam"
    // becomes %20 in the link.
    cameras.videoSources = {SourceSelection::none(), SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                            SourceSelection::debugImageCamera()};
    ASSERT_NE(rowFor(reference, QStringLiteral("vantle://camera/Desk%20Cam")), nullptr);
    EXPECT_NE(rowFor(reference, QStringLiteral("vantle://camera/Debug")), nullptr);
    // Three sources give two rows, Desk Cam and Debug: 22 + 2 = 24.
    EXPECT_EQ(urls(reference).size(), 9 + 13 + 2);   // no row for "no camera"

    cameras.videoSources = {SourceSelection::debugImageCamera()};
    EXPECT_EQ(rowFor(reference, QStringLiteral("vantle://camera/Desk%20Cam")), nullptr);
    EXPECT_NE(rowFor(reference, QStringLiteral("vantle://camera/Debug")), nullptr);
}

TEST_F(URLCommandReferenceTest, RowsRunTheirLinkAndTheDrawingKeysWorkInTheWindow)
{
    URLCommandReference reference;
    reference.show();
    reference.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&reference));

    URLCommandRow* next = rowFor(reference, QStringLiteral("vantle://next"));
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    // Waiting for the count lets a link that is delivered late arrive, and the assert stops the
    // test before last() could read an empty list.
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.last(), QStringLiteral("vantle://next"));

    // The key goes to the window, not to a row, so it has to work without a row being clicked
    // first.
    QTest::keyClick(&reference, Qt::Key_X);
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), QStringLiteral("vantle://ipad-control/spacebar"));
    QTest::keyClick(&reference, Qt::Key_3);
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened.last(), QStringLiteral("vantle://ipad-control/select-tool/3"));
    // This row starts out as select-tool/1; after the digit 3 its own URL must have changed too.
    EXPECT_NE(rowFor(reference, QStringLiteral("vantle://ipad-control/select-tool/3")), nullptr);
}

TEST_F(URLCommandReferenceTest, CopyDeepLinkPutsTheRowsURLOnTheClipboard)
{
    URLCommandReference reference;
    URLCommandRow* share = rowFor(reference, QStringLiteral("vantle://toggle-share"));
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->contextMenu(), nullptr);
    // Emitted by hand in place of popping the menu up, so whatever fills the menu on this signal
    // has run before the actions are read.
    emit share->contextMenu()->aboutToShow();
    ASSERT_FALSE(share->contextMenu()->actions().isEmpty());
    share->contextMenu()->actions().first()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://toggle-share"));
    EXPECT_TRUE(share->copied());
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
} // namespace vantle
