// The road of one command through the real executable: a second start with a
// "vantle://" URL drives the presentation of the running instance.
#include "tests/app/main/LaunchFixture.h"

namespace vantle::test {
namespace {

using UrlCommandLaunchTest = LaunchFixture;

// The card ids of the lines "Presentation: handling card changed to card <id>", in order.
QStringList cardsMadeLive(const QString& output)
{
    const QString prefix = QStringLiteral("Presentation: handling card changed to card ");
    QStringList cards;
    for (const QString& line : output.split(u'\n'))
        if (const qsizetype at = line.indexOf(prefix); at >= 0) cards.append(line.mid(at + prefix.size()).trimmed());
    return cards;
}

TEST_F(UrlCommandLaunchTest, NextFromASecondStartAdvancesTheRunningPresentation)
{
    const QString document = fixture("shell/Three Cards.vantle");
    Instance first(environment, {document});
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Opened document ") + document)) << first.output.toStdString();
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    // The command word is compared as written, and the forward keeps it as written.
    Instance shouted(environment, {QStringLiteral("vantle://NEXT")});
    EXPECT_EQ(shouted.finish(), 0);
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open vantle://NEXT"))) << first.output.toStdString();

    // Nothing is live: the first next starts the presentation on the first card, the
    // second one moves on.
    for (int step = 0; step < 2; ++step) {
        Instance next(environment, {QStringLiteral("vantle://next")});
        EXPECT_EQ(next.finish(), 0);
    }
    // A command answered at once marks the point by which both steps were handled.
    Instance marker(environment, {QStringLiteral("vantle://camera/Marker%20Cam")});
    EXPECT_EQ(marker.finish(), 0);
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Try to open Marker Cam nil"))) << first.output.toStdString();
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("card 7B2E1D3F-4C5E-4F60-9B0C-1D2E3F4A5B6C"))) << first.output.toStdString();
    EXPECT_EQ(cardsMadeLive(first.output).join(u' ').toStdString(),
              "6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B 7B2E1D3F-4C5E-4F60-9B0C-1D2E3F4A5B6C")
        << first.output.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(UrlCommandLaunchTest, APreviewHostStartsNothingAndRunsNoCommands)
{
    environment.insert(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("1"));
    Instance preview(environment, {});
    const QString previewLine =
        QStringLiteral("We're in Xcode preview, don't do anything on applicationDidFinishLaunching ");
    ASSERT_TRUE(preview.waitForOutput(previewLine)) << preview.output.toStdString();
    const QString pid = QString::number(preview.process.processId());
    EXPECT_TRUE(preview.output.contains(QStringLiteral("===== NEW INSTANCE (") + pid + QStringLiteral(") ======")));

    Instance second(environment, {QStringLiteral("vantle://camera/Marker%20Cam")});
    EXPECT_EQ(second.finish(), 0);
    // The command would log at once, within the call that logs its arrival.
    ASSERT_TRUE(preview.waitForOutput(QStringLiteral("AppDelegate: open vantle://camera/Marker%20Cam")))
        << preview.output.toStdString();
    EXPECT_FALSE(preview.output.contains(QStringLiteral("Try to open"))) << preview.output.toStdString();
    for (const char* started : {"AppDelegate: launch finished", "StatusBarController", "StreamDeckListener", "OSCService"})
        EXPECT_FALSE(preview.output.contains(QString::fromLatin1(started))) << started;

    // Any other value of the variable is an ordinary start.
    environment.insert(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("yes"));
    const QString otherRuntime = QDir(home.path()).filePath(QStringLiteral("runtime-ordinary"));
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    QFile::setPermissions(otherRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    Instance ordinary(environment, {});
    EXPECT_TRUE(ordinary.waitUntilReady()) << ordinary.output.toStdString();
}

} // namespace
} // namespace vantle::test
