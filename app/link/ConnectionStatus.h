// The observable state of the drawing-app link: the current connection, the services
// found by browsing, the current encoder and decoder. The drawing-app client writes it
// and the toolbar's status view reads it, both on the main thread only.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/net/NetworkConnection.h"
#include "platform/net/ServiceEndpoint.h"

#include <QList>

#include <memory>
#include <optional>

namespace vantle {

class VideoStreamEncoder;
class VideoStreamDecoder;

class ConnectionStatus : public ObservableObject {
    Q_OBJECT
public:
    enum class State { waiting = 0, connecting = 1, connected = 2 };
    Q_ENUM(State)

    explicit ConnectionStatus(QObject* parent = nullptr);

    // The one instance of the process, made on first use and never destroyed.
    static ConnectionStatus& shared();

    Published<std::shared_ptr<VideoStreamEncoder>> encoder{this};
    Published<std::shared_ptr<VideoStreamDecoder>> decoder{this};
    Published<std::optional<ServiceEndpoint>> advertisedEndpoint{this};
    Published<std::optional<QList<ServiceEndpoint>>> discoveredServices{this};
    Published<State> state{this, State::waiting};

    // Assigning a connection moves `state` to connecting, assigning none to waiting;
    // the new state is announced after the connection is stored.
    const std::shared_ptr<NetworkConnection>& connection() const { return connection_.get(); }
    void setConnection(std::shared_ptr<NetworkConnection> connection);
    Published<std::shared_ptr<NetworkConnection>>& connectionPublisher() { return connection_; }

    // Back to the start: waiting, no encoder, decoder or advertised endpoint.
    void reset();

private:
    Published<std::shared_ptr<NetworkConnection>> connection_{this};
};

} // namespace vantle
