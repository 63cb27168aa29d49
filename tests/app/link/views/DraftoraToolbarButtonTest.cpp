// The drawing-app button offscreen: its check mark and popover follow the link's
// connection, its status line the link's state, and Learn More opens the maker's page.
#include "app/link/ConnectionStatus.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/link/views/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/link/views/VideoConnectionStatusView.h"
#include "tests/support/OpenedURLs.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(DraftoraToolbarButtonTest, CheckMarkAndPopoverFollowTheConnection)
{
    // The button and the status line are both built over this one object and are never linked to
    // each other, so each check below shows that a widget follows the status by itself.
    ConnectionStatus status;
    DraftoraToolbarButton button(status);
    VideoConnectionStatusView line(status);
    EXPECT_EQ(button.button()->text(), QStringLiteral("Draftora"));
    EXPECT_FALSE(button.showsCheckMark());
    EXPECT_TRUE(button.showsIntroduction());
    EXPECT_EQ(line.text(), QStringLiteral("Scanning for devices... Launch Draftora on your iPad to connect."));
    EXPECT_TRUE(line.showsBusyIndicator());

    // A found iPad still connecting already shows the check mark.
    status.setConnection(std::make_shared<NetworkConnection>(QHostAddress::LocalHost, 9, ConnectionParameters{}));
    // The mark depends on a connection being present, not on the state: nothing has set the state
    // to connected yet, and the line still says it is connecting.
    EXPECT_TRUE(button.showsCheckMark());
    EXPECT_FALSE(button.showsIntroduction());
    EXPECT_EQ(line.text(), QStringLiteral("Connecting to Draftora..."));
    EXPECT_FALSE(line.showsCheckMark());

    // The text is read straight after the assignment with no event loop in between, so the line
    // has to update synchronously.
    status.state = ConnectionStatus::State::connected;
    EXPECT_EQ(line.text(), QStringLiteral("Connected to Draftora"));
    EXPECT_TRUE(line.showsCheckMark());
    EXPECT_FALSE(line.showsBusyIndicator());

    status.reset();
    // Checked only after both calls, so this covers the end state and not what either call does
    // alone.
    status.setConnection(nullptr);
    EXPECT_FALSE(button.showsCheckMark());
    EXPECT_TRUE(button.showsIntroduction());
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("Scanning")));
}

TEST(DraftoraToolbarButtonTest, LearnMoreOpensTheMakersDrawingAppPage)
{
    // Made before the clicks, because the last check reads the opened address from it.
    test::OpenedURLs opened({QStringLiteral("https")});
    ConnectionStatus status;
    DraftoraToolbarButton button(status);
    QTest::mouseClick(button.button(), Qt::LeftButton);
    EXPECT_TRUE(button.popover()->isOpen());
    QTest::mouseClick(button.learnMore(), Qt::LeftButton);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://oskavel.example/draftora+vantle"))});
}

} // namespace
} // namespace vantle
