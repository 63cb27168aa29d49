/*
 * Owns the PipeWire connection, the listening socket and the connected clients, and passes their
 * messages to the one device. start connects to PipeWire, starts the device and only then listens.
 * After that the loop drives everything: acceptClients registers a connection, clientReady reads
 * and writes it, dispatch routes each message, and disconnect removes it. Clients are looked up by
 * id on each wake-up, because handling a message can remove the client it came from.
 */
#include "camera-extension/VirtualCameraProviderSource.h"

#include "camera-extension/CameraLog.h"

#include <pipewire/pipewire.h>
#include <spa/utils/result.h>

#include <unistd.h>

namespace vantle {

// PipeWire links the hook into its own list, so it must stay at one address until it is removed.
struct VirtualCameraProviderSource::CoreListener {
    spa_hook hook{};
};

namespace {

void onListenReady(void* data, int, uint32_t)
{
    static_cast<VirtualCameraProviderSource*>(data)->acceptClients();
}

void onCoreError(void* data, uint32_t id, int, int res, const char* message)
{
    // Only an error on the core object itself ends the helper; errors on other objects are ignored
    // here.
    if (id == PW_ID_CORE)
        static_cast<VirtualCameraProviderSource*>(data)->coreError(std::string(message ? message : "") + " (" +
                                                                   spa_strerror(res) + ")");
}

// PipeWire keeps a pointer to this table, which is why it has static lifetime.
const pw_core_events coreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = onCoreError;
    return events;
}();

} // namespace

VirtualCameraProviderSource::VirtualCameraProviderSource(pw_main_loop* loop, LoopbackDevice::Opener openLoopback)
    : mainLoop_(loop), openLoopback_(std::move(openLoopback)), coreListener_(new CoreListener)
{
}

// Tears down in dependency order: the loop sources before the clients whose tokens they point to,
// the device before the core it was built on, the core before its context. It also cleans up after
// a start that failed halfway, hence the checks.
VirtualCameraProviderSource::~VirtualCameraProviderSource()
{
    pw_loop* loop = pw_main_loop_get_loop(mainLoop_);
    for (auto& [id, client] : clients_)
        if (client.source) pw_loop_destroy_source(loop, client.source);
    clients_.clear();
    if (listenSource_) pw_loop_destroy_source(loop, listenSource_);
    // Removed only if this helper was listening, so a failed start does not delete a socket file
    // that another process serves.
    if (listener_.isOpen()) ::unlink(socketPath_.c_str());
    deviceSource_.reset();
    if (core_) {
        // The hook leaves the core's list before the core goes away, and its memory is freed last.
        spa_hook_remove(&coreListener_->hook);
        pw_core_disconnect(core_);
    }
    if (context_) pw_context_destroy(context_);
    delete coreListener_;
}

bool VirtualCameraProviderSource::start(const std::string& socketPath, std::string* error)
{
    pw_loop* loop = pw_main_loop_get_loop(mainLoop_);
    context_ = pw_context_new(loop, nullptr, 0);
    if (!context_) {
        if (error) *error = "cannot create the PipeWire context";
        return false;
    }
    core_ = pw_context_connect(context_, pw_properties_new(PW_KEY_APP_NAME, "Vantle Kestrune Camera", nullptr), 0);
    if (!core_) {
        if (error) *error = "cannot connect to PipeWire";
        return false;
    }
    pw_core_add_listener(core_, &coreListener_->hook, &coreEvents, this);

    // The device runs before the socket opens, since acceptClients uses deviceSource_ without a
    // check.
    deviceSource_ = std::make_unique<VirtualCameraDeviceSource>(loop, core_, [this] { return connections(); }, openLoopback_);
    std::string why;
    if (!deviceSource_->start(&why)) {
        if (error) *error = "Failed to add stream: " + why;
        return false;
    }

    listener_ = camera::CameraSocket::listen(socketPath, error);
    if (!listener_.isOpen()) return false;
    socketPath_ = socketPath;
    listenSource_ = pw_loop_add_io(loop, listener_.fd(), SPA_IO_IN, false, onListenReady, this);
    cameraLog("Vantle Virtual Camera serving " + socketPath);
    return true;
}

void VirtualCameraProviderSource::coreError(const std::string& message)
{
    // Without PipeWire there is no camera to serve: end, and let the service manager
    // (or the application) start a new helper.
    cameraLog("Vantle Virtual Camera lost PipeWire: " + message);
    pw_main_loop_quit(mainLoop_);
}

void VirtualCameraProviderSource::acceptClients()
{
    // One wake-up can stand for several waiting connections, so it accepts until there are none
    // left.
    for (;;) {
        camera::CameraSocket socket = listener_.accept();
        if (!socket.isOpen()) return;
        const auto peer = socket.peer();
        // Only processes of the user running the helper may connect; a refused one does not stop
        // the loop from accepting the next.
        if (peer.uid != ::getuid()) {
            cameraLog("Vantle Virtual Camera refused a connection from user " + std::to_string(peer.uid));
            continue;
        }
        // Ids only count up, so a late wake-up with an old id finds no client instead of a newer
        // one.
        const std::uint64_t id = nextClientId_++;
        Client client;
        client.connection = std::make_shared<ClientConnection>(std::move(socket), id, peer.pid);
        // The token is on the heap, so its address stays valid for the loop when `client` is moved
        // into the map below.
        client.token = std::make_unique<IoToken>(IoToken{this, id});
        pw_loop* loop = pw_main_loop_get_loop(mainLoop_);
        client.source = pw_loop_add_io(
            loop, client.connection->socket().fd(), SPA_IO_IN | SPA_IO_ERR | SPA_IO_HUP, false,
            [](void* data, int, uint32_t mask) {
                auto* token = static_cast<IoToken*>(data);
                token->self->clientReady(token->id, mask);
            },
            client.token.get());
        // Copied out because the callback must not refer to the local `client`, which is moved
        // away.
        spa_source* source = client.source;
        // Write readiness is watched only while output is waiting; an idle socket is nearly always
        // writable and would wake the loop over and over.
        client.connection->onWantsWrite = [loop, source](bool wants) {
            pw_loop_update_io(loop, source, SPA_IO_IN | SPA_IO_ERR | SPA_IO_HUP | (wants ? SPA_IO_OUT : 0));
        };
        auto connection = client.connection;
        // Registered before the device hears of it, because the properties broadcast finds its
        // receivers and process ids through connections().
        clients_.emplace(id, std::move(client));
        cameraLog("Vantle Virtual Camera client connected: process " + std::to_string(peer.pid));
        deviceSource_->clientConnected(connection);
    }
}

void VirtualCameraProviderSource::clientReady(std::uint64_t id, std::uint32_t mask)
{
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    // A shared copy keeps the connection alive through this call even if disconnect erases the map
    // entry.
    const std::shared_ptr<ClientConnection> client = it->second.connection;
    // A connection cut off while serving another client (or the clock) ends here: its
    // shut-down socket is what woke us.
    if (client->isClosed()) return disconnect(id, client->closedBecause());
    if (mask & SPA_IO_OUT) {
        if (!client->flush()) return disconnect(id, client->closedBecause());
    }
    // Input is handled before a hang-up, so messages sent just before closing are still read; the
    // end then shows up as the Closed status.
    if (mask & SPA_IO_IN) {
        // A bounded batch per wake-up keeps one busy client from starving the clock.
        for (int i = 0; i < 64; ++i) {
            auto received = client->socket().receive();
            if (received.status == camera::CameraSocket::Status::WouldBlock) break;
            if (received.status == camera::CameraSocket::Status::Closed) return disconnect(id, "closed the connection");
            if (received.status == camera::CameraSocket::Status::Malformed)
                return disconnect(id, "sent a malformed message (" + received.error + ")");
            if (received.status != camera::CameraSocket::Status::Ok) return disconnect(id, "failed: " + received.error);
            dispatch(client, received);
            if (client->isClosed()) return disconnect(id, client->closedBecause());
            // dispatch may already have disconnected this client over a malformed message; there
            // is nothing left to read for it.
            if (clients_.find(id) == clients_.end()) return;
        }
    } else if (mask & (SPA_IO_ERR | SPA_IO_HUP)) {
        return disconnect(id, "closed the connection");
    }
}

void VirtualCameraProviderSource::dispatch(const std::shared_ptr<ClientConnection>& client,
                                           camera::CameraSocket::Received& received)
{
    using camera::MessageType;
    const camera::Message& message = received.message;
    // Ends the connection, and first closes a descriptor that came with the message and has not
    // been passed on, which would otherwise leak.
    auto malformed = [&](const char* what) {
        if (received.fd >= 0) ::close(received.fd);
        received.fd = -1;
        disconnect(client->id(), std::string("sent a malformed ") + what + " message");
    };
    // Only a buffer announcement may carry a descriptor.
    if (received.fd >= 0 && message.type != MessageType::AddBuffer) return malformed("descriptor-carrying");
    switch (message.type) {
    case MessageType::AddBuffer: {
        auto description = message.as<camera::BufferDescription>();
        if (!description) return malformed("buffer");
        std::string error;
        const int fd = received.fd;
        // The descriptor is addBuffer's from here on; clearing the field keeps it from being
        // closed again through `received`.
        received.fd = -1;
        // A refused buffer does not end the connection: the client gets its id back as Rejected
        // and can go on with others.
        if (!client->addBuffer(fd, *description, &error)) {
            cameraLog("Vantle.Video.Sink: refused buffer " + std::to_string(description->bufferId) + " of process " +
                      std::to_string(client->pid()) + ": " + error);
            client->send(camera::Message::of(MessageType::ReleaseBuffer,
                                             camera::BufferRelease{description->bufferId,
                                                                   std::uint32_t(camera::ReleaseReason::Rejected)}));
        }
        return;
    }
    case MessageType::RemoveBuffer: {
        auto buffer = message.as<camera::BufferId>();
        if (!buffer) return malformed("buffer removal");
        // Frames already queued hold their own reference to the buffer, so their pixels stay valid
        // after the removal.
        client->removeBuffer(buffer->bufferId);
        return;
    }
    case MessageType::StartSink:
    case MessageType::StopSink: {
        auto command = message.as<camera::SinkCommand>();
        if (!command) return malformed("sink");
        if (message.type == MessageType::StartSink) deviceSource_->startSink(client, command->sinkStreamId);
        else deviceSource_->stopSink(*client, command->sinkStreamId);
        return;
    }
    case MessageType::Frame: {
        auto frame = message.as<camera::FrameAnnouncement>();
        if (!frame) return malformed("frame");
        deviceSource_->frame(client, *frame);
        return;
    }
    case MessageType::SetProperties:
        // The settings belong to the device, so a write by one client takes effect for all of
        // them.
        deviceSource_->setProperties(message.textPayload());
        return;
    default:
        return malformed("unknown");
    }
}

// Removes a client once; a second call for the same id finds no entry and returns. The entry is
// erased before the device is told, so the broadcast that follows neither counts this client nor
// sends to it.
void VirtualCameraProviderSource::disconnect(std::uint64_t id, const std::string& reason)
{
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    // The local keeps connection and token alive until the source is destroyed and the device has
    // dropped the client's frames.
    Client client = std::move(it->second);
    clients_.erase(it);
    client.connection->markClosed();
    if (client.source) pw_loop_destroy_source(pw_main_loop_get_loop(mainLoop_), client.source);
    cameraLog("Vantle Virtual Camera client " + std::to_string(client.connection->pid()) + " " + reason);
    deviceSource_->clientDisconnected(*client.connection);
}

std::vector<std::shared_ptr<ClientConnection>> VirtualCameraProviderSource::connections() const
{
    // A snapshot, so a caller can go through it while clients_ changes.
    std::vector<std::shared_ptr<ClientConnection>> list;
    for (const auto& [id, client] : clients_) list.push_back(client.connection);
    return list;
}

} // namespace vantle
