#include "app/control/LoopbackPeerUser.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <unistd.h>

namespace vantle {

namespace {

// The kernel prints an address as the 32-bit word of its network-order bytes in the
// machine's own order, then the port: 127.0.0.1:40000 is "0100007F:9C40" here.
QByteArray endpoint(const QHostAddress& address, quint16 port)
{
    const quint32 word = qToBigEndian(address.toIPv4Address());
    return QByteArray::number(word, 16).rightJustified(8, '0').toUpper() + ':' +
           QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

} // namespace

std::optional<uint> LoopbackPeerUser::owner(const QByteArray& table, const QHostAddress& peer, quint16 peerPort,
                                            quint16 localPort)
{
    const QByteArray local = endpoint(peer, peerPort);
    const QByteArray remote = endpoint(QHostAddress(QHostAddress::LocalHost), localPort);
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {   // the first line names the columns
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // sl, local_address, rem_address, st, tx:rx queue, tr:when, retrnsmt, uid, ...
        if (fields.size() < 8 || fields[1] != local || fields[2] != remote) continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        if (ok) return uid;
    }
    return std::nullopt;
}

QByteArray LoopbackPeerUser::socketTable()
{
    QFile file(QStringLiteral("/proc/net/tcp"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint LoopbackPeerUser::ownUser() { return uint(::getuid()); }

std::optional<uint> LoopbackPeerUser::owner(const QHostAddress& peer, quint16 peerPort, quint16 localPort)
{
    return owner(socketTable(), peer, peerPort, localPort);
}

bool LoopbackPeerUser::isOwnUser(const QHostAddress& peer, quint16 peerPort, quint16 localPort)
{
    const auto uid = owner(peer, peerPort, localPort);
    return uid && *uid == ownUser();
}

} // namespace vantle
