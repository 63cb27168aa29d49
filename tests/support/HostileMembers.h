// What a package may hold besides its script that no reader of a few of its members
// should ever touch: a pipe nobody writes to where a picture would be, a link to a file
// outside, and a chain of folders tens of thousands deep. The chain is made and removed
// through descriptors, since its paths are far longer than any path the system takes.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::test {

// A chain of `depth` folders named "d" below `root`.
inline void makeFolderChain(const QString& root, int depth)
{
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(::mkdirat(folder, "d", 0755), 0) << i;
        const int next = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        ASSERT_GE(next, 0) << i;
        folder = next;
    }
    ::close(folder);
}

// Removes such a chain: each folder's "d" is moved up beside the first, then the emptied
// folder goes, so no path ever grows.
inline void removeFolderChain(const QString& root)
{
    const int top = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(top, 0);
    const char* names[2] = {"d", "e"};
    for (int i = 0;; i ^= 1) {
        const int folder = ::openat(top, names[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) break;
        const bool deeper = ::renameat(folder, "d", top, names[i ^ 1]) == 0;
        ::close(folder);
        ::unlinkat(top, names[i], AT_REMOVEDIR);
        if (!deeper) break;
    }
    ::close(top);
}

// Adds them to the package folder at `package` ("Media/pipe.png", "Media/outside.png"
// and the chain "Media/d/d/..."), and takes the chain away again at the end.
class HostileMembers {
public:
    static constexpr int depth = 30000;

    explicit HostileMembers(const QString& package) : media_(package + QStringLiteral("/Media"))
    {
        ::mkdir(QFile::encodeName(media_).constData(), 0755);
        EXPECT_EQ(::mkfifo(QFile::encodeName(media_ + QStringLiteral("/pipe.png")).constData(), 0644), 0);
        EXPECT_EQ(::symlink("/etc/passwd", QFile::encodeName(media_ + QStringLiteral("/outside.png")).constData()), 0);
        makeFolderChain(media_, depth);
    }
    ~HostileMembers() { removeFolderChain(media_); }
    HostileMembers(const HostileMembers&) = delete;
    HostileMembers& operator=(const HostileMembers&) = delete;

private:
    QString media_;
};

} // namespace vantle::test
