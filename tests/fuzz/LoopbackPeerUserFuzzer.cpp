// The kernel's socket table as the Stream Deck link reads it to learn who is on the other
// end of a loopback connection. The first eight bytes name the connection asked about
// (the peer's IPv4 address, its port, our port), the rest is the table. Whatever the
// table holds, the search ends; and a table that also lists the connection properly,
// after whatever came before, always gives an owner.
#include "app/control/LoopbackPeerUser.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vantle::LoopbackPeerUser;
    if (size < 8) return 0;
    const QHostAddress peer(qFromBigEndian<quint32>(data));
    const quint16 peerPort = qFromBigEndian<quint16>(data + 4);
    const quint16 localPort = qFromBigEndian<quint16>(data + 6);
    QByteArray table(reinterpret_cast<const char*>(data + 8), qsizetype(size - 8));
    (void)LoopbackPeerUser::owner(table, peer, peerPort, localPort);

    // The kernel's form of the two ends: the address word in this machine's order, the port.
    const auto endpoint = [](quint32 address, quint16 port) {
        return QByteArray::number(qToBigEndian(address), 16).rightJustified(8, '0').toUpper() + ':' +
               QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    };
    table += "\n   7: " + endpoint(peer.toIPv4Address(), peerPort) + ' ' + endpoint(0x7F000001, localPort) +
             " 01 00000000:00000000 00:00000000 00000000  1000        0 4242 1 0000000000000000 20 4 30 10 -1\n";
    if (!LoopbackPeerUser::owner(table, peer, peerPort, localPort)) std::abort();
    return 0;
}
