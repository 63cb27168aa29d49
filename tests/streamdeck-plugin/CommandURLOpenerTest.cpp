// The plug-in's way of handing a key's URL to the program: the desktop's Open call on
// the program's bus name, answered by the program's own adaptor in this process, or
// without a session bus the desktop's opener (a script of the test's own).
#include "streamdeck-plugin/CommandURLOpener.h"

#include "app/control/ApplicationBus.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/support/ApplicationOpenRecorder.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(CommandURLOpenerTest, EachURLGoesAsItIsWrittenInAnOpenCallOfItsOwnInTheOrderOfThePresses)
{
    VANTLE_REQUIRE_READY(SessionBusClient::readiness());
    ApplicationOpenRecorder program;
    ASSERT_TRUE(program.publish());
    SessionBusClient plugin;
    const CommandURLOpener opener(plugin.connection(), program.name);

    // The command word and its escapes are the program's to read: nothing is rewritten.
    QStringList urls{QStringLiteral("vantle://NEXT"), QStringLiteral("vantle://camera/Desk%20Cam"),
                     QStringLiteral("vantle://app-audio/org.example.Editor")};
    // Presses in quick succession (next, next, previous…) are carried out as pressed.
    for (int i = 0; i < 40; ++i) urls << QStringLiteral("vantle://go/%1").arg(i);
    for (const QString& url : urls) opener.open(url);
    ASSERT_TRUE(spinUntil([&] { return program.requests.size() >= size_t(urls.size()); }));
    spinEvents();
    ASSERT_EQ(program.requests.size(), size_t(urls.size()));
    for (qsizetype i = 0; i < urls.size(); ++i) {
        EXPECT_EQ(program.requests[size_t(i)].urlTexts, QStringList{urls[i]});
        EXPECT_TRUE(program.requests[size_t(i)].documentPaths.isEmpty());
    }
}

TEST(CommandURLOpenerTest, AProgramThatCannotBeReachedIsOnlyLogged)
{
    VANTLE_REQUIRE_READY(SessionBusClient::readiness());
    SessionBusClient plugin;
    LogCapture log;
    {
        // A name nobody holds and no service file starts.
        const CommandURLOpener opener(plugin.connection(), QStringLiteral("oskavel.VantleKestrune.Nobody"));
        opener.open(QStringLiteral("vantle://next"));
    }
    // The answer comes after the opener is gone.
    EXPECT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("Could not hand vantle://next to Vantle")); }));
}

TEST(CommandURLOpenerTest, WithoutASessionBusTheURLGoesToXdgOpenAndItsAbsenceIsLogged)
{
    // A connection that was never made: no session bus.
    const CommandURLOpener opener(QDBusConnection(QStringLiteral("vantle-test-no-bus")), ApplicationBus::name);
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const OnlyOnPath onlyTheTestsTools(bin.path());
    {
        LogCapture log;
        opener.open(QStringLiteral("vantle://next"));
        EXPECT_TRUE(log.contains(QStringLiteral("Could not hand vantle://next to Vantle: there is no session bus, and no "
                                                "xdg-open (Debian package xdg-utils)")));
    }
    ASSERT_TRUE(writeProgram(bin.filePath(QStringLiteral("xdg-open")),
                             QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(bin.path())));
    LogCapture log;
    opener.open(QStringLiteral("vantle://previous"));
    QFile opened(bin.filePath(QStringLiteral("opened")));
    ASSERT_TRUE(spinUntil([&] { return opened.exists() && opened.size() > 0; }));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), QStringLiteral("vantle://previous"));
    EXPECT_FALSE(log.contains(QStringLiteral("Could not hand")));
}

} // namespace
} // namespace vantle::test
