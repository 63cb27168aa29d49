/*
 * Drives SingleInstance over real Unix sockets in temporary folders, checking the role that
 * start() reports and which bytes lead to a requestReceived signal. The first two tests vary what
 * start() finds on disk: a socket file with no listener, or a folder with given permissions. The
 * last keeps one primary instance running and plays the client through QLocalSocket, waiting on
 * socket states and signal counts with spinUntil. Each instance gets its own folder, so no socket
 * carries over.
 */
#include "app/shell/SingleInstance.h"

#include "app/shell/InstanceRequest.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantle::test {
namespace {

// A socket file left behind by an instance that died: bound, but nobody listens.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The strict comparison leaves room for a terminating zero, which the zeroed address already
    // supplies. With the 108-byte sun_path of Linux, a 107-byte path passes and a 108-byte one
    // stops here, before the copy.
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // Binding creates the file. Closing the descriptor does not unlink it, and listen() is never
    // called, so the path stays while connecting to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

TEST(SingleInstanceTest, AStaleSocketIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("vantle-kestrune.socket"));
    leaveStaleSocket(path);
    SingleInstance instance(path);
    QString error;
    EXPECT_EQ(instance.start({}, {}, &error), SingleInstance::Role::primary) << error.toStdString();
}

// In a folder others can write to (the temporary folder), another user could have put a
// listener of theirs at the socket's path and would be handed the documents and URLs.
TEST(SingleInstanceTest, ASocketFolderOthersCanWriteToIsRefused)
{
    // As octal modes the rows are 0700, 0705, 0730 and 0703. Others may read and enter the folder;
    // write access for the group or for others is what turns the role to failed.
    const struct {
        QFile::Permissions permissions;
        SingleInstance::Role role;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, SingleInstance::Role::primary},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther, SingleInstance::Role::primary},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup | QFile::ExeGroup, SingleInstance::Role::failed},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther, SingleInstance::Role::failed},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), c.permissions));
        SingleInstance instance(QDir(dir.path()).filePath(QStringLiteral("vantle-kestrune.socket")));
        QString error;
        EXPECT_EQ(instance.start({}, {}, &error), c.role) << int(c.permissions);
        if (c.role == SingleInstance::Role::failed) {
            EXPECT_TRUE(error.contains(dir.path())) << error.toStdString();
            // Refusal has to leave the folder without a socket file, besides naming the folder in
            // the error.
            EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("vantle-kestrune.socket"))));
        }
    }
}

TEST(SingleInstanceTest, OversizedAndMalformedRequestsAreDroppedWithoutReachingTheApplication)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("vantle-kestrune.socket"));
    SingleInstance instance(path);
    QString error;
    ASSERT_EQ(instance.start({}, {}, &error), SingleInstance::Role::primary) << error.toStdString();
    // The spy is attached before anything is sent, so the later count of zero covers both bad
    // requests.
    QSignalSpy received(&instance, &SingleInstance::requestReceived);

    const auto send = [&path](const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(path);
        EXPECT_TRUE(spinUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
        client.write(bytes);
        client.flush();
        // The listener hangs up without answering.
        EXPECT_TRUE(spinUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        return client.readAll();
    };
    // A frame starts with a four-byte big-endian length. This one announces one byte over the
    // limit and sends no body, so the listener must hang up on the length alone.
    QByteArray oversized(4, 0);
    qToBigEndian<quint32>(quint32(InstanceRequest::maximumSize + 1), oversized.data());
    EXPECT_TRUE(send(oversized).isEmpty());

    const QByteArray garbage = "not json";
    QByteArray framed(4, 0);
    // The length is correct here, 8 for "not json", so the frame is complete and only its content
    // is wrong.
    qToBigEndian<quint32>(quint32(garbage.size()), framed.data());
    EXPECT_TRUE(send(framed + garbage).isEmpty());
    EXPECT_EQ(received.count(), 0);

    // A well-formed request still gets through afterwards.
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(spinUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
    client.write(InstanceRequest{{QStringLiteral("/x/Talk.vantle")}, {}}.frame());
    ASSERT_TRUE(spinUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/x/Talk.vantle")});
}

} // namespace
} // namespace vantle::test
