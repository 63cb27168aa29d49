/*
 * Checks the path from a release feed's text to the result a user is shown. The feed tests parse
 * text directly and compare versions. The updater tests serve a feed from a local HTTP peer, store
 * its address in the shared defaults, start the updater and wait for the presenter to deliver one
 * result. A check needs a started updater, a feed address and no other check in progress. Because
 * defaults and the application proxy are shared by the process, the tests put them back.
 */
#include "app/shell/Appcast.h"
#include "app/shell/CheckForUpdatesViewModel.h"
#include "app/shell/UpdateFeedDelegate.h"
#include "app/shell/Updater.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QDesktopServices>
#include <QNetworkProxy>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// The highest version stands in the middle, so taking the first or the last item would give a
// wrong answer. The first item carries its version in child elements, the second in attributes of
// the enclosure, and the third has a link that is no web page.
const QByteArray kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Updates</title>
    <item>
      <title>Version 1.2</title>
      <link>https://oskavel.example/vantle/1.2</link>
      <sparkle:version>120</sparkle:version>
      <sparkle:shortVersionString>1.2</sparkle:shortVersionString>
      <enclosure url="https://oskavel.example/vantle-1.2.tar.gz" length="100" type="application/octet-stream"/>
    </item>
    <item>
      <title>Version 1.10</title>
      <link>https://oskavel.example/vantle/1.10</link>
      <enclosure url="https://oskavel.example/vantle-1.10.tar.gz" sparkle:version="1100" sparkle:shortVersionString="1.10"/>
    </item>
    <item>
      <title>Nightly</title>
      <link>javascript:alert(1)</link>
      <sparkle:shortVersionString>0.9</sparkle:shortVersionString>
    </item>
  </channel>
</rss>)";

TEST(AppcastTest, TheNewestItemAboveTheInstalledVersionIsOffered)
{
    const auto feed = Appcast::parse(kFeed);
    ASSERT_TRUE(feed.has_value());
    // The item with the unusable link still counts; it loses only its page.
    ASSERT_EQ(feed->items().size(), 3u);
    EXPECT_EQ(feed->items()[1].shortVersion, QStringLiteral("1.10"));   // from the enclosure
    EXPECT_FALSE(feed->items()[2].page.isValid()) << "only web pages are ever opened";

    struct Case {
        const char* installed;
        const char* offered;   // nullptr: up to date
    };
    // Versions compare number by number, so 1.10 is above 1.9 because 10 > 9, although plain text
    // order would say the opposite. An installed version equal to the newest gets no offer.
    const Case cases[] = {{"0.1.0", "1.10"}, {"1.2", "1.10"}, {"1.9", "1.10"}, {"1.10", nullptr}, {"2.0", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        const auto newest = feed->newestAbove(QVersionNumber::fromString(QLatin1String(c.installed)));
        // Stops here on a mismatch, so the comparison below reads an offer only where one was
        // expected.
        ASSERT_EQ(newest.has_value(), c.offered != nullptr);
        if (newest) {
            EXPECT_EQ(newest->shortVersion, QLatin1String(c.offered));
        }
    }
}

TEST(AppcastTest, WhatIsNoFeedIsRefused)
{
    // Covers well-formed markup of another kind, a feed cut off before its end, empty input and
    // JSON.
    for (const QByteArray& text : {QByteArray("<html><body>oops</body></html>"), QByteArray("<rss><channel><item>"),
                                   QByteArray(""), QByteArray("{\"items\":[]}")})
        EXPECT_FALSE(Appcast::parse(text).has_value()) << text.toStdString();
}

class UpdaterTest : public ::testing::Test {
protected:
    // The address is cleared before and after each test, since the defaults outlive the fixture
    // and a leftover address would make checks possible too early.
    void SetUp() override { Defaults::standard().remove(QStringLiteral("update-feed-url")); }
    void TearDown() override { Defaults::standard().remove(QStringLiteral("update-feed-url")); }

    // Expects an empty result list, because it waits for exactly one entry. Callers that check
    // repeatedly clear the list first.
    void check(Updater& updater)
    {
        ASSERT_TRUE(updater.canCheckForUpdates.get());
        updater.checkForUpdates();
        ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
    }

    // Filled by the presenter each test installs, which captures the fixture.
    std::vector<Updater::CheckResult> results;
};

TEST_F(UpdaterTest, ACheckOffersTheNewerReleaseAndDownloadsNothing)
{
    // Any path but the feed's gets a 404, so a request to a wrong address would show up as a
    // failed check.
    LoopbackHttpPeer peer([](const auto& request) {
        return request.path == QLatin1String("/appcast.xml") ? LoopbackHttpPeer::Response{200, kFeed, "application/xml"}
                                                             : LoopbackHttpPeer::Response{404, "no"};
    });
    Updater updater(&UpdateFeedDelegate::shared());
    updater.setPresenter([this](const Updater::CheckResult& result) { results.push_back(result); });
    updater.setInstalledVersion(QStringLiteral("1.2"));
    // Declared after the updater it refers to, so it is destroyed first.
    CheckForUpdatesViewModel model(updater);
    EXPECT_FALSE(model.canCheckForUpdates.get()) << "not started";
    updater.start();
    EXPECT_FALSE(model.canCheckForUpdates.get()) << "no feed address";
    // Set after start() on purpose: the model has to notice the new address without a restart.
    Defaults::standard().setValue(QStringLiteral("update-feed-url"), peer.url().toString() + QStringLiteral("/appcast.xml"));
    EXPECT_TRUE(model.canCheckForUpdates.get());

    updater.checkForUpdates();
    // The answer has not been processed yet when checkForUpdates() returns, so the check still
    // counts as running.
    EXPECT_FALSE(model.canCheckForUpdates.get()) << "one check at a time";
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
    EXPECT_TRUE(model.canCheckForUpdates.get());
    EXPECT_EQ(results[0].kind, Updater::CheckResult::Kind::updateAvailable);
    EXPECT_EQ(results[0].item->shortVersion, QStringLiteral("1.10"));
    EXPECT_EQ(results[0].item->page, QUrl(QStringLiteral("https://oskavel.example/vantle/1.10")));
    ASSERT_EQ(peer.requests().size(), 1) << "only the feed is fetched";
    EXPECT_EQ(peer.requests()[0].path, QStringLiteral("/appcast.xml"));
}

TEST_F(UpdaterTest, UpToDateAndFailedChecksAreReportedAsSuch)
{
    struct Case {
        LoopbackHttpPeer::Response response;
        const char* installed;
        Updater::CheckResult::Kind kind;
    };
    // Version 1.10 equals the feed's newest, hence up to date. The failing cases show that a 200
    // status is not enough: the body must also be a feed, and one byte over maximumFeedSize is too
    // much.
    const Case cases[] = {
        {{200, kFeed, "application/xml"}, "1.10", Updater::CheckResult::Kind::upToDate},
        {{404, "missing", "text/plain"}, "1.0", Updater::CheckResult::Kind::failed},
        {{200, "<html></html>", "text/html"}, "1.0", Updater::CheckResult::Kind::failed},
        {{200, QByteArray(Updater::maximumFeedSize + 1, ' '), "application/xml"}, "1.0", Updater::CheckResult::Kind::failed},
        {{200, {}, "application/xml", true}, "1.0", Updater::CheckResult::Kind::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        results.clear();
        // A new peer for each case, so the address has to be stored again each round before
        // checking.
        LoopbackHttpPeer peer([&c](const auto&) { return c.response; });
        Updater updater(&UpdateFeedDelegate::shared());
        updater.setPresenter([this](const Updater::CheckResult& result) { results.push_back(result); });
        updater.setInstalledVersion(QLatin1String(c.installed));
        updater.start();
        Defaults::standard().setValue(QStringLiteral("update-feed-url"), peer.url().toString() + QStringLiteral("/feed"));
        check(updater);
        EXPECT_EQ(results[0].kind, c.kind);
        EXPECT_TRUE(updater.canCheckForUpdates.get()) << "a finished check allows the next";
    }
}

TEST_F(UpdaterTest, AFeedAddressThatIsNoWebAddressOrPlainHttpToAnotherComputerFailsWithoutARequest)
{
    // Whatever would answer a plain http request on the way (here a proxy on this
    // computer, standing in for any host between) offers a release; the check must not ask.
    LoopbackHttpPeer onTheWay([](const auto&) { return LoopbackHttpPeer::Response{200, kFeed, "application/xml"}; });
    // Applies to the whole application, so an http request to either remote host would arrive at
    // this peer and be recorded.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), onTheWay.url().port()));
    // One address has no web scheme; the other two use plain http to a numeric and to a named
    // host. The other tests reach their peer on this computer, so it is the remote host that rules
    // these two out.
    for (const char* feed : {"file:///etc/passwd", "http://192.0.2.1/appcast.xml", "http://updates.example/appcast.xml"}) {
        SCOPED_TRACE(feed);
        results.clear();
        Updater updater(&UpdateFeedDelegate::shared());
        updater.setPresenter([this](const Updater::CheckResult& result) { results.push_back(result); });
        updater.setInstalledVersion(QStringLiteral("1.2"));
        updater.start();
        Defaults::standard().setValue(QStringLiteral("update-feed-url"), QString::fromLatin1(feed));
        check(updater);
        EXPECT_EQ(results[0].kind, Updater::CheckResult::Kind::failed);
        EXPECT_FALSE(results[0].error.isEmpty());
    }
    // Put back before the test ends, or later tests would send their requests through a peer that
    // no longer exists.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The peer outlives the loop, so this covers all three addresses at once.
    EXPECT_TRUE(onTheWay.requests().empty());
}

} // namespace
} // namespace vantle::test
