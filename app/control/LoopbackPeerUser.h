// Which user owns the other end of a TCP connection over 127.0.0.1, read from the
// kernel's socket table. The Stream Deck link listens on loopback, where every user of
// the computer can connect: only the user's own plug-in may steer the program and learn
// what it shows.
#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <optional>

namespace vantle {

class LoopbackPeerUser {
public:
    // The user id owning the socket bound to `peer`:`peerPort` and connected to our
    // `localPort`, from /proc/net/tcp. Nothing when no such socket is listed.
    static std::optional<uint> owner(const QHostAddress& peer, quint16 peerPort, quint16 localPort);
    // The same search in a table of /proc/net/tcp's form.
    static std::optional<uint> owner(const QByteArray& table, const QHostAddress& peer, quint16 peerPort,
                                     quint16 localPort);
    // Whether that socket belongs to the user running this process.
    static bool isOwnUser(const QHostAddress& peer, quint16 peerPort, quint16 localPort);
};

} // namespace vantle
