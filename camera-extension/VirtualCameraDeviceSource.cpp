/*
 * Moves the application's frames from the sink queue to the camera's readers and tells the clients
 * about device and properties. A frame enters through frame(), waits in the sink, and becomes
 * pendingFrame_ in consumeSinkFrame. From there the node's graph cycle fetches it with
 * provideFrame and finishes it in frameDone, or publishPendingToLoopback writes it out directly.
 * Only one frame is pending at a time, and it must be released or dropped before the next is
 * taken. A change of frame rate rebuilds both stream ids, after which a client has to start the
 * new sink.
 */
#include "camera-extension/VirtualCameraDeviceSource.h"

#include "camera-extension/CameraLog.h"
#include "camera-extension/ClientConnection.h"
#include "camera-extension/PropertyWrite.h"
#include "camera-extension/TimeStampOverlay.h"

#include <nlohmann/json.hpp>
#include <pipewire/pipewire.h>

#include <random>

namespace vantle {

namespace {

// Ids start at 1, so 0, the initial value of sourceStreamId_, is never handed out.
std::uint32_t newStreamId()
{
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> ids(1, 0x7FFFFFFF);
    return ids(random);
}

void onSinkTimer(void* data, std::uint64_t)
{
    static_cast<VirtualCameraDeviceSource*>(data)->consumeSinkFrame();
}

void onLoopbackEvent(void* data, int, std::uint32_t mask)
{
    static_cast<VirtualCameraDeviceSource*>(data)->loopbackEvent(mask);
}

} // namespace

VirtualCameraDeviceSource::VirtualCameraDeviceSource(pw_loop* loop, pw_core* core, ClientList clients,
                                                     LoopbackDevice::Opener openLoopback)
    : loop_(loop), core_(core), clients_(std::move(clients)), openLoopback_(std::move(openLoopback))
{
    // The timer is only created here; it does not tick until startSink arms it.
    sinkTimer_ = pw_loop_add_timer(loop_, onSinkTimer, this);
}

LoopbackDevice::Opener VirtualCameraDeviceSource::defaultLoopback()
{
    return [](int width, int height) { return LoopbackDevice::openFirst(width, height); };
}

VirtualCameraDeviceSource::~VirtualCameraDeviceSource()
{
    // The loop sources carry `this` as their data, so they go before anything their callbacks use.
    // The loopback's descriptor also outlives its watch, because loopback_ is destroyed only after
    // this body.
    if (sinkTimer_) pw_loop_destroy_source(loop_, sinkTimer_);
    if (loopbackEvents_) pw_loop_destroy_source(loop_, loopbackEvents_);
    consumers_.reset();
    streamSource_.reset();
}

bool VirtualCameraDeviceSource::start(std::string* error)
{
    // Created before the stream connects, because onNodeId dereferences consumers_ without a
    // check.
    consumers_ = std::make_unique<NodeConsumers>(core_, [this] { consumersChanged(); });
    streamSource_ = std::make_unique<VirtualCameraStreamSource>(
        core_, fps_, [this](std::uint64_t) { return provideFrame(); },
        [this](std::uint8_t* pixels, int bytesPerRow, std::uint64_t stamp) { frameDone(pixels, bytesPerRow, stamp); });
    streamSource_->onNodeId = [this](std::uint32_t id) { consumers_->setNode(id); };
    if (!streamSource_->connect(error)) return false;
    // The loopback device is optional: if none opens, start still succeeds with the node alone.
    if (openLoopback_) loopback_ = openLoopback_(VirtualCameraStreamSource::kWidth, VirtualCameraStreamSource::kHeight);
    if (loopback_ && loopback_->announcesReaders()) {
        loopbackEvents_ = pw_loop_add_io(loop_, loopback_->eventDescriptor(), loopback_->eventMask(), false, onLoopbackEvent, this);
        // A mask of 0 has no error bits, so this goes straight to readEvents.
        loopbackEvent(0);   // the count the driver sent on subscribing
    }
    addStreams();
    return true;
}

void VirtualCameraDeviceSource::addStreams()
{
    // The source is always the first stream and the sink the second: the application
    // takes the second of exactly two as the sink.
    sourceStreamId_ = newStreamId();
    std::uint32_t sinkId;
    do sinkId = newStreamId();
    while (sinkId == sourceStreamId_);
    streamSink_ = std::make_unique<StreamSink>(sinkId);
}

void VirtualCameraDeviceSource::restartStreams()
{
    // Stopping the source as a stop would publishes the properties; the readers
    // themselves stay linked, since the node is only renegotiated.
    notifyCustomProperties();
    // Forcing the counter to 1 makes the single stop below final. With three starts outstanding, a
    // plain stop would only go from 3 to 2 and leave the clock running for a sink that is about to
    // be replaced.
    if (streamingSinkCounter_ > 0) {
        streamingSinkCounter_ = 1;
        stopStreamingSink();
    }
    // The pending frame was taken before the queued ones, so it is handed back first. All this
    // happens while the old sink still exists, since resetting it would drop its queue without
    // telling the clients.
    releasePending(camera::ReleaseReason::NotConsumed);
    if (streamSink_)
        for (const auto& frame : streamSink_->drain()) release(frame, camera::ReleaseReason::NotConsumed);
    streamSink_.reset();
    if (streamSource_) streamSource_->setFrameRate(fps_);
    addStreams();
    // Sent after addStreams so that the message carries the new ids. Frames still announced for
    // the old sink id come back as NotConsumed.
    broadcast(deviceMessage());
}

void VirtualCameraDeviceSource::clientConnected(const std::shared_ptr<ClientConnection>& client)
{
    // The device goes to the new client alone; the properties that follow are broadcast, since the
    // list of process ids changes for the others as well.
    client->send(deviceMessage());
    notifyCustomProperties();
}

void VirtualCameraDeviceSource::clientDisconnected(ClientConnection& client)
{
    // Its buffers go with it; nothing of it may stay queued or be written to.
    if (pendingFrame_) {
        auto owner = pendingFrame_->client.lock();
        // The pending frame is dropped without a release message, as its receiver is gone. A frame
        // of another live client stays pending.
        if (!owner || owner.get() == &client) pendingFrame_.reset();
    }
    if (streamSink_) streamSink_->drain(&client);
    notifyCustomProperties();
}

// Starts are counted across clients, and each start of the current sink needs its own stop. An
// outdated id changes nothing and is answered with state 0, which tells the client that its start
// had no effect.
void VirtualCameraDeviceSource::startSink(const std::shared_ptr<ClientConnection>& client, std::uint32_t sinkStreamId)
{
    const bool current = streamSink_ && streamSink_->streamId() == sinkStreamId;
    if (current) {
        ++streamingSinkCounter_;
        // A second start must not leave the first clock running beside the new one.
        armSinkTimer();
    }
    client->send(camera::Message::of(camera::MessageType::SinkState, camera::SinkCommand{sinkStreamId, current ? 1u : 0u}));
}

void VirtualCameraDeviceSource::stopSink(ClientConnection&, std::uint32_t sinkStreamId)
{
    if (streamSink_ && streamSink_->streamId() == sinkStreamId) stopStreamingSink();
}

// Takes back one start. From 2 the counter drops to 1 and the clock runs on; from 1 it drops to 0
// and the clock is disarmed. At 0 it stays 0, as the unsigned counter would otherwise wrap.
void VirtualCameraDeviceSource::stopStreamingSink()
{
    if (streamingSinkCounter_ < 2) {
        streamingSinkCounter_ = 0;
        if (sinkTimerArmed_) {
            // A zero expiry disarms the timer but keeps the source for the next start.
            timespec zero{};
            pw_loop_update_timer(loop_, sinkTimer_, &zero, &zero, false);
            sinkTimerArmed_ = false;
        }
    } else {
        --streamingSinkCounter_;
    }
}

void VirtualCameraDeviceSource::armSinkTimer()
{
    // One nanosecond rather than zero, because zero would disarm the timer.
    timespec first{0, 1};   // now
    // Whole nanoseconds, rounded down: 30 frames per second give 33333333.
    timespec interval{0, long(1000000000L / fps_)};
    pw_loop_update_timer(loop_, sinkTimer_, &first, &interval, false);
    sinkTimerArmed_ = true;
}

// Checks run from the buffer to the sink, and each refusal sends the buffer straight back with its
// reason. Only a queued frame keeps its buffer, until it is published, found late or drained.
void VirtualCameraDeviceSource::frame(const std::shared_ptr<ClientConnection>& client, const camera::FrameAnnouncement& f)
{
    const StreamSink::QueuedFrame queued{client, f, client->buffer(f.bufferId)};
    std::string why;
    if (!queued.buffer) {
        cameraLog("Vantle.Video.Sink: rejected a frame from process " + std::to_string(client->pid()) +
                  ": unknown buffer " + std::to_string(f.bufferId));
        return release(queued, camera::ReleaseReason::Rejected);
    }
    if (!queued.buffer->matches(f, &why)) {
        cameraLog("Vantle.Video.Sink: rejected a frame from process " + std::to_string(client->pid()) + ": " + why);
        return release(queued, camera::ReleaseReason::Rejected);
    }
    // Frames for a sink that was replaced, or one not started, are not consumed.
    if (!streamSink_ || streamSink_->streamId() != f.sinkStreamId || streamingSinkCounter_ == 0)
        return release(queued, camera::ReleaseReason::NotConsumed);
    // enqueue works on its own copy, so `queued` can still be released when the sink rejects it or
    // is full.
    switch (streamSink_->enqueue(queued, &why)) {
    case StreamSink::Accepted::Queued:
        // Published at once when nothing is on its way to the readers; the sink's clock
        // only takes up frames that came while one was.
        if (!pendingFrame_) consumeSinkFrame();
        return;
    case StreamSink::Accepted::Rejected:
        cameraLog("Vantle.Video.Sink: rejected a frame from process " + std::to_string(client->pid()) + ": " + why);
        return release(queued, camera::ReleaseReason::Rejected);
    case StreamSink::Accepted::Full:
        return release(queued, camera::ReleaseReason::NotConsumed);
    }
}

// Runs on each clock tick and also directly from frame() when nothing is pending. It makes sure
// there is a pending frame if one is queued, then picks the way out for it.
void VirtualCameraDeviceSource::consumeSinkFrame()
{
    // Nobody reads the camera: the frames stay queued, and the application's own queue
    // fills up.
    const bool toNode = streamingSourceCounter_ > 0;
    const bool toLoopback = loopback_ && loopback_->wantsFrames();
    if ((!toNode && !toLoopback) || !streamSink_ || !streamSource_) return;
    // A frame still pending from an earlier tick is offered again, not replaced; taking another
    // would overwrite it and its buffer would never be released.
    if (!pendingFrame_) {
        std::vector<StreamSink::QueuedFrame> late;
        pendingFrame_ = streamSink_->takeOldest(&late);
        for (const auto& frame : late) release(frame, camera::ReleaseReason::NotConsumed);
    }
    // If node readers exist but the stream is not streaming, a loopback device that wants frames
    // gets this one now. If it wants none, the node is triggered anyway and the frame stays
    // pending until frameDone.
    if (!pendingFrame_) return;
    // The node's readers get it in the next graph cycle, the loopback device with them;
    // without a node reader to wait for, the loopback device gets it now.
    if (toNode && (streamSource_->isStreaming() || !toLoopback)) streamSource_->trigger();
    else publishPendingToLoopback();
}

void VirtualCameraDeviceSource::loopbackEvent(std::uint32_t mask)
{
    if (!loopback_) return;
    if (mask & (SPA_IO_ERR | SPA_IO_HUP)) {
        cameraLog("Vantle Virtual Camera: " + loopback_->path() + " stopped announcing its readers");
        // The watch has to go, since a hang-up is reported for as long as the descriptor is
        // watched and would keep waking the loop. The device itself stays and can still be fed if
        // it wants frames. Clearing the pointer keeps the destructor from destroying the source
        // twice.
        pw_loop_destroy_source(loop_, loopbackEvents_);
        loopbackEvents_ = nullptr;
        return;
    }
    // A reader that starts is fed from the sink clock's next tick; one that stops leaves
    // the frames queued for the node's readers, or for nobody.
    loopback_->readEvents();
}

// Returns whether the frame was passed to writeFrame, which callers use to choose between
// Published and NotConsumed.
bool VirtualCameraDeviceSource::feedLoopback(const std::uint8_t* bgra, int bytesPerRow)
{
    if (!loopback_ || !loopback_->wantsFrames()) return false;
    loopback_->writeFrame(bgra, bytesPerRow);
    return true;
}

// Ends the pending frame in either case: written from the application's own buffer if the loopback
// device wants it, otherwise handed back unread.
void VirtualCameraDeviceSource::publishPendingToLoopback()
{
    if (!pendingFrame_) return;
    const bool fed = pendingFrame_->buffer && feedLoopback(pendingFrame_->buffer->data(), pendingFrame_->frame.bytesPerRow);
    releasePending(fed ? camera::ReleaseReason::Published : camera::ReleaseReason::NotConsumed);
}

// Lends the application's pixels without copying them here, so pendingFrame_ has to stay in place
// until frameDone. With no frame or no node reader it returns an empty Frame.
VirtualCameraStreamSource::Frame VirtualCameraDeviceSource::provideFrame()
{
    if (!pendingFrame_ || !pendingFrame_->buffer || streamingSourceCounter_ == 0) return {};
    return {pendingFrame_->buffer->data(), pendingFrame_->frame.bytesPerRow};
}

void VirtualCameraDeviceSource::frameDone(std::uint8_t* pixels, int bytesPerRow, std::uint64_t stampNs)
{
    // No reader buffer was free: the loopback device may still take the frame.
    if (!pixels) return publishPendingToLoopback();
    // Drawn before the loopback device is fed, so its readers see the stamp too. A frame that goes
    // through publishPendingToLoopback carries none.
    if (debugging_)
        TimeStampOverlay::draw(pixels, bytesPerRow, VirtualCameraStreamSource::kWidth, VirtualCameraStreamSource::kHeight, 200,
                               10, stampNs);
    feedLoopback(pixels, bytesPerRow);
    releasePending(camera::ReleaseReason::Published);
}

void VirtualCameraDeviceSource::releasePending(camera::ReleaseReason reason)
{
    if (!pendingFrame_) return;
    const StreamSink::QueuedFrame frame = std::move(*pendingFrame_);
    // Emptied before the message is sent, so the same frame cannot be released a second time.
    pendingFrame_.reset();
    release(frame, reason);
}

void VirtualCameraDeviceSource::release(const StreamSink::QueuedFrame& frame, camera::ReleaseReason reason)
{
    // If the client is gone there is nobody to return the buffer to, and the frame is simply
    // forgotten.
    if (auto client = frame.client.lock())
        client->send(camera::Message::of(camera::MessageType::ReleaseBuffer,
                                         camera::BufferRelease{frame.frame.bufferId, std::uint32_t(reason)}));
}

void VirtualCameraDeviceSource::setProperties(std::string_view text)
{
    const PropertyWrite written = PropertyWrite::read(text);
    if (written.debugging) debugging_ = *written.debugging;
    if (!written.refusedFps.empty()) cameraLog("Vantle Virtual Camera ignoring frame rate " + written.refusedFps);
    if (written.fps && *written.fps != fps_) {
        // Set before the restart, which passes fps_ to the source and announces it to the clients.
        // Writing the current rate again does not restart anything.
        fps_ = *written.fps;
        cameraLog("Vantle Frame duration changed, restarting streams");
        restartStreams();
    }
}

void VirtualCameraDeviceSource::consumersChanged()
{
    // The node's serial (what readers may name it by) arrives with the registry.
    if (consumers_ && consumers_->nodeSerial() != announcedSerial_) {
        announcedSerial_ = consumers_->nodeSerial();
        broadcast(deviceMessage());
    }
    auto readers = consumers_ ? consumers_->consumers() : std::vector<NodeConsumers::Consumer>{};
    // The sizes are compared first because std::equal reads as many elements from readers_ as
    // `readers` has. The order counts too: the same readers listed differently are taken as a
    // change.
    const bool same = readers.size() == readers_.size() &&
                      std::equal(readers.begin(), readers.end(), readers_.begin(), [](const auto& a, const auto& b) {
                          return a.nodeId == b.nodeId && a.pid == b.pid && a.name == b.name;
                      });
    if (same) return;
    const bool hadReaders = streamingSourceCounter_ > 0;
    readers_ = std::move(readers);
    streamingSourceCounter_ = std::uint32_t(readers_.size());
    // The last node reader left while a frame may have been waiting for the graph cycle.
    // provideFrame now returns nothing, so the frame goes to the loopback device or back to its
    // client here.
    if (hadReaders && streamingSourceCounter_ == 0) publishPendingToLoopback();
    notifyCustomProperties();
}

void VirtualCameraDeviceSource::notifyCustomProperties()
{
    // The set counts a process once, however many connections or readers it has. Clients with pids
    // 100 and 100 and readers with pids 100, 200 and 0 give {100, 200}: clientCountCache_ is 2
    // while streamingSourceCounter_ is 3.
    clientProcessIdsCache_.clear();
    for (const auto& client : clients_())
        if (!client->isClosed()) clientProcessIdsCache_.insert(client->pid());
    for (const auto& reader : readers_)
        if (reader.pid) clientProcessIdsCache_.insert(reader.pid);
    clientCountCache_ = std::int64_t(clientProcessIdsCache_.size());
    broadcast(propertiesMessage());
}

// Reads the cached ids and count, so notifyCustomProperties has to refresh them first.
camera::Message VirtualCameraDeviceSource::propertiesMessage() const
{
    nlohmann::ordered_json properties;
    properties[std::string(camera::kPids)] =
        camera::encodeProcessIds({clientProcessIdsCache_.begin(), clientProcessIdsCache_.end()});
    properties[std::string(camera::kClco)] = clientCountCache_;
    properties[std::string(camera::kStco)] = streamingSourceCounter_;
    properties[std::string(camera::kFpsi)] = fps_;
    properties[std::string(camera::kDbng)] = debugging_;
    auto readers = nlohmann::ordered_json::array();
    for (const auto& reader : readers_) readers.push_back({{"pid", reader.pid}, {"name", reader.name}, {"node", reader.nodeId}});
    properties["readers"] = readers;
    return camera::Message::text(camera::MessageType::Properties, properties.dump());
}

camera::Message VirtualCameraDeviceSource::deviceMessage() const
{
    nlohmann::ordered_json device;
    device["name"] = name();
    device["model"] = model();
    device["manufacturer"] = "Oskavel Ltd.";
    device["deviceID"] = deviceID();
    // Id and serial are 0 while the objects behind them do not exist; consumersChanged sends this
    // message again when the serial changes.
    device["node"] = {{"name", VirtualCameraStreamSource::nodeName()},
                      {"id", streamSource_ ? streamSource_->nodeId() : 0},
                      {"serial", consumers_ ? consumers_->nodeSerial() : 0}};
    device["streams"] = nlohmann::ordered_json::array();
    device["streams"].push_back({{"id", sourceStreamId_}, {"name", VirtualCameraStreamSource::name()}, {"direction", "source"}});
    if (streamSink_)
        device["streams"].push_back({{"id", streamSink_->streamId()}, {"name", StreamSink::name()}, {"direction", "sink"}});
    device["format"] = {{"pixelFormat", "BGRA"}, {"width", 1920}, {"height", 1080}, {"frameDuration", {{"value", 1}, {"timescale", fps_}}}};
    return camera::Message::text(camera::MessageType::Device, device.dump());
}

void VirtualCameraDeviceSource::broadcast(const camera::Message& message)
{
    // The list holds its own shared pointers, so the connections stay alive for the whole loop.
    for (const auto& client : clients_()) client->send(message);
}

} // namespace vantle
