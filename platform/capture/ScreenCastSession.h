// A started ScreenCast portal session: its streams, the token that restores the choice
// the user made (when the portal agreed to remember it) and the PipeWire remote the
// portal opened for it. The session belongs to the bus connection that created it, which
// this object keeps for its whole life; destroying it closes the session (the desktop
// stops sharing) and that connection. Any thread.
#pragma once

#include "platform/capture/ScreenCastStream.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle {

class ScreenCastSession {
public:
    // Takes over the bus connection named `connectionName` and the descriptor `remoteFd`.
    ScreenCastSession(QString connectionName, QString sessionPath, std::vector<ScreenCastStream> streams,
                      std::optional<QString> restoreToken, int remoteFd);
    ~ScreenCastSession();
    ScreenCastSession(const ScreenCastSession&) = delete;
    ScreenCastSession& operator=(const ScreenCastSession&) = delete;

    const QString& path() const { return path_; }
    const std::vector<ScreenCastStream>& streams() const { return streams_; }
    // The stream a capture shows: the last one, as some desktops list extra streams
    // before the chosen one.
    const ScreenCastStream& shownStream() const { return streams_.back(); }
    const std::optional<QString>& restoreToken() const { return restoreToken_; }
    // The remote's descriptor (close-on-exec), valid while the session lives.
    int pipeWireRemote() const { return remoteFd_; }

private:
    const QString connectionName_;
    const QString path_;
    const std::vector<ScreenCastStream> streams_;
    const std::optional<QString> restoreToken_;
    const int remoteFd_;
};

} // namespace vantle
