// The client of the companion drawing app. It connects to the drawing app its browser
// lists when there is one, or to the one the user chose (`choose`) when there are several,
// keeps at most one TCP connection to it (a greeting first, then framed messages), sends
// it the program picture once the app asks for it and keeps the drawing the app streams
// back, and exchanges commands with it. A lost connection is tried again after 1 s,
// doubling to 30 s; the connected endpoint leaving the list ends the connection.
//
// An app is approved by its name, host name and address (CompanionApprovals): another
// host announcing the name is asked about, two apps of one name are connected only at
// the user's choice, and an app the user declines is let go and not connected again in
// this run. Nothing but the greeting goes to an app the user has not approved:
// no picture, no captions, no answers; and nothing it sends acts on the program, neither
// its commands nor its drawing. Its request for the picture is kept and takes effect once
// the user approves it; a withdrawn approval stops the picture and the say at once.
//
// Threads: the connection, its reads and the reconnect steps run on the client's own
// thread "NW In"; published state changes on the main thread only; the encoder and the
// decoder work on their own threads; nextPixelBuffer() and sendDrawingReferenceFrame()
// may be called from any thread (the render queue calls them every tick). Made and
// destroyed on the main thread.
#pragma once

#include "app/link/ApplicationServiceParameters.h"
#include "app/link/DraftoraBrowser.h"
#include "app/link/DraftoraClient.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/net/FramedMessage.h"
#include "platform/net/ServiceEndpoint.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace vantle {

class CompanionApprovals;
class DraftoraCommandTarget;

class DraftoraClientImpl final : public ObservableObject, public DraftoraClient {
    Q_OBJECT
public:
    struct LogEntry {
        QString text;
        QColor color;
        friend bool operator==(const LogEntry&, const LogEntry&) = default;
    };
    static constexpr int maximumLogEntries = 2000;
    static constexpr int maximumDotRun = 80;

    struct Options {
        std::unique_ptr<DraftoraBrowser> browser;    // none: nothing is ever connected
        DraftoraCommandTarget* commands = nullptr;   // none: commands change nothing
        CompanionApprovals* approvals = nullptr;     // none: no app is ever approved
        ConnectionParameters parameters = applicationServiceParameters();
        QString hostName;                            // empty: this machine's
        std::chrono::milliseconds firstRetry{1000};  // doubles after each failure ...
        std::chrono::milliseconds lastRetry{30000};  // ... up to this
    };

    explicit DraftoraClientImpl(Options options);
    ~DraftoraClientImpl() override;   // closes the connection and stops "NW In"

    // DraftoraClient
    void sendControlMessage(DraftoraControlMessage command, const QStringList& stringArguments) override;
    void sendBasicControlMessage(const BasicControlMessage& message) override;
    PixelBufferRef nextPixelBuffer() const override;
    bool hasConnection() const override;
    bool sendDrawingReferenceFrame(const PixelBufferRef& frame) override;

    // The greeting every new connection starts with: "Vantle Kestrune:" and the host
    // name, as UTF-16 in this machine's byte order behind a byte-order mark.
    static QByteArray greeting(const QString& hostName);
    // Handles one message as the connection hands it on, on "NW In", and returns once it
    // has been: as from an approved app, or (`fromApprovedApp` false) as from one the user
    // has not let in. What that changes on the main thread follows through the main
    // queue. Main thread.
    void receive(const FramedMessage& message, bool fromApprovedApp = true);
    // The service name of the endpoint connected to; none without a connection.
    std::optional<QString> connectedEndpoint() const;
    // Whether the user has approved the app connected to. Any thread.
    bool isApproved() const;
    // The user's pick among the listed apps (by name, host, address and port: two apps
    // may share a name): connected to now (the current connection goes) and whenever it
    // is listed again. Main thread.
    void choose(const ServiceEndpoint& service);

    // Published, main thread. The link's state, connection, encoder and decoder are
    // mirrored into ConnectionStatus::shared().
    Published<bool> hasReceivedControlMessage{this, false};
    // True while several apps are listed, none is connected and the user has chosen none.
    Published<bool> awaitingChoice{this, false};
    Published<QList<LogEntry>> log{this};
    Published<QList<ServiceEndpoint>> services{this};
    Published<std::optional<QString>> mostRecentVideoSelection{this};
    Published<std::optional<QStringList>> liveTitlesLanguages{this};
    Published<std::optional<QStringList>> penToolBase64EncodedImages{this};
    std::optional<QStringList> penToolImages() const override { return penToolBase64EncodedImages.get(); }

    // Logs one line, from any thread: to standard output behind "Video Connection
    // Desktop: " and into `log` (a repeat of the last line from the same thread adds a dot).
    void logMessage(const QString& text, const QColor& color);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace vantle
