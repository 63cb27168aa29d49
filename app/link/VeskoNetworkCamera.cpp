#include "app/link/VeskoNetworkCamera.h"

#include "app/link/H265ParameterSet.h"
#include "app/link/VeskoCameraDelegate.h"
#include "app/link/VideoDecoderDelegate.h"
#include "app/link/VideoEncoderDelegate.h"
#include "app/link/VideoStreamDecoder.h"
#include "app/link/VideoStreamEncoder.h"
#include "platform/capture/ScreenSample.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QMetaObject>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <cmath>

namespace vantle {

namespace {

constexpr qsizetype kHeaderSize = 8;
constexpr quint32 kVideoFrameLimit = 16u << 20;
constexpr quint32 kParameterSetLimit = 64u << 10;
constexpr quint32 kMessageLimit = 1u << 20;

using Type = VeskoNetworkCamera::MessageType;

// Kinds the link does not know read as invalid; their bodies are still consumed.
Type typeFromWire(quint32 raw)
{
    switch (raw) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 15:
        return static_cast<Type>(raw);
    default:
        return Type::invalid;
    }
}

quint32 bodyLimit(Type type)
{
    switch (type) {
    case Type::videoFrame: return kVideoFrameLimit;
    case Type::hevcParameterSet: return kParameterSetLimit;
    default: return kMessageLimit;
    }
}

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

// The request body: the JSON text "prefer-h264", quotation marks included.
const QByteArray kPreferH264("\"prefer-h264\"");

QString endpointText(const QTcpSocket* socket)
{
    return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}

// A control message to the device: all four keys written, absent lists as null.
QByteArray controlMessage(const QString& command, const QStringList& strings)
{
    Json arguments = Json::array();
    for (const auto& s : strings) arguments.push_back(json::toStd(s));
    Json message = Json::object();
    json::append(message, "command", json::toStd(command));
    json::append(message, "stringArguments", std::move(arguments));
    json::append(message, "floatArguments", nullptr);
    json::append(message, "intArguments", nullptr);
    return json::dump(message);
}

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

    void videoEncoderDidEncodeFrame(VideoStreamEncoder&, const QByteArray& frame) override
    {
        withCamera([&](VeskoNetworkCamera& c) { c.sendVideoFrame(frame); });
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

VeskoNetworkCamera::VeskoNetworkCamera(QTcpSocket* socket, VeskoCameraDelegate* delegate, QObject* parent)
    : ObservableObject(parent),
      presentationIdentifier_(endpointText(socket) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      delegate_(delegate),
      thread_(new QThread),
      socket_(socket),
      codec_(std::make_shared<Codec>(this))
{
    thread_->setObjectName(QStringLiteral("Vesko Connection Queue"));
    socket_->setParent(nullptr);
    socket_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(socket_, [this] { serve(); }, Qt::QueuedConnection);
}

VeskoNetworkCamera::~VeskoNetworkCamera()
{
    // Closing on the connection thread, then joining it: no handler runs after this.
    QMetaObject::invokeMethod(
        socket_,
        [this] {
            ended_ = true;   // our own close is not the device leaving
            socket_->abort();
            delete socket_;
        },
        Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    codec_->detach();
    std::shared_ptr<VideoStreamDecoder> decoder;
    std::shared_ptr<VideoStreamEncoder> encoder;
    {
        std::lock_guard lock(codec_->codecMutex);
        decoder = std::move(codec_->decoder);
        encoder = std::move(codec_->encoder);
    }
}

void VeskoNetworkCamera::serve()
{
    connect(socket_, &QTcpSocket::readyRead, socket_, [this] { readAvailable(); });
    connect(socket_, &QTcpSocket::errorOccurred, socket_, [this](QAbstractSocket::SocketError) {
        connectionEnded(socket_->errorString());
    });
    connect(socket_, &QTcpSocket::disconnected, socket_, [this] { connectionEnded({}); });
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        connectionEnded(socket_->errorString());
        return;
    }
    logColored(LogColor::Ready, QStringLiteral("Vesko connection ready"));
    send(Type::handshake, QByteArrayLiteral("TQS"));
    readAvailable();
}

void VeskoNetworkCamera::connectionEnded(const QString& error)
{
    if (ended_) return;
    ended_ = true;
    logColored(LogColor::Failed, error.isEmpty() ? QStringLiteral("Vesko connection failed")
                                                 : QStringLiteral("Vesko connection failed -- ") + error);
    std::shared_ptr<VideoStreamDecoder> decoder;
    {
        std::lock_guard lock(codec_->codecMutex);
        decoder = std::move(codec_->decoder);
    }
    decoder.reset();
    std::lock_guard lock(delegateMutex_);
    if (delegate_) delegate_->cameraDidDisconnect(*this);
}

void VeskoNetworkCamera::detachDelegate()
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = nullptr;
}

void VeskoNetworkCamera::readAvailable()
{
    if (ended_) return;
    pending_.append(socket_->readAll());
    while (pending_.size() >= kHeaderSize) {
        const auto* header = reinterpret_cast<const uchar*>(pending_.constData());
        const quint32 rawType = qFromLittleEndian<quint32>(header);
        const quint32 length = qFromLittleEndian<quint32>(header + 4);
        const Type type = typeFromWire(rawType);
        if (length > bodyLimit(type)) {
            // Never wait for (or allocate) a body the header alone claims.
            logColored(LogColor::Failed, QStringLiteral("Bad data received: a %1 message of %2 bytes is over the limit")
                                             .arg(caseName(type))
                                             .arg(length));
            pending_.clear();
            socket_->abort();
            connectionEnded(QStringLiteral("message too long"));
            return;
        }
        if (pending_.size() - kHeaderSize < qsizetype(length)) return;
        QByteArray body = pending_.mid(kHeaderSize, length);
        pending_.remove(0, kHeaderSize + length);
        handleMessage(type, std::move(body));
        if (ended_) return;
    }
}

void VeskoNetworkCamera::handleMessage(MessageType type, QByteArray body)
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
        MainQueue::async([this, body, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) handleCameraAvailable(body);
        });
        break;
    case Type::clock:
        handleClock(body);
        break;
    case Type::control:
        MainQueue::async([this, body, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.lock()) return;
            if (const auto handler = controlHandler_.load()) (*handler)(*this, body);
        });
        break;
    case Type::streamSettings:
        // The only setting a device sends asks for H.264; once asked, it stays so.
        try {
            if (json::parse(body) == Json("prefer-h264")) useH264ForProgramFeed_ = true;
        } catch (const CodingError&) {
        }
        break;
    default:
        logColored(LogColor::Ignored, QStringLiteral("Ignored message type ") + caseName(type));
        break;
    }
}

void VeskoNetworkCamera::handleParameterSets(const QByteArray& body)
{
    const auto received = H265ParameterSet::decode(body);
    if (!received || received->parameters.isEmpty()) {
        logColored(LogColor::Failed, QStringLiteral("Error parsing HEVC parameter set from iPad ") + byteCount(body));
        return;
    }
    const QList<QByteArray>& sets = received->parameters;
    std::shared_ptr<VideoStreamDecoder> old;
    {
        std::lock_guard lock(codec_->codecMutex);
        old = codec_->decoder;
    }
    logColored(LogColor::Ignored, QStringLiteral("HEVC parameter set received from Vesko (") +
                                      H265ParameterSet::describe(sets) + QStringLiteral(", decoder exists? ") +
                                      (old ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')'));
    logColored(LogColor::Ready, QStringLiteral("Creating Decoder"));
    if (old) logColored(LogColor::Ignored, QStringLiteral("Removing old decoder"));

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
    MediaTime deviceTime;
    try {
        deviceTime = MediaTime::fromJson(json::require(json::parse(body), "time"));
    } catch (const std::exception&) {
        return;
    }
    // The device's time stamp against the time since the stream was requested.
    const double mine = std::chrono::duration<double>(std::chrono::steady_clock::now() - myClockZero_).count();
    const double latency = (mine - deviceTime.seconds()) * 1000.0;
    if (deviceTime.isNumeric() && std::isfinite(latency))
        logColored(LogColor::Ready,
                   QStringLiteral("Vesko roundtrip latency %1ms").arg(static_cast<qint64>(std::trunc(latency))));
}

void VeskoNetworkCamera::handleCameraAvailable(const QByteArray& body)
{
    MainQueue::precondition("VeskoNetworkCamera::handleCameraAvailable");
    QString text = QString::fromUtf8(body);
    if (text.toUtf8() != body) text.clear();   // not valid UTF-8
    cameraName = text;
    logColored(LogColor::Ready, text + QStringLiteral(" is available"));
    VeskoCameraDelegate* delegate = nullptr;
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_;
    }
    // Main thread, like the server's destruction: the delegate cannot go meanwhile.
    if (delegate) delegate->cameraDidBecomeAvailable(*this);
}

void VeskoNetworkCamera::send(MessageType type, const QByteArray& body)
{
    QByteArray frame(kHeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(static_cast<quint32>(type), frame.data());
    qToLittleEndian<quint32>(static_cast<quint32>(body.size()), frame.data() + 4);
    frame.append(body);
    QMetaObject::invokeMethod(
        socket_,
        [this, frame] {
            if (ended_) return;
            if (socket_->write(frame) != frame.size()) {
                // A write that fails leaves the link half dead: close it.
                logColored(LogColor::Failed, socket_->errorString());
                socket_->abort();
                connectionEnded(socket_->errorString());
            }
        },
        Qt::QueuedConnection);
}

void VeskoNetworkCamera::sendControlMessage(const QByteArray& json) { send(Type::control, json); }

void VeskoNetworkCamera::setControlHandler(ControlHandler handler)
{
    controlHandler_.store(handler ? std::make_shared<const ControlHandler>(std::move(handler)) : nullptr);
}

void VeskoNetworkCamera::start(NewFrameCallback newFrameCallback)
{
    MainQueue::precondition("VeskoNetworkCamera::start");
    myClockZero_ = std::chrono::steady_clock::now();
    send(Type::requestVideoStream, kPreferH264);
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
    if (encoder && frame) encoder->encode(std::move(frame));
}

void VeskoNetworkCamera::sendParameterSets(const QList<QByteArray>& sets)
{
    logColored(LogColor::Waiting, QStringLiteral("Sending encoder parameters to ") + name() + QStringLiteral(": ") +
                                      H265ParameterSet::describe(sets));
    send(Type::hevcParameterSet, H265ParameterSet{sets}.encode());
}

void VeskoNetworkCamera::sendVideoFrame(const QByteArray& frame)
{
    if (frame.isEmpty()) {
        logLine(QStringLiteral(" Skipped sending nil data"));
        return;
    }
    send(Type::videoFrame, frame);
}

void VeskoNetworkCamera::applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) {}

void VeskoNetworkCamera::selectPreset(const QString& presetId)
{
    sendControlMessage(controlMessage(QStringLiteral("selectPreset"), {presetId}));
}

void VeskoNetworkCamera::sendTeleprompterText(const QString& caption)
{
    sendControlMessage(controlMessage(QStringLiteral("controlToggle"), {caption}));
}

} // namespace vantle
