/*
 * Exercises removeTree and removeUnlocked on real folders under a QTemporaryDir, checking both
 * what disappears and what must remain. Removals run through withFewDescriptorsAndASmallStack, so
 * code that kept a descriptor or a stack frame for each nesting level would fail on the deep
 * chains. The first test builds one shape after another under the same name, removes it, and then
 * checks the files its links lead to. The second puts an unlocked folder beside a locked one and
 * one whose name does not match, and the lock has to be held until the removal returns.
 */
#include "platform/core/FolderEntries.h"

#include "tests/support/HostileMembers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantle;

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs `work` on a thread with a small stack while the process may hold only a few more
// descriptors than it does now, as a worker thread of a busy process would.
void withFewDescriptorsAndASmallStack(const std::function<void()>& work)
{
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int open = 0;
    // RLIMIT_NOFILE bounds descriptor numbers, not how many are open, so the limit is counted from
    // the highest one in use. If that is 11, open becomes 12 and the limit 28, which leaves 12 to
    // 27 and any gaps below.
    for (int fd = 0; fd < 1024; ++fd)
        if (::fcntl(fd, F_GETFD) >= 0) open = fd + 1;
    struct rlimit few = saved;
    few.rlim_cur = rlim_t(open + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);

    // Spread over tens of thousands of nested folders, 128 KiB is a few bytes each, so one call
    // frame per level would overflow the stack.
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    // Without captures the lambda converts to the plain function pointer pthread_create takes;
    // work travels as the void pointer and is made const again here.
    auto run = [](void* w) -> void* {
        (*static_cast<const std::function<void()>*>(w))();
        return nullptr;
    };
    const bool started = ::pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0;
    ::pthread_attr_destroy(&attributes);
    // The thread uses work by reference, so it is joined before returning, and before the
    // process-wide limit is raised again.
    if (started) ::pthread_join(thread, nullptr);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // Asserted last because a failed assertion returns at once and would skip restoring the limit.
    ASSERT_TRUE(started);
}
} // namespace

TEST(FolderEntries, RemovesATreeOfAnyDepthWithoutFollowingLinksOutOfIt)
{
    QTemporaryDir dir;
    // What lies outside, that links inside the tree point to.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("outside/folder")));
    const QString outsideFile = dir.filePath(QStringLiteral("outside/file.txt"));
    const QString outsideFolderFile = dir.filePath(QStringLiteral("outside/folder/kept.txt"));
    writeFile(outsideFile, "mine");
    writeFile(outsideFolderFile, "mine too");

    struct Case {
        const char* name;
        std::function<void(const QString& tree)> make;
    };
    const Case cases[] = {
        {"a file", [](const QString& tree) { writeFile(tree, "x"); }},
        {"a link to a folder outside",
         [&](const QString& tree) { ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside/folder")), tree)); }},
        {"a package with links out, a pipe, a read-only file and an empty read-only folder",
         [&](const QString& tree) {
             // One mkpath creates the tree, Media and locked together.
             ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/Media/locked")));
             ASSERT_TRUE(QFile::link(outsideFile, tree + QStringLiteral("/Media/file.png")));
             ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside/folder")), tree + QStringLiteral("/Media/folder")));
             // Opening a pipe for reading blocks until a writer comes, so a removal that opened
             // every entry that way would hang here.
             ASSERT_EQ(::mkfifo(QFile::encodeName(tree + QStringLiteral("/Media/pipe.png")).constData(), 0644), 0);
             writeFile(tree + QStringLiteral("/Script.json"), "{}");
             // Unlinking needs write permission on the containing folder, not on the file, so mode
             // 0444 must not stop the removal. The same holds for the empty folder below.
             ASSERT_EQ(::chmod(QFile::encodeName(tree + QStringLiteral("/Script.json")).constData(), 0444), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(tree + QStringLiteral("/Media/locked")).constData(), 0555), 0);
         }},
        {"a chain of folders tens of thousands deep, with a link out at its bottom",
         [&](const QString& tree) {
             ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/Media")));
             ASSERT_TRUE(QFile::link(outsideFile, tree + QStringLiteral("/Media/file.png")));
             test::makeFolderChain(tree + QStringLiteral("/Media"), test::HostileMembers::depth);
             // The bottom is far beyond any path the system takes: reached folder by folder.
             int folder = ::open(QFile::encodeName(tree + QStringLiteral("/Media")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             // Each step opens the child relative to its parent and then closes the parent, so one
             // descriptor is held between steps. A failed openat leaves -1, which ends the loop
             // and is caught by the assertion after it.
             for (int i = 0; folder >= 0 && i < test::HostileMembers::depth; ++i) {
                 const int next = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                 ::close(folder);
                 folder = next;
             }
             ASSERT_GE(folder, 0);
             ASSERT_EQ(::symlinkat(QFile::encodeName(dir.filePath(QStringLiteral("outside"))).constData(), folder, "out"), 0);
             ::close(folder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tree = dir.filePath(QStringLiteral("Talk.vantle"));
        c.make(tree);
        // An ASSERT inside make leaves only that lambda, so a failed setup has to be noticed here.
        if (HasFatalFailure()) return;
        // Opened before the limit is lowered; removeTree gets the entry's name relative to this
        // descriptor.
        const int parent = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(parent, 0);
        withFewDescriptorsAndASmallStack([&] { removeTree(parent, "Talk.vantle"); });
        ::close(parent);

        // exists follows links and is false for a dangling one, so a leftover link needs its own
        // check.
        EXPECT_FALSE(QFileInfo::exists(tree) || QFileInfo(tree).isSymLink());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("outside")});
        QFile kept(outsideFile), keptToo(outsideFolderFile);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && keptToo.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("mine"));
        EXPECT_EQ(keptToo.readAll(), QByteArray("mine too"));
    }
}

TEST(FolderEntries, AbandonedFoldersOfAnyDepthAreRemovedWhileHeldOnesAndOtherNamesStay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("instance-dead/Media")));
    test::makeFolderChain(dir.filePath(QStringLiteral("instance-dead/Media")), test::HostileMembers::depth);
    for (const char* name : {"instance-held", "mine"}) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("%1/Media").arg(QLatin1String(name))));
        writeFile(dir.filePath(QStringLiteral("%1/Media/kept.png").arg(QLatin1String(name))), "kept");
    }
    // A flock belongs to the open file description, so this one conflicts with a lock tried
    // through a separate open, even within the same process.
    const int held = ::open(QFile::encodeName(dir.filePath(QStringLiteral("instance-held"))).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    withFewDescriptorsAndASmallStack([&] {
        // The prefix is 9 characters long. "mine" does not match it and must stay although nobody
        // holds a lock on it.
        removeUnlocked(dir.path(), [](const char* name) { return std::strncmp(name, "instance-", 9) == 0; });
    });
    ::close(held);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("instance-held"), QStringLiteral("mine")}));
    for (const char* name : {"instance-held", "mine"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("%1/Media/kept.png").arg(QLatin1String(name)))));
}
