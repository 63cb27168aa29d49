#include "app/link/VeskoNetworkCamera.h"

#include "app/link/ClockMessage.h"
#include "app/link/H265ParameterSet.h"
#include "app/link/VeskoCameraDelegate.h"
#include "app/link/VideoDecoderDelegate.h"
#include "app/link/VideoEncoderDelegate.h"
#include "app/link/VideoStreamDecoder.h"
#include "app/link/VideoStreamEncoder.h"
#include "app/link/VideoProtocol.h"
#include "app/link/VideoStreamMessage.h"
#include "app/link/VideoCodecType.h"
#include "platform/net/NetworkConnection.h"
#include "platform/capture/ScreenSample.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <utility>

namespace vantle {

namespace {

using Type = VideoMessageType;

QString caseName(Type type)
{
    switch (type) {
    case Type::invalid: return QStringLiteral("invalid");
    case Type::videoFrame: return QStringLiteral("videoFrame");
    case Type::hevcParameterSet: return QStringLiteral("hevcParameterSet");
    case Type::requestVideoStream: return QStringLiteral("requestVideoStream");
    case Type::cancelVideoStream: return QStringLiteral("cancelVideoStream");
    case Type::cameraAvailable: return QStringLiteral("cameraAvailable");
    case Type::handshake: return QStringLiteral("handshake");
    case Type::clock: return QStringLiteral("clock");
    case Type::control: return QStringLiteral("control");
    case Type::tarquelleAvailable: return QStringLiteral("tarquelleAvailable");
    case Type::streamDeckAvailable: return QStringLiteral("streamDeckAvailable");
    case Type::streamSettings: return QStringLiteral("streamSettings");
    }
    return QStringLiteral("invalid");
}

QString byteCount(const QByteArray& bytes) { return QStringLiteral("%1 bytes").arg(bytes.size()); }

} // namespace

// The camera's codecs and what they report. The codecs hold it weakly and call it from
// their own queues; the camera detaches itself before it goes, so a report in flight then
// finds nobody.
struct VeskoNetworkCamera::Codec final : VideoDecoderDelegate, VideoEncoderDelegate {
    explicit Codec(VeskoNetworkCamera* owner) : camera(owner) {}

    // Runs `work` with the camera while it is there.
    template <typename Work>
    void withCamera(Work&& work)
    {
        std::lock_guard lock(cameraMutex);
        if (camera) work(*camera);
    }
    void detach()
    {
        std::lock_guard lock(cameraMutex);
        camera = nullptr;
    }

    bool wantsSampleBuffers() const override { return true; }
    void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder&, const PixelBufferRef& image, MediaTime) override
    {
        withCamera([&](VeskoNetworkCamera& c) { c.nextPixelBuffer_.store(image); });
    }
    void videoDecoderDidDecodeSampleBuffer(VideoStreamDecoder&, const PixelBufferRef& sample) override
    {
        withCamera([&](VeskoNetworkCamera& c) { c.publishDecodedFrame(sample, sample->presentationTime()); });
    }
    void videoDecoderDidFailWithStatus(VideoStreamDecoder&, OSStatus) override {}

    void videoEncoderDidEncodeFrame(VideoStreamEncoder& from, const QByteArray& frame) override
    {
        withCamera([&](VeskoNetworkCamera& c) { c.sendVideoFrame(frame, videoCodecFor(from.codecType())); });
    }
    void videoEncoderDidExtractParameterSets(VideoStreamEncoder&, const QList<QByteArray>& sets) override
    {
        withCamera([&](VeskoNetworkCamera& c) { c.sendParameterSets(sets); });
    }
    void videoEncoderDidFailWithStatus(VideoStreamEncoder& failed, OSStatus status) override
    {
        // A lost session is no use any more: the feed stalls until it is stopped and started.
        if (status != VideoStatus::invalidSession) return;
        std::shared_ptr<VideoStreamEncoder> dropped;
        std::lock_guard lock(codecMutex);
        if (encoder.get() == &failed) dropped = std::move(encoder);
    }
    void log(const QString& text, LogColor color) override { logColored(color, text); }

    std::mutex cameraMutex;
    VeskoNetworkCamera* camera;

    // Guards the two codecs; neither is released while it is held (releasing may wait).
    std::mutex codecMutex;
    std::shared_ptr<VideoStreamDecoder> decoder;
    std::shared_ptr<VideoStreamEncoder> encoder;
};

VeskoNetworkCamera::VeskoNetworkCamera(std::unique_ptr<NetworkConnection> connection, VeskoCameraDelegate* delegate,
                                       QObject* parent)
    : ObservableObject(parent),
      delegate_(delegate),
      thread_(new QThread),
      connection_(connection.release()),
      codec_(std::make_shared<Codec>(this)),
      controls_([this](const QByteArray& body) { sendControlMessage(body); })
{
    thread_->setObjectName(QStringLiteral("Vesko Connection Queue"));
    connection_->setParent(nullptr);
    connection_->moveToThread(thread_);
    // Handlers run on the connection's thread, in stream order.
    connect(connection_, &NetworkConnection::errorOccurred, connection_, [this](const QString& error) { lastError_ = error; });
    connect(connection_, &NetworkConnection::stateChanged, connection_,
            [this](NetworkConnection::State state) { connectionStateChanged(int(state)); });
    connect(connection_, &NetworkConnection::messageReceived, connection_, [this](const FramedMessage& message) {
        handleMessage(VideoProtocol::kind(message), message.body);
    });
    thread_->start();
    // The peer is known once the connection has adopted its socket, on its own thread.
    QMetaObject::invokeMethod(
        connection_,
        [this] {
            connection_->start();
            endpoint_ = connection_->endpointText();
            peerAddress_ = connection_->peerAddress();
            // A peer that connects and says nothing holds a thread and a connection
            // slot: it has a few seconds to name itself. The timer goes with the connection.
            auto* greeting = new QTimer(connection_);
            greeting->setSingleShot(true);
            connect(greeting, &QTimer::timeout, connection_, [this] {
                if (!greeted_) close(QStringLiteral("no camera name within %1 s").arg(kGreetingDeadline.count()));
            });
            greeting->start(kGreetingDeadline);
        },
        Qt::BlockingQueuedConnection);
    presentationIdentifier_ = endpoint_ + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

VeskoNetworkCamera::~VeskoNetworkCamera()
{
    // The codecs first: an encoder callback in flight finishes its send before the
    // connection goes, and none starts after.
    codec_->detach();
    // Closing on the connection thread, then joining it: no handler runs after this.
    QMetaObject::invokeMethod(
        connection_,
        [this] {
            ended_ = true;   // our own close is not the device leaving
            connection_->cancel();
            delete connection_;
        },
        Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    std::shared_ptr<VideoStreamDecoder> decoder;
    std::shared_ptr<VideoStreamEncoder> encoder;
    {
        std::lock_guard lock(codec_->codecMutex);
        decoder = std::move(codec_->decoder);
        encoder = std::move(codec_->encoder);
    }
}

void VeskoNetworkCamera::connectionStateChanged(int raw)
{
    switch (NetworkConnection::State(raw)) {
    case NetworkConnection::State::setup:
        log(QStringLiteral("Setup Vesko connection"), SystemColor::blue);
        return;
    case NetworkConnection::State::preparing:
        log(QStringLiteral("Preparing Vesko connection"), SystemColor::blue);
        return;
    case NetworkConnection::State::ready:
        log(QStringLiteral("Vesko connection ready"), SystemColor::green);
        send(Type::handshake, QByteArrayLiteral("TQS"));
        return;
    case NetworkConnection::State::failed:
    case NetworkConnection::State::cancelled:
        break;
    }
    if (ended_) return;
    ended_ = true;
    log(lastError_.isEmpty() ? QStringLiteral("Vesko connection failed")
                             : QStringLiteral("Vesko connection failed -- ") + lastError_,
        SystemColor::red);
    std::shared_ptr<VideoStreamDecoder> decoder;
    {
        std::lock_guard lock(codec_->codecMutex);
        decoder = std::move(codec_->decoder);
    }
    decoder.reset();
    std::lock_guard lock(delegateMutex_);
    if (delegate_) delegate_->cameraDidDisconnect(*this);
}

void VeskoNetworkCamera::close(const QString& why)
{
    if (ended_) return;
    lastError_ = why;
    connection_->cancel();
}

void VeskoNetworkCamera::closeConnection(const QString& why)
{
    QMetaObject::invokeMethod(connection_, [this, why] { close(why); }, Qt::QueuedConnection);
}

void VeskoNetworkCamera::setApproved(bool approved)
{
    if (approved_.exchange(approved) == approved) return;
    if (!approved) {
        stopProgramFeed();
        nextPixelBuffer_.store(nullptr);
        latestSample_.store(nullptr);
    }
    // The decoder is made or dropped where the parameter sets arrive, in stream order.
    QMetaObject::invokeMethod(
        connection_,
        [this, approved] {
            if (approved) {
                if (const std::optional<QByteArray> sets = std::exchange(pendingParameterSets_, std::nullopt))
                    handleParameterSets(*sets);
                return;
            }
            std::shared_ptr<VideoStreamDecoder> decoder;
            {
                std::lock_guard lock(codec_->codecMutex);
                decoder = std::move(codec_->decoder);
            }
        },
        Qt::QueuedConnection);
}

CompanionApprovals::Device VeskoNetworkCamera::device() const
{
    return {CompanionApprovals::Kind::webcamApp, name(), NetworkConnection::addressText(peerAddress_), QString()};
}

void VeskoNetworkCamera::detachDelegate()
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = nullptr;
}

void VeskoNetworkCamera::handleMessage(VideoMessageType type, QByteArray body)
{
    switch (type) {
    case Type::videoFrame: {
        // Without parameter sets there is no decoder; the frame is dropped.
        std::shared_ptr<VideoStreamDecoder> decoder;
        {
            std::lock_guard lock(codec_->codecMutex);
            decoder = codec_->decoder;
        }
        if (decoder) decoder->decode(std::move(body));
        break;
    }
    case Type::hevcParameterSet:
        handleParameterSets(body);
        break;
    case Type::cameraAvailable:
        if (body.size() > kMaxNameLength) {
            close(QStringLiteral("a camera name of %1 bytes, more than the %2 a name may have")
                      .arg(body.size())
                      .arg(kMaxNameLength));
            return;
        }
        // One name per connection: a repeat is nothing new, another name is another device.
        if (greeted_) {
            if (body != greetedName_) close(QStringLiteral("the camera renamed itself"));
            return;
        }
        greeted_ = true;
        greetedName_ = body;
        MainQueue::async([this, body, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) handleCameraAvailable(body);
        });
        break;
    case Type::clock:
        handleClock(body);
        break;
    case Type::control:
        MainQueue::async([this, body, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) controls_.handleControl(body);
        });
        break;
    case Type::streamSettings:
        // The only setting a device sends asks for H.264; once asked, it stays so.
        if (decodeVideoStreamMessage(body) == VideoStreamMessage::preferH264) useH264ForProgramFeed_ = true;
        break;
    default:
        // A peer that sends nothing else must not fill the log: the first few are told.
        if (++ignored_ <= kIgnoredMessagesLogged)
            log(QStringLiteral("Ignored message type ") + caseName(type), SystemColor::orange);
        break;
    }
}

void VeskoNetworkCamera::handleParameterSets(const QByteArray& body)
{
    // No decoder for a device the user has not let in; its sets wait for the answer.
    if (!approved_) {
        pendingParameterSets_ = body;
        return;
    }
    pendingParameterSets_.reset();
    const auto received = H265ParameterSet::decode(body);
    if (!received || received->parameters.isEmpty()) {
        log(QStringLiteral("Error parsing HEVC parameter set from iPad ") + byteCount(body), SystemColor::red);
        return;
    }
    const QList<QByteArray>& sets = received->parameters;
    std::shared_ptr<VideoStreamDecoder> old;
    {
        std::lock_guard lock(codec_->codecMutex);
        old = codec_->decoder;
    }
    log(QStringLiteral("HEVC parameter set received from Vesko (") +
                                      H265ParameterSet::describe(sets) + QStringLiteral(", decoder exists? ") +
                                      (old ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')'), SystemColor::orange);
    log(QStringLiteral("Creating Decoder"), SystemColor::green);
    if (old) log(QStringLiteral("Removing old decoder"), SystemColor::orange);

    // Every parameter-set message makes a fresh decoder, even for the same sets.
    auto decoder = std::make_shared<VideoStreamDecoder>(sets.size() == 2 ? kCMVideoCodecType_H264 : kCMVideoCodecType_HEVC,
                                                        1920, 1080);
    decoder->setDelegate(codec_);
    decoder->setParameterSet(sets);
    decoder->publishParameterSetView();
    {
        std::lock_guard lock(codec_->codecMutex);
        std::swap(codec_->decoder, decoder);
    }
    // The old decoder (now in `decoder`) is released here, outside the lock.
}

void VeskoNetworkCamera::handleClock(const QByteArray& body)
{
    const std::optional<ClockMessage> clock = ClockMessage::decode(body);
    if (!clock) return;
    const MediaTime deviceTime = clock->time;
    // The device's time stamp against the time since the stream was requested.
    const double mine = std::chrono::duration<double>(std::chrono::steady_clock::now() - myClockZero_.load()).count();
    const double latency = (mine - deviceTime.seconds()) * 1000.0;
    if (deviceTime.isNumeric() && std::isfinite(latency))
        log(QStringLiteral("Vesko roundtrip latency %1ms").arg(static_cast<qint64>(std::trunc(latency))), SystemColor::green);
    // The device's clock runs on from its time stamp at the host clock's rate; a time
    // stamp that is no number starts it at zero.
    if (const auto aligned = clockAligned_.load()) {
        const double start = deviceTime.isNumeric() && std::isfinite(deviceTime.seconds()) ? deviceTime.seconds() : 0.0;
        const auto anchor = std::chrono::steady_clock::now();
        (*aligned)([start, anchor] {
            return start + std::chrono::duration<double>(std::chrono::steady_clock::now() - anchor).count();
        });
    }
}

void VeskoNetworkCamera::setClockAligned(std::function<void(Clock)> aligned)
{
    clockAligned_.store(aligned ? std::make_shared<const std::function<void(Clock)>>(std::move(aligned)) : nullptr);
}

void VeskoNetworkCamera::handleCameraAvailable(const QByteArray& body)
{
    MainQueue::precondition("VeskoNetworkCamera::handleCameraAvailable");
    QString text = QString::fromUtf8(body);
    if (text.toUtf8() != body) text.clear();   // not valid UTF-8
    cameraName = text;
    log(logExcerpt(text) + QStringLiteral(" is available"), SystemColor::green);
    VeskoCameraDelegate* delegate = nullptr;
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_;
    }
    // Main thread, like the server's destruction: the delegate cannot go meanwhile.
    if (delegate) delegate->cameraDidBecomeAvailable(*this);
}

void VeskoNetworkCamera::send(VideoMessageType type, const QByteArray& body)
{
    // The connection refuses bodies over its kind's limit and closes itself on a write
    // error; either way the reason is logged here.
    connection_->send(rawValue(type), body, [this](const std::optional<QString>& error) {
        if (error && !ended_) log(*error, SystemColor::red);
    });
}

void VeskoNetworkCamera::sendControlMessage(const QByteArray& json) { send(Type::control, json); }

void VeskoNetworkCamera::start(NewFrameCallback newFrameCallback)
{
    MainQueue::precondition("VeskoNetworkCamera::start");
    myClockZero_.store(std::chrono::steady_clock::now());
    send(Type::requestVideoStream, encodeVideoStreamMessage(VideoStreamMessage::preferH264));
    isRunning = true;
    newFrameCallback_.store(newFrameCallback ? std::make_shared<const NewFrameCallback>(std::move(newFrameCallback))
                                             : nullptr);
}

void VeskoNetworkCamera::stopVideoStream()
{
    MainQueue::precondition("VeskoNetworkCamera::stopVideoStream");
    newFrameCallback_.store(nullptr);
    send(Type::cancelVideoStream, QByteArrayLiteral("stop"));
    isRunning = false;
}

void VeskoNetworkCamera::publishDecodedFrame(std::shared_ptr<PixelBuffer> frame, MediaTime presentationTime)
{
    if (!approved_) return;
    nextPixelBuffer_.store(frame);
    latestSample_.store(std::make_shared<const ScreenSample>(ScreenSample{frame, presentationTime}));
    if (const auto callback = newFrameCallback_.load()) (*callback)(presentationTime, frame);
}

std::optional<bool> VeskoNetworkCamera::decoderIsH264() const
{
    std::lock_guard lock(codec_->codecMutex);
    if (!codec_->decoder) return std::nullopt;
    return codec_->decoder->codecType() == kCMVideoCodecType_H264;
}

bool VeskoNetworkCamera::hasEncoder() const
{
    std::lock_guard lock(codec_->codecMutex);
    return codec_->encoder != nullptr;
}

void VeskoNetworkCamera::startProgramFeed()
{
    // The program goes only to a device the user let in.
    if (!approved_) return;
    // The codec the device asked for; HEVC unless it sent streamSettings.
    auto encoder = std::make_shared<VideoStreamEncoder>(
        useH264ForProgramFeed_ ? kCMVideoCodecType_H264 : kCMVideoCodecType_HEVC, 1280, 720,
        static_cast<std::int32_t>(programFeedFrameRate().timescale), codec_);
    {
        std::lock_guard lock(codec_->codecMutex);
        std::swap(codec_->encoder, encoder);
    }
    isSendingProgramFeed_ = true;
}

void VeskoNetworkCamera::stopProgramFeed()
{
    std::shared_ptr<VideoStreamEncoder> encoder;
    {
        std::lock_guard lock(codec_->codecMutex);
        encoder = std::move(codec_->encoder);
    }
    isSendingProgramFeed_ = false;
}

void VeskoNetworkCamera::encode(std::shared_ptr<PixelBuffer> frame, MediaTime, MediaTime)
{
    std::shared_ptr<VideoStreamEncoder> encoder;
    {
        std::lock_guard lock(codec_->codecMutex);
        encoder = codec_->encoder;
    }
    if (encoder && frame && approved_) encoder->encode(std::move(frame));
}

void VeskoNetworkCamera::sendParameterSets(const QList<QByteArray>& sets)
{
    log(QStringLiteral("Sending encoder parameters to ") + logExcerpt(name()) + QStringLiteral(": ") +
                                      H265ParameterSet::describe(sets), SystemColor::blue);
    send(Type::hevcParameterSet, H265ParameterSet{sets}.encode());
}

void VeskoNetworkCamera::sendVideoFrame(const QByteArray& frame, VideoCodec codec)
{
    if (frame.isEmpty()) {
        logLine(QStringLiteral(" Skipped sending nil data"));
        return;
    }
    if (!videoGate_.admits(frame, codec, [this](const QString& text) { log(text, SystemColor::orange); })) return;
    // A frame left out for a device that does not keep up is counted, not logged: the
    // frames after it wait for the next key frame.
    connection_->send(rawValue(Type::videoFrame), frame, [this](const std::optional<QString>& error) {
        if (error && !ended_) videoGate_.dropped();
    });
}

void VeskoNetworkCamera::applyPresentationLayout(std::optional<SlideLayout> slideLayout, SceneLayout sceneLayout)
{
    controls_.updateLayout(slideLayout, sceneLayout);
}

void VeskoNetworkCamera::selectPreset(const QString& presetId) { controls_.selectPreset(presetId); }

void VeskoNetworkCamera::sendTeleprompterText(const QString& caption)
{
    sendControlMessage(VeskoCameraControls::encodeMessage(VeskoControlMessage::controlToggle, QStringList{caption}));
}

} // namespace vantle
