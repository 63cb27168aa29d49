// Starts the real executable, twice where it matters: a second start hands its request
// to the running instance; a start clears away what crashed instances left.
#include "tests/app/main/LaunchFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantle::test {
namespace {

using SingleInstanceLaunchTest = LaunchFixture;

// The first instance must be ready before the second starts, since a start that finds no running
// instance becomes one itself. Both URLs travel in one start and are expected as two separate log
// lines.
TEST_F(SingleInstanceLaunchTest, ASecondStartHandsItsURLsToTheRunningInstanceAndExits)
{
    const QString document = fixture("shell/Three Cards.vantle");
    Instance first(environment, {document});
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Opened document ") + document)) << first.output.toStdString();
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    const QString card = QStringLiteral("vantle://card/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    Instance second(environment, {card, QStringLiteral("vantle://next")});
    EXPECT_EQ(second.finish(), 0);
    // Checked after finish(), when the second process has ended and can write nothing more. An
    // instance that launches its own application logs lines with this word.
    EXPECT_FALSE(second.output.contains(QStringLiteral("AppDelegate"))) << "the second start ran an application of its own";

    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open ") + card)) << first.output.toStdString();
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open vantle://next"))) << first.output.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(SingleInstanceLaunchTest, ForwardedDocumentsAreResolvedWhereTheSecondStartRan)
{
    Instance first(environment, {});
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    // The name is relative and the third argument is the folder the second start runs in. The
    // first instance was given no such folder, so the full path in its log shows the name was
    // resolved before or with the forward, not against its own folder.
    Instance second(environment, {QStringLiteral("Three Cards.vantle")}, fixture("shell"));
    EXPECT_EQ(second.finish(), 0);
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("Opened document ") + fixture("shell/Three Cards.vantle")))
        << first.output.toStdString();
}

TEST_F(SingleInstanceLaunchTest, ABrokenDocumentLeavesTheInstanceRunning)
{
    const QString broken = fixture("shell/Broken.vantle");
    Instance first(environment, {broken});
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Could not open ") + broken)) << first.output.toStdString();
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    // The broken document comes first on purpose: the URL behind it must still arrive, so one
    // failed item may not end the handling of the rest.
    Instance second(environment, {broken, QStringLiteral("vantle://next")});
    EXPECT_EQ(second.finish(), 0);
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open vantle://next"))) << first.output.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(SingleInstanceLaunchTest, AnInstanceThatDiedDoesNotBlockTheNextStart)
{
    {
        Instance crashed(environment, {});
        ASSERT_TRUE(crashed.waitUntilReady()) << crashed.output.toStdString();
        // SIGKILL cannot be caught, so none of the instance's own clean-up runs.
        crashed.process.kill();   // leaves its socket file behind
        crashed.process.waitForFinished(5000);
    }
    // Without the leftover file the rest would pass as an ordinary first start and prove nothing.
    ASSERT_TRUE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("runtime/vantle-kestrune.socket"))));

    Instance next(environment, {});
    EXPECT_TRUE(next.waitUntilReady()) << next.output.toStdString();
    // Being ready does not yet show that the new instance can be reached; a forwarded URL does.
    Instance forwarded(environment, {QStringLiteral("vantle://next")});
    EXPECT_EQ(forwarded.finish(), 0);
    EXPECT_TRUE(next.waitForOutput(QStringLiteral("AppDelegate: open vantle://next"))) << next.output.toStdString();
}

TEST_F(SingleInstanceLaunchTest, AStartRemovesTheCopiesOfInstancesThatCrashedButNotOfRunningOnes)
{
    const QDir folders(QDir(home.path()).filePath(QStringLiteral("runtime/vantle-kestrune")));
    ASSERT_TRUE(folders.mkpath(QStringLiteral("instance-crashed/DOCUMENT")));
    // A file inside makes the folder non-empty, so a plain rmdir would not remove it.
    QFile copy(folders.filePath(QStringLiteral("instance-crashed/DOCUMENT/clip.mov")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    // Another instance, running with other folders, holds its own locked.
    ASSERT_TRUE(folders.mkpath(QStringLiteral("instance-running/DOCUMENT")));
    // If this fails it gives -1, and flock on that fails too, so the assertion below covers both
    // calls.
    const int held = ::open(QFile::encodeName(folders.filePath(QStringLiteral("instance-running"))).constData(),
                            O_RDONLY | O_DIRECTORY);
    // The lock belongs to this open descriptor and must last until the started instance is ready.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Instance started(environment, {});
    EXPECT_TRUE(started.waitUntilReady()) << started.output.toStdString();
    ::close(held);
    EXPECT_FALSE(folders.exists(QStringLiteral("instance-crashed")));
    EXPECT_TRUE(folders.exists(QStringLiteral("instance-running/DOCUMENT")));
}

} // namespace
} // namespace vantle::test
