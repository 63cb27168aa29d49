#include "app/output/VirtualCameraSink.h"

#include "camera-extension/protocol/CameraSocket.h"
#include "platform/core/Log.h"

#include <QMetaObject>
#include <QPointer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

namespace {

// How often a missing helper is looked for again.
constexpr int kReconnectMs = 250;

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The socket given, or the helper's default one; empty, said once, when the default's
// folder cannot be trusted: no connection is then tried at all.
std::string chosenSocketPath(const QString& given)
{
    if (!given.isEmpty()) return given.toStdString();
    std::string error;
    std::string path = camera::defaultSocketPath(&error);
    if (path.empty()) logLine(QStringLiteral("Virtual camera: not looking for the camera helper: ") + text(error));
    return path;
}

} // namespace

VirtualCameraSink::VirtualCameraSink(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(chosenSocketPath(socketPath))
{
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

VirtualCameraSink::~VirtualCameraSink()
{
    stopping_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void VirtualCameraSink::start()
{
    if (thread_.joinable() || socketPath_.empty()) return;
    thread_ = std::thread([this] { run(); });
}

void VirtualCameraSink::wake()
{
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

void VirtualCameraSink::post(void (VirtualCameraSink::*signal)())
{
    QMetaObject::invokeMethod(this, [this, signal] { emit(this->*signal)(); }, Qt::QueuedConnection);
}

VirtualCameraSink::Counters VirtualCameraSink::counters() const
{
    std::lock_guard lock(mutex_);
    Counters counters = counters_;
    counters.waiting = outbox_.size();
    return counters;
}

std::optional<VirtualCameraSink::Device> VirtualCameraSink::device() const
{
    std::lock_guard lock(mutex_);
    return device_;
}

Json VirtualCameraSink::properties() const
{
    std::lock_guard lock(mutex_);
    return properties_;
}

std::vector<VirtualCameraSink::Reader> VirtualCameraSink::readers() const
{
    std::lock_guard lock(mutex_);
    return readers_;
}

void VirtualCameraSink::run()
{
    QString reported;   // the last reason given for not connecting, said once
    while (!stopping_) {
        if (!connected_) {
            QString refused;
            if (connectOnce(&refused)) {
                reported.clear();
            } else {
                const QString why = refused.isEmpty()
                                        ? QStringLiteral("no camera helper at ") + QString::fromStdString(socketPath_)
                                        : QStringLiteral("refusing the camera helper at ") +
                                              QString::fromStdString(socketPath_) + QStringLiteral(": ") + refused;
                if (why != reported) logLine(QStringLiteral("Virtual camera: ") + why);
                reported = why;
                pollfd wait{wakeFd_, POLLIN, 0};
                ::poll(&wait, 1, kReconnectMs);
                std::uint64_t drained;
                [[maybe_unused]] ssize_t n = ::read(wakeFd_, &drained, sizeof drained);
                continue;
            }
        }
        int fd;
        short events = POLLIN;
        {
            std::lock_guard lock(mutex_);
            fd = socket_ ? socket_->fd() : -1;
            if (!outbox_.empty()) events |= POLLOUT;
        }
        pollfd fds[2] = {{fd, events, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) {
            std::uint64_t drained;
            [[maybe_unused]] ssize_t n = ::read(wakeFd_, &drained, sizeof drained);
        }
        if (fds[0].revents & POLLOUT) {
            std::lock_guard lock(mutex_);
            flushLocked();
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        for (;;) {
            camera::CameraSocket::Received received;
            {
                std::lock_guard lock(mutex_);
                if (!socket_) break;
                received = socket_->receive();
            }
            if (received.fd >= 0) ::close(received.fd);   // the helper passes none
            if (received.status == camera::CameraSocket::Status::WouldBlock) break;
            if (received.status != camera::CameraSocket::Status::Ok) {
                std::string cutOff;
                {
                    std::lock_guard lock(mutex_);
                    cutOff = cutOffBecause_;
                }
                lost(!cutOff.empty() ? text(cutOff)
                     : received.status == camera::CameraSocket::Status::Malformed
                         ? QStringLiteral("malformed message from the camera helper: ") + QString::fromStdString(received.error)
                         : QStringLiteral("the camera helper went away"));
                break;
            }
            handle(received.message);
        }
    }
    std::lock_guard lock(mutex_);
    resetLocked();
}

void VirtualCameraSink::resetLocked()
{
    socket_.reset();
    for (const Outgoing& waiting : outbox_)
        if (waiting.fd >= 0) ::close(waiting.fd);
    outbox_.clear();
    cutOffBecause_.clear();
    // The helper's mappings went with it: every buffer is ours again and must be passed
    // anew to the next helper.
    registrations_.clear();
    inFlight_.clear();
    sinkStreamId_ = 0;
    sinkStartAwaited_ = false;
    reportedFullness_.reset();
}

bool VirtualCameraSink::connectOnce(QString* refused)
{
    auto socket = camera::CameraSocket::connect(socketPath_, nullptr);
    if (!socket.isOpen()) return false;
    // Whoever listens at the path gets our frames and is believed about the camera's
    // readers: only a helper of this very user is.
    if (const std::string why = socket.peer().refusalFor(::getuid()); !why.empty()) {
        *refused = text(why);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        resetLocked();
        socket_ = std::make_unique<camera::CameraSocket>(std::move(socket));
    }
    connected_ = true;
    logLine(QStringLiteral("Virtual camera: connected to the camera helper"));
    QMetaObject::invokeMethod(this, [this] { emit connectionChanged(true); }, Qt::QueuedConnection);
    return true;
}

void VirtualCameraSink::lost(const QString& why)
{
    {
        std::lock_guard lock(mutex_);
        resetLocked();
        device_.reset();
        properties_ = Json::object();
        readers_.clear();
    }
    connected_ = false;
    sinkRunning_ = false;
    activeStreams_ = 0;
    logLine(QStringLiteral("Virtual camera: ") + why);
    QMetaObject::invokeMethod(this, [this] { emit connectionChanged(false); }, Qt::QueuedConnection);
    post(&VirtualCameraSink::deviceChanged);
    post(&VirtualCameraSink::propertiesChanged);
}

void VirtualCameraSink::handle(const camera::Message& message)
{
    using camera::MessageType;
    switch (message.type) {
    case MessageType::Device: {
        auto read = VirtualCameraNotice::readDevice(message.textPayload());
        if (!read) return logLine(QStringLiteral("Virtual camera: unreadable device description"));
        const Device& device = *read;
        std::lock_guard lock(mutex_);
        device_ = device;
        // The sink is the second of exactly two streams. Streams replaced by the helper
        // (a frame-rate change) mean a new sink: start that one, frames for the old one
        // are no longer consumed.
        const std::uint32_t sink = device.streams.size() == 2 ? device.streams[1].id : 0;
        if (sink != sinkStreamId_) {
            sinkStreamId_ = sink;
            sinkRunning_ = false;
            if (sink) {
                sinkStartAwaited_ = sendLocked(camera::Message::of(MessageType::StartSink, camera::SinkCommand{sink, 0}));
                if (!sinkStartAwaited_) logLine(QString::fromLatin1(kSinkStartFailed));
            }
        }
        post(&VirtualCameraSink::deviceChanged);
        return;
    }
    case MessageType::Properties: {
        auto notice = VirtualCameraNotice::readProperties(message.textPayload());
        if (!notice) return logLine(QStringLiteral("Virtual camera: unreadable property notice"));
        if (notice->activeStreams) activeStreams_ = *notice->activeStreams;
        {
            std::lock_guard lock(mutex_);
            properties_ = std::move(notice->values);
            readers_ = std::move(notice->readers);
        }
        post(&VirtualCameraSink::propertiesChanged);
        return;
    }
    case MessageType::ReleaseBuffer: {
        auto release = message.as<camera::BufferRelease>();
        if (!release) return;
        PixelBufferRef frame;   // dropped outside the lock: it may go back to its pool
        std::lock_guard lock(mutex_);
        auto it = inFlight_.find(release->bufferId);
        if (it == inFlight_.end()) return;
        frame = std::move(it->second);
        inFlight_.erase(it);
        switch (camera::ReleaseReason(release->reason)) {
        case camera::ReleaseReason::Published: ++counters_.published; break;
        case camera::ReleaseReason::Rejected: ++counters_.rejected; break;
        default: ++counters_.notConsumed; break;
        }
        return;
    }
    case MessageType::SinkState: {
        auto state = message.as<camera::SinkCommand>();
        if (!state) return;
        std::lock_guard lock(mutex_);
        if (state->sinkStreamId != sinkStreamId_) return;
        sinkRunning_ = state->started != 0;
        // The answer to our start: a helper that could not start the sink leaves the
        // program's picture with nowhere to go until it describes a new one.
        if (sinkStartAwaited_ && !sinkRunning_) logLine(QString::fromLatin1(kSinkStartFailed));
        sinkStartAwaited_ = false;
        return;
    }
    default:
        return;   // a newer helper's message we do not know: harmless
    }
}

bool VirtualCameraSink::sendLocked(const camera::Message& message, int fd)
{
    if (!socket_ || !cutOffBecause_.empty()) return false;
    if (outbox_.empty()) {
        const auto status = socket_->send(message, fd);
        if (status == camera::CameraSocket::Status::Ok) return true;
        // A broken socket is noticed by the connection's thread, which then reconnects.
        if (status != camera::CameraSocket::Status::WouldBlock) return false;
    }
    if (outbox_.size() >= kMaxOutbox) {
        // Dropping a control message would lose a start or a buffer for good; a helper
        // that reads nothing is let go instead, and the next connection starts afresh.
        cutOffBecause_ = "the camera helper stopped reading: cut off with " + std::to_string(outbox_.size()) +
                         " messages waiting";
        ::shutdown(socket_->fd(), SHUT_RDWR);
        return false;
    }
    // The descriptor is passed when the message goes; the buffer may be gone by then.
    const int copy = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd >= 0 && copy < 0) return false;
    outbox_.push_back({message, copy});
    wake();   // the connection's thread waits for the socket to drain
    return true;
}

void VirtualCameraSink::flushLocked()
{
    while (socket_ && !outbox_.empty()) {
        const Outgoing& front = outbox_.front();
        if (socket_->send(front.message, front.fd) != camera::CameraSocket::Status::Ok) return;
        if (front.fd >= 0) ::close(front.fd);
        outbox_.pop_front();
    }
}

std::optional<std::uint32_t> VirtualCameraSink::registerLocked(const PixelBufferRef& frame)
{
    struct stat info{};
    if (::fstat(frame->sharedMemoryFd(), &info) != 0) return std::nullopt;
    const std::uint64_t memory = std::uint64_t(info.st_ino);
    auto forget = [this](std::map<const PixelBuffer*, Registration>::iterator it) {
        sendLocked(camera::Message::of(camera::MessageType::RemoveBuffer, camera::BufferId{it->second.id}));
        return registrations_.erase(it);
    };
    if (auto it = registrations_.find(frame.get()); it != registrations_.end()) {
        if (it->second.memory == memory) return it->second.id;
        forget(it);   // a freed buffer's address reused by another buffer
    }
    // Buffers that were freed for good (a pool replaced) are never announced as gone:
    // keep the table short by forgetting the ones not with the helper, oldest first. A
    // forgotten buffer that is still in use is simply shared again.
    while (registrations_.size() >= kMaxRegistrations) {
        auto oldest = registrations_.end();
        for (auto it = registrations_.begin(); it != registrations_.end(); ++it)
            if (!inFlight_.count(it->second.id) && (oldest == registrations_.end() || it->second.id < oldest->second.id))
                oldest = it;
        if (oldest == registrations_.end()) break;
        forget(oldest);
    }
    const camera::BufferDescription description{nextBufferId_, camera::kFormatBGRA, frame->width(), frame->height(),
                                                frame->bytesPerRow(0), 0, std::uint64_t(frame->dataSize())};
    if (!sendLocked(camera::Message::of(camera::MessageType::AddBuffer, description), frame->sharedMemoryFd()))
        return std::nullopt;
    registrations_[frame.get()] = {memory, nextBufferId_};
    return nextBufferId_++;
}

PixelBufferRef VirtualCameraSink::acquireBuffer()
{
    std::lock_guard lock(poolMutex_);
    const PixelGeometry geometry{PixelFormat::BGRA, kWidth, kHeight};
    if (!pool_ || pool_->geometry() != geometry)
        pool_ = std::make_shared<PixelBufferPool>(geometry, 0, kQueueSize + 1, PixelBuffer::Storage::SharedMemory);
    return pool_->acquire();
}

void VirtualCameraSink::reportFullnessLocked()
{
    // The helper holds every buffer of its queue: said once each time it fills up (and
    // again only if it fills further), not once a frame.
    const double fullness = double(inFlight_.size()) / kQueueSize;
    if (fullness < 1.0) {
        reportedFullness_.reset();
        return;
    }
    if (reportedFullness_ && *reportedFullness_ >= fullness) return;
    reportedFullness_ = fullness;
    logLine(QStringLiteral("Queue fullness ") + QString::number(fullness, 'f', 2));
}

VirtualCameraSink::EnqueueResult VirtualCameraSink::dropped(EnqueueResult result, const char* why)
{
    std::lock_guard lock(mutex_);
    ++counters_.dropped;
    // One line per kind of trouble, not one per frame.
    if (lastDrop_ != result) logLine(QStringLiteral("Virtual camera: dropping frames: ") + QString::fromUtf8(why));
    lastDrop_ = result;
    return result;
}

VirtualCameraSink::EnqueueResult VirtualCameraSink::enqueue(const PixelBufferRef& frame)
{
    if (!frame) return EnqueueResult::Failed;
    if (frame->format() != PixelFormat::BGRA) return dropped(EnqueueResult::Unsupported, "not a BGRA frame");
    if (!connected_ || !sinkRunning_) return dropped(EnqueueResult::NotConnected, "the camera helper's sink is not running");

    PixelBufferRef shared = frame;
    if (frame->storage() != PixelBuffer::Storage::SharedMemory || frame->sharedMemoryFd() < 0) {
        // Not one of ours: the one copy goes into shared memory. A frame of another
        // size gets a pool of its own size, never a buffer too small for it.
        {
            std::lock_guard lock(poolMutex_);
            if (!pool_ || pool_->geometry() != frame->geometry())
                pool_ = std::make_shared<PixelBufferPool>(frame->geometry(), 0, kQueueSize + 1, PixelBuffer::Storage::SharedMemory);
            shared = pool_->acquire();
        }
        if (!shared) return dropped(EnqueueResult::NoFreeBuffer, "the camera's queue is full");
        shared->copyFrom(*frame);
    }

    std::lock_guard lock(mutex_);
    if (!socket_) return EnqueueResult::NotConnected;
    reportFullnessLocked();
    if (int(inFlight_.size()) >= kQueueSize + 1) {
        ++counters_.dropped;
        return EnqueueResult::NoFreeBuffer;
    }
    const auto id = registerLocked(shared);
    if (!id) {
        ++counters_.dropped;
        return EnqueueResult::WouldBlock;
    }
    if (inFlight_.count(*id)) {
        ++counters_.dropped;
        return EnqueueResult::Busy;
    }
    const MediaTime pts = frame->presentationTime();
    const camera::FrameAnnouncement announcement{sinkStreamId_, *id, camera::kFormatBGRA, shared->width(), shared->height(),
                                                 shared->bytesPerRow(0), pts.value, pts.timescale, 0};
    // A frame never overtakes a control message (its buffer's may be among them).
    const auto status = outbox_.empty() ? socket_->send(camera::Message::of(camera::MessageType::Frame, announcement))
                                        : camera::CameraSocket::Status::WouldBlock;
    if (status != camera::CameraSocket::Status::Ok) {
        ++counters_.dropped;
        if (lastDrop_ != EnqueueResult::WouldBlock)
            logLine(QStringLiteral("Virtual camera: dropping frames: the camera helper is not reading"));
        lastDrop_ = EnqueueResult::WouldBlock;
        return status == camera::CameraSocket::Status::WouldBlock ? EnqueueResult::WouldBlock : EnqueueResult::Failed;
    }
    inFlight_[*id] = shared;
    ++counters_.sent;
    lastDrop_.reset();
    return EnqueueResult::Sent;
}

bool VirtualCameraSink::setProperties(const Json& values)
{
    std::lock_guard lock(mutex_);
    return sendLocked(camera::Message::text(camera::MessageType::SetProperties, values.dump()));
}

} // namespace vantle
