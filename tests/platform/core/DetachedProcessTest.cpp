// A program started to outlive us gets its standard channels and nothing else of ours,
// runs in a session of its own, and is collected when it ends.
#include "platform/core/ChildDescriptors.h"
#include "platform/core/DetachedProcess.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace vantle {
namespace {

using test::spinUntil;

// A shell that prints its own descriptors, its session, and a line on standard error. (The
// folder read to list them is listed too, and closed by the time each entry is looked at.)
const QString listing = QStringLiteral("for f in /proc/$$/fd/*; do [ -e \"$f\" ] && echo fd ${f##*/}; done; "
                                       "echo sid $(cut -d' ' -f6 /proc/$$/stat); echo to-stderr >&2");

// A descriptor of ours without close-on-exec, as a library may leave one.
class LeakedDescriptor {
public:
    LeakedDescriptor() : fd_(::open("/dev/zero", O_RDONLY)) {}
    ~LeakedDescriptor() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

QStringList descriptorsIn(const QByteArray& output)
{
    QStringList fds;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("fd ")) fds << QString::fromLatin1(line.mid(3));
    return fds;
}

TEST(DetachedProcessTest, GetsOnlyItsChannelsRunsInItsOwnSessionAndIsCollected)
{
    QTemporaryDir folder;
    const LeakedDescriptor leaked;
    ASSERT_GE(leaked.fd(), 3);
    const QString log = folder.filePath(QStringLiteral("service.log"));
    QString error;
    const auto pid = DetachedProcess::start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), listing}, log, &error);
    ASSERT_TRUE(pid) << error.toStdString();
    // Collected once it ends: no zombie stays behind.
    EXPECT_TRUE(spinUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(*pid)); }, 20000)) << "never collected";

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray output = file.readAll();
    EXPECT_EQ(descriptorsIn(output), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")})) << output.constData();
    EXPECT_TRUE(output.contains("to-stderr")) << output.constData();
    EXPECT_TRUE(output.contains("sid " + QByteArray::number(*pid))) << "not a session of its own: " << output.constData();
}

TEST(DetachedProcessTest, AProgramThatCannotRunIsAnError)
{
    QString error;
    EXPECT_FALSE(DetachedProcess::start(QStringLiteral("/nonexistent/program"), {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A child started the usual way, with its descriptors closed between fork and exec.
TEST(DetachedProcessTest, AChildStartedThroughTheProcessLibraryKeepsOnlyItsChannels)
{
    const LeakedDescriptor leaked;
    ASSERT_GE(leaked.fd(), 3);
    QProcess child;
    child.setChildProcessModifier([] { closeInheritedDescriptors(); });
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), listing});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(descriptorsIn(child.readAllStandardOutput()), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

} // namespace
} // namespace vantle
