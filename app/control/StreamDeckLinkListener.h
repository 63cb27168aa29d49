// The Stream Deck link's listener, installed as the shared StreamDeckListener by the
// composition root. It listens on 127.0.0.1 only (the plug-in always runs on this
// computer), advertises its port as the service "_tarquelle_streamdeck._tcp", and keeps
// one StreamDeckClient for the newest plug-in connection: a newer one replaces it, and a
// connection that ends is let go. Main thread.
#pragma once

#include "app/control/StreamDeckClient.h"
#include "app/control/StreamDeckListener.h"
#include "app/link/ConnectionLogger.h"
#include "platform/net/ServiceAdvertiser.h"

#include <QObject>

#include <memory>

class QTcpServer;

namespace vantle {

class StreamDeckLinkListener final : public QObject, public StreamDeckListener, public ConnectionLogger {
    Q_OBJECT
public:
    static QString serviceType();   // "_tarquelle_streamdeck._tcp"

    // `advertiser` announces the port (the Avahi one when none is given). The listener
    // starts at once unless the process is a design-time preview.
    explicit StreamDeckLinkListener(StreamDeckProgramState& state, std::unique_ptr<ServiceAdvertiser> advertiser = {},
                                    QObject* parent = nullptr);
    ~StreamDeckLinkListener() override;

    // Listens on a free port of 127.0.0.1 and advertises it; does nothing when already
    // listening. False when no port could be had (nothing is advertised then).
    bool start();
    bool isListening() const;
    quint16 port() const;   // 0 while not listening

    // The newest plug-in connection's client, if one is open.
    StreamDeckClient* client() const { return client_.get(); }

signals:
    void clientChanged(vantle::StreamDeckClient* client);

private:
    class Server;
    void accept(qintptr descriptor);

    StreamDeckProgramState& state_;
    std::unique_ptr<ServiceAdvertiser> advertiser_;
    std::unique_ptr<Server> server_;
    std::unique_ptr<StreamDeckClient> client_;
};

} // namespace vantle
