// The promotion button and the App Store link offscreen: the popover opens and closes,
// and its links go to the desktop as the addresses they must be.
#include "app/link/views/DownloadOnTheAppStoreButton.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/link/views/VeskoToolbarPromoButton.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/OpenedURLs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Clicks the promotion button, its popover link and the store button, and checks which address
// leaves the program and by which way. A recorder stands in for the desktop and has to exist
// before the click it is meant to catch. Without a handler the link goes to the desktop, with one
// it goes to the handler alone; store links are built per app and partly from a stored default.
TEST(VeskoToolbarPromoButtonTest, LearnMoreOpensTheMakersPageThroughTheDesktop)
{
    test::OpenedURLs opened({QStringLiteral("https")});
    VeskoToolbarPromoButton promo;
    EXPECT_EQ(promo.button()->text(), QStringLiteral("Vesko"));
    EXPECT_FALSE(promo.button()->highlighted());

    QTest::mouseClick(promo.button(), Qt::LeftButton);
    EXPECT_TRUE(promo.popover()->isOpen());
    QTest::mouseClick(promo.learnMore(), Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("https://oskavel.example/vesko+vantle")));
    // One toggle closes the popover, which also shows that following the link had left it open.
    promo.popover()->toggle();
    EXPECT_FALSE(promo.popover()->isOpen());
}

TEST(VeskoToolbarPromoButtonTest, AHostsOpenActionReceivesTheAddressInstead)
{
    test::OpenedURLs desktop({QStringLiteral("https")});
    QList<QUrl> received;
    // The handler is given at construction and writes to the list above, which therefore has to be
    // declared first.
    VeskoToolbarPromoButton promo([&](const QUrl& url) { received.append(url); });
    promo.popover()->toggle();
    QTest::mouseClick(promo.learnMore(), Qt::LeftButton);
    EXPECT_EQ(received, QList<QUrl>{VeskoToolbarPromoButton::learnMoreURL()});
    // An empty recorder proves that the handler replaces the desktop and is not called in addition
    // to it.
    EXPECT_TRUE(desktop.urls.isEmpty());
}

TEST(DownloadOnTheAppStoreButtonTest, EachAppSharesItsOwnEditionOfTheStorePage)
{
    using App = DownloadOnTheAppStoreButton::App;
    struct Case {
        App app;
        const char* platform;
        const char* message;
    };
    for (const Case c : {Case{App::vesko, "iphone", "Send yourself the link to download on your iPhone or iPad."},
                         Case{App::draftora, "ipad", "Send yourself the link to download on your iPad."}}) {
        const QUrl link = DownloadOnTheAppStoreButton::shareLink(c.app);
        EXPECT_EQ(link.scheme(), QStringLiteral("https"));
        // Only the part before the number is compared, because the id can be overridden by a
        // stored default, as the next test does.
        EXPECT_TRUE(link.path().startsWith(QStringLiteral("/app/apple-store/id")));
        const QUrlQuery query(link);
        QStringList keys;
        for (const auto& [key, value] : query.queryItems()) keys.append(key);
        // Comparing the whole list pins the order of the query items and rules out extra ones, not
        // just their presence.
        EXPECT_EQ(keys, (QStringList{QStringLiteral("pt"), QStringLiteral("ct"), QStringLiteral("mt"), QStringLiteral("platform")}));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("mt")), QStringLiteral("8"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("platform")), QLatin1String(c.platform));
        EXPECT_EQ(DownloadOnTheAppStoreButton::shareMessage(c.app), QString::fromUtf8(c.message));
    }

    test::OpenedURLs opened({QStringLiteral("https")});
    DownloadOnTheAppStoreButton button(App::draftora);
    button.click();
    EXPECT_EQ(opened.urls, QList<QUrl>{DownloadOnTheAppStoreButton::shareLink(App::draftora)});
    button.copyLink();
    // Only the end is compared, so the copied text may carry words in front of the link.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(DownloadOnTheAppStoreButton::shareLink(App::draftora).toString()));
}

TEST(DownloadOnTheAppStoreButtonTest, AConfiguredStoreIdCarriesOnlyDigits)
{
    // The value has to be stored before the link is built. Keeping just its digits turns
    // 123/../evil?x=1 into 1231: the slashes and dots cannot change the path, and the question
    // mark cannot start a query of its own, so the platform item checked below still reads iphone.
    Defaults::standard().setValue(QStringLiteral("vesko-app-store-id"), Json("123/../evil?x=1"));
    const QUrl link = DownloadOnTheAppStoreButton::shareLink(DownloadOnTheAppStoreButton::App::vesko);
    EXPECT_EQ(link.path(), QStringLiteral("/app/apple-store/id1231"));
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("platform")), QStringLiteral("iphone"));
}

} // namespace
} // namespace vantle
