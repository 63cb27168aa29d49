// The choice among several drawing apps, against the link's loopback drawing peers: the
// picker comes up with the apps found, connects the one picked and goes away.
#include "app/link/views/DrawingAppPicker.h"

#include "app/link/ConnectionStatus.h"
#include "app/link/DraftoraClientImpl.h"
#include "tests/app/link/DrawingPeer.h"
#include "tests/support/TestSupport.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

TEST(DrawingAppPickerTest, OfSeveralAppsTheOnePickedIsConnected)
{
    ConnectionStatus::shared().reset();
    test::DrawingPeer studio;
    test::DrawingPeer hall;
    auto browser = std::make_unique<test::LoopbackBrowser>();
    test::LoopbackBrowser* listing = browser.get();
    DraftoraClientImpl::Options options;
    options.browser = std::move(browser);
    DraftoraClientImpl client(std::move(options));
    DrawingAppPicker picker(client);
    EXPECT_FALSE(picker.isVisible());

    listing->list({studio.endpoint(QStringLiteral("Studio iPad")), hall.endpoint(QStringLiteral("Hall iPad"))});
    ASSERT_TRUE(spinUntil([&] { return picker.isVisible() && picker.list()->count() == 2; }));
    EXPECT_EQ(picker.list()->item(0)->text(), QStringLiteral("Studio iPad \u2014 127.0.0.1"));
    EXPECT_EQ(picker.list()->item(1)->text(), QStringLiteral("Hall iPad \u2014 127.0.0.1"));
    // Nothing is connected before the user says which.
    EXPECT_EQ(studio.connections + hall.connections, 0);

    picker.list()->setCurrentRow(1);
    ASSERT_TRUE(picker.connectButton()->isEnabled());
    picker.connectButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !hall.of(VideoMessageType::invalid).empty(); }));
    EXPECT_TRUE(spinUntil([&] { return !picker.isVisible(); }));
    EXPECT_EQ(client.connectedEndpoint(), QStringLiteral("Hall iPad"));
    EXPECT_EQ(studio.connections, 0);
}

// Two apps that announce one name are two apps: neither is connected until the user picks
// one by where it is, and the pick connects that one and not the other.
TEST(DrawingAppPickerTest, OfTwoAppsOfOneNameNeitherIsConnectedUntilPicked)
{
    ConnectionStatus::shared().reset();
    test::DrawingPeer own;
    test::DrawingPeer copy;
    auto browser = std::make_unique<test::LoopbackBrowser>();
    test::LoopbackBrowser* listing = browser.get();
    DraftoraClientImpl::Options options;
    options.browser = std::move(browser);
    DraftoraClientImpl client(std::move(options));
    DrawingAppPicker picker(client);

    listing->list({copy.endpoint(QStringLiteral("Studio iPad"), QStringLiteral("other.local")),
                   own.endpoint(QStringLiteral("Studio iPad"), QStringLiteral("studio-ipad.local"))});
    ASSERT_TRUE(spinUntil([&] { return picker.isVisible() && picker.list()->count() == 2; }));
    EXPECT_EQ(picker.list()->item(0)->text(), QStringLiteral("Studio iPad \u2014 other.local (127.0.0.1)"));
    EXPECT_EQ(picker.list()->item(1)->text(), QStringLiteral("Studio iPad \u2014 studio-ipad.local (127.0.0.1)"));
    EXPECT_EQ(own.connections + copy.connections, 0);

    picker.list()->setCurrentRow(1);
    picker.connectButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !own.of(VideoMessageType::invalid).empty(); }));
    EXPECT_EQ(copy.connections, 0);
}

} // namespace
} // namespace vantle
