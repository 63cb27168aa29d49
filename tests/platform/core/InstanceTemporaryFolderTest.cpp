/*
 * Checks where InstanceTemporaryFolder puts its folders, that they are private, and which ones
 * removeAbandoned deletes. The RuntimeFolder fixture points XDG_RUNTIME_DIR at a temporary folder
 * once for its whole suite, before the class is first asked for a path there. The last test works
 * without the fixture: it changes the environment itself and puts it back at the end.
 */
#include "platform/core/InstanceTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

using namespace vantle;

namespace {
mode_t modeOf(const QString& path)
{
    // Zeroed first, so a failed lstat yields mode 0, which cannot pass for 0700. lstat reports on
    // a link itself rather than on its target.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    return st.st_mode & 07777;
}

void makeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("copy of a movie");
}

// The user's runtime folder, as the session gives it, set before this process's folder is made.
struct RuntimeFolder : ::testing::Test {
    // Shared by the suite's tests; deleting it in TearDownTestSuite also removes the folder from
    // disk.
    static inline QTemporaryDir* runtime = nullptr;
    static void SetUpTestSuite()
    {
        runtime = new QTemporaryDir;
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()).constData(), 1);
    }
    static void TearDownTestSuite() { delete runtime; }
    static QString root() { return runtime->path() + QStringLiteral("/vantle-kestrune"); }
};
} // namespace

TEST_F(RuntimeFolder, CopiesGoToAPrivateFolderOfThisInstanceUnderTheRuntimeFolder)
{
    // A strict umask such as 077 would turn a folder made with 0777 into 0700 and hide a missing
    // mode. The umask is process-wide, so it is restored straight after the call.
    const mode_t previous = ::umask(0);   // a careless umask must not open them up
    const QString folder = InstanceTemporaryFolder::subfolder(QStringLiteral("DOCUMENT"));
    ::umask(previous);
    EXPECT_EQ(InstanceTemporaryFolder::root(), root());
    // The layout is root, then instance, then subfolder, so each absolutePath climbs one level.
    const QString instance = QFileInfo(folder).absolutePath();
    EXPECT_EQ(QFileInfo(instance).absolutePath(), root());
    EXPECT_TRUE(QFileInfo(instance).fileName().startsWith(QLatin1String("instance-")));
    for (const QString& path : {root(), instance, folder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(modeOf(path), 0700u);
    }
    // Asked again, the same folder; a folder made by hand with open modes is made private.
    EXPECT_EQ(InstanceTemporaryFolder::subfolder(QStringLiteral("DOCUMENT")), folder);
    // 0755 lets others list the folder; the next call is made only for its effect on the mode.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    InstanceTemporaryFolder::subfolder(QStringLiteral("DOCUMENT"));
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(RuntimeFolder, StartingRemovesOnlyTheFoldersOfInstancesNoLongerRunning)
{
    // Asking for a subfolder first makes this process an instance with a folder of its own, which
    // the removal below must spare.
    const QString own = InstanceTemporaryFolder::subfolder(QStringLiteral("MINE"));
    makeFile(own + QStringLiteral("/clip.mov"));
    // A crashed instance's folder, and one of another instance still running (holding its lock).
    const QString crashed = root() + QStringLiteral("/instance-crashed");
    ASSERT_TRUE(QDir().mkpath(crashed + QStringLiteral("/DOCUMENT")));
    makeFile(crashed + QStringLiteral("/DOCUMENT/clip.mov"));
    const QString running = root() + QStringLiteral("/instance-running");
    ASSERT_TRUE(QDir().mkpath(running + QStringLiteral("/DOCUMENT")));
    // Stands in for the other process: the lock lasts until held is closed, which comes after
    // removeAbandoned.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    makeFile(root() + QStringLiteral("/notes.txt"));   // not an instance's

    InstanceTemporaryFolder::removeAbandoned();
    ::close(held);

    EXPECT_FALSE(QFileInfo::exists(crashed));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/DOCUMENT")));
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/clip.mov")));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/notes.txt")));
}

TEST(InstanceTemporaryFolder, WithoutARuntimeFolderTheCacheFolderServes)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the restoring code can tell them apart.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", "/home/someone/.cache", 1);
    // Only the path is compared, so the folder need not exist. EXPECT lets the test go on to
    // restore the environment after a mismatch.
    EXPECT_EQ(InstanceTemporaryFolder::root(), QStringLiteral("/home/someone/.cache/vantle-kestrune"));
    ::setenv("XDG_RUNTIME_DIR", "relative/not/a/runtime", 1);
    // A relative runtime path counts as none. The answer also has to follow the environment as it
    // is at each call.
    EXPECT_EQ(InstanceTemporaryFolder::root(), QStringLiteral("/home/someone/.cache/vantle-kestrune"));
    if (runtime.isNull()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    if (cache.isNull()) ::unsetenv("XDG_CACHE_HOME");
    else ::setenv("XDG_CACHE_HOME", cache.constData(), 1);
}
