// Which user owns the other end of a TCP connection over 127.0.0.1, read from the
// kernel's socket table. The Stream Deck link listens on loopback, where every user of
// the computer can connect: only the user's own plug-in may steer the program and learn
// what it shows, and the plug-in talks only to a listener of its own user.
#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <optional>

namespace vantle {

class LoopbackPeerUser {
public:
    // The user id owning the socket bound to `peer`:`peerPort` and connected to our
    // `localPort` on 127.0.0.1, from /proc/net/tcp. Nothing when no such socket is listed.
    // A listener asks this of the socket that connected to it; a client asks it of the
    // socket its connection was accepted on (`peer`:`peerPort` being the listener's end).
    static std::optional<uint> owner(const QHostAddress& peer, quint16 peerPort, quint16 localPort);
    // The same search in a table of /proc/net/tcp's form.
    static std::optional<uint> owner(const QByteArray& table, const QHostAddress& peer, quint16 peerPort,
                                     quint16 localPort);
    // The kernel's table of IPv4 TCP sockets (/proc/net/tcp); empty when it cannot be read.
    static QByteArray socketTable();
    // The user running this process.
    static uint ownUser();
    // Whether that socket belongs to the user running this process.
    static bool isOwnUser(const QHostAddress& peer, quint16 peerPort, quint16 localPort);
};

} // namespace vantle
