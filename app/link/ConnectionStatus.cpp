/*
 * Changes the link's published fields in step: storing a connection also sets the state, and
 * reset() returns to waiting while leaving the stored connection and the discovered services as
 * they are.
 */
#include "app/link/ConnectionStatus.h"

namespace vantle {

ConnectionStatus::ConnectionStatus(QObject* parent) : ObservableObject(parent) {}

ConnectionStatus& ConnectionStatus::shared()
{
    static ConnectionStatus* const instance = new ConnectionStatus;   // lives as long as the process
    return *instance;
}

void ConnectionStatus::setConnection(std::shared_ptr<NetworkConnection> connection)
{
    // Tested before the move, which leaves the parameter null.
    const bool some = connection != nullptr;
    connection_ = std::move(connection);
    state = some ? State::connecting : State::waiting;
}

void ConnectionStatus::reset()
{
    state = State::waiting;
    encoder = nullptr;
    decoder = nullptr;
    advertisedEndpoint = std::nullopt;
}

} // namespace vantle
