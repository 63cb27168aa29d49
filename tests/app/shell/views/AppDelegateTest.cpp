// The application delegate: what launching starts and in which order, what termination
// says, and the remote controls it serves on the session bus.
#include "app/shell/views/AppDelegate.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/IntentsService.h"
#include "app/shell/KRunnerSearchProvider.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/Presentation.h"
#include "app/shell/SearchProvider.h"
#include "app/shell/views/StatusBarController.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchOptions options;
        options.servicesEnabled = false;
        LaunchOptions::setCurrent(options);
    }
};

// The index in `lines` of the first line containing `text`; -1 when none does.
qsizetype lineWith(const QStringList& lines, const QString& text)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text)) return i;
    return -1;
}

TEST_F(AppDelegateTest, LaunchingStartsTheServicesInOrderAndBringsBackTheTeleprompter)
{
    // The teleprompter window was open when the application last recorded it.
    Defaults::standard().setValue(QStringLiteral("teleprompter-visible"), true);
    AppDelegate delegate;
    LogCapture log;
    delegate.applicationDidFinishLaunching();
    EXPECT_NE(delegate.statusBarController(), nullptr);
    EXPECT_NE(WindowState::shared().teleprompterWindowController(), nullptr);
    EXPECT_TRUE(WindowState::shared().teleprompterWindowVisible.get());

    const QStringList& lines = log.lines();
    const qsizetype streamDeck = lineWith(lines, QStringLiteral("StreamDeckListener"));
    const qsizetype osc = lineWith(lines, QStringLiteral("OSCService"));
    const qsizetype watermark = lineWith(lines, QStringLiteral("watermark"));
    const qsizetype finished = lineWith(lines, QStringLiteral("AppDelegate: launch finished"));
    EXPECT_GE(streamDeck, 0) << lines.join(u'\n').toStdString();
    EXPECT_LT(streamDeck, osc);
    // The device-frame listing waits until a frame is to be chosen: launching reaches no
    // outside host.
    EXPECT_EQ(lineWith(lines, QStringLiteral("AppleDeviceFrames")), -1);
    EXPECT_LT(osc, watermark);
    EXPECT_LT(watermark, finished);
    // The frame clock starts once launching has returned.
    EXPECT_EQ(lineWith(lines, QStringLiteral("start the frame clock")), -1);
    spinEvents();
    EXPECT_GT(lineWith(log.lines(), QStringLiteral("start the frame clock")), finished);
    WindowState::shared().toggleTeleprompterWindow(false);
}

TEST_F(AppDelegateTest, TerminationSaysGoodbyeAndThenStopsTheFrameClock)
{
    AppDelegate delegate;
    LogCapture log;
    delegate.applicationWillTerminate();
    const QString expected = QStringLiteral("----- TERMINATING (") + QString::number(QCoreApplication::applicationPid()) +
                             QStringLiteral(") ------ \n\n");
    ASSERT_EQ(log.lines().value(0), expected);
    EXPECT_EQ(lineWith(log.lines(), QStringLiteral("stop the frame clock")), -1);
    spinEvents();
    EXPECT_EQ(lineWith(log.lines(), QStringLiteral("stop the frame clock")), 1);
}

TEST_F(AppDelegateTest, TheRemoteControlsAnswerUnderTheApplicationsBusName)
{
    VANTLE_REQUIRE_READY(SessionBusClient::readiness());
    // A name of this test's own, so that a running application is not disturbed.
    const QString name = QStringLiteral("oskavel.VantleKestrune.Test%1").arg(QCoreApplication::applicationPid());
    AppDelegate delegate;
    ASSERT_TRUE(delegate.publishOnSessionBus(QDBusConnection::sessionBus(), name));

    Script::CardList cards{std::make_shared<Card>(QStringLiteral("Hello")), std::make_shared<Card>(QStringLiteral("Bye"))};
    const auto document =
        std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    Presentation::shared().setClock(
        {[] { return QDateTime(QDate(2024, 5, 1), QTime(20, 0)); }, [](int, std::function<void()>) {}});
    Presentation::shared().latestDoc = nullptr;
    Presentation::shared().registerDocument(document);

    SessionBusClient client;
    const QDBusMessage reply =
        client.call(name, IntentsService::objectPath, IntentsService::interfaceName, QStringLiteral("NextCard"));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    spinEvents();
    EXPECT_EQ(document->script()->currentCardId.get(), cards[0]->id());
    EXPECT_TRUE(client.introspect(name, SearchProvider::objectPath).contains(SearchProvider::interfaceName));
    EXPECT_TRUE(
        client.introspect(name, KRunnerSearchProvider::objectPath).contains(KRunnerSearchProvider::interfaceName));

    // A second instance on another connection finds the name taken, says so, reports the
    // failure and keeps its objects on its own connection.
    const QString second = QStringLiteral("second-") + name;
    {
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, second);
        AppDelegate secondDelegate;
        LogCapture log;
        EXPECT_FALSE(secondDelegate.publishOnSessionBus(other, name));
        EXPECT_GE(lineWith(log.lines(), QStringLiteral("is taken")), 0);
        EXPECT_EQ(QDBusConnection::sessionBus().interface()->serviceOwner(name).value(),
                  QDBusConnection::sessionBus().baseService());
    }
    QDBusConnection::disconnectFromBus(second);

    // Without a connection nothing is served.
    AppDelegate unconnected;
    EXPECT_FALSE(unconnected.publishOnSessionBus(QDBusConnection(QStringLiteral("nowhere")), name));

    Presentation::shared().finish();
    spinEvents();
    Presentation::shared().latestDoc = nullptr;
    Presentation::shared().setClock(Presentation::systemClock());
    QDBusConnection::sessionBus().unregisterService(name);
}

} // namespace
} // namespace vantle::test
