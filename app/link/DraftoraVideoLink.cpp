/*
 * Runs an encoder for the outgoing stream and a decoder for the incoming one, both reporting to a
 * shared State that can outlive the link. An encoder callback first checks that its encoder is
 * still the current one, then posts the sending to "NW In", where the flags for the parameter sets
 * live. Incoming bodies go straight to the decoder, made on first need, and its pictures go out
 * through a hook. Hooks are called under one mutex, which is how the destructor can cut them off.
 */
#include "app/link/DraftoraVideoLink.h"

#include "app/link/KeyFrameGate.h"

#include "app/link/H265ParameterSet.h"
#include "app/link/NalUnits.h"
#include "app/link/VideoStreamDecoder.h"
#include "app/link/VideoStreamEncoder.h"
#include "app/link/VideoStreamMessage.h"

#include <QStringList>

#include <atomic>
#include <mutex>

namespace vantle {

namespace {

QColor colorOf(LogColor color)
{
    switch (color) {
    case LogColor::Waiting: return QColor(0x00, 0x7a, 0xff);
    case LogColor::Ready: return QColor(0x34, 0xc7, 0x59);
    case LogColor::Failed: return QColor(0xff, 0x3b, 0x30);
    case LogColor::Ignored: return QColor(0xff, 0x95, 0x00);
    case LogColor::Normal: break;
    }
    // Normal ends up here through its break, as would a value outside the enum.
    return QColor(Qt::white);
}

QString sizes(const QList<QByteArray>& sets)
{
    QStringList parts;
    for (const QByteArray& set : sets) parts << QStringLiteral("%1 bytes").arg(set.size());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Everything the codec's callbacks reach lives here, shared with the delegates, which the
// encoder and decoder hold only weakly.
struct DraftoraVideoLink::State final : VideoEncoderDelegate, VideoDecoderDelegate,
                                        std::enable_shared_from_this<DraftoraVideoLink::State> {
    std::mutex hooksMutex;   // the hooks are cleared under it when the link goes
    Hooks hooks;

    // Atomic because encode and the codec callbacks read these while "NW In" replaces them. A
    // loaded copy keeps its codec alive even if the slot is cleared a moment later.
    std::atomic<std::shared_ptr<VideoStreamEncoder>> encoder;
    std::atomic<std::shared_ptr<VideoStreamDecoder>> decoder;
    std::atomic<bool> h264{false};

    // "NW In" only: the stream towards the app.
    bool hasSentParameterSet = false;
    // Sets extracted by the encoder but not sent yet; empty again once a send succeeds.
    std::optional<QList<QByteArray>> pendingSets;

    void log(const QString& text, const QColor& color)
    {
        // Held during the hook call, so the hook cannot be cleared while it runs. The mutex is not
        // recursive: a hook that called back into log, send or runOnLink on the same thread would
        // deadlock.
        std::lock_guard lock(hooksMutex);
        if (hooks.log) hooks.log(text, color);
    }
    // "NW In".
    bool send(VideoMessageType type, const QByteArray& body)
    {
        std::lock_guard lock(hooksMutex);
        // A missing hook counts as a failed send, which is also what work still queued after the
        // link's destruction gets.
        return hooks.send && hooks.send(type, body);
    }
    bool isCurrent(const VideoStreamEncoder& candidate) const { return encoder.load().get() == &candidate; }

    // "NW In": the parameter sets go out, and only once they did, the frames.
    void sendParameterSets(const std::shared_ptr<VideoStreamEncoder>& from)
    {
        // Work queued for an encoder that has since been replaced stops here, so the old stream's
        // sets never go out as the new stream's.
        if (!pendingSets || encoder.load() != from) return;
        if (send(VideoMessageType::hevcParameterSet, H265ParameterSet{*pendingSets}.encode())) {
            hasSentParameterSet = true;
            // Cleared only on success. After a failure the sets stay pending, and the frame path
            // can retry them while none have gone out.
            pendingSets.reset();
        } else {
            log(QStringLiteral("Error sending frame: the connection is gone"), Qt::white);
        }
    }

    // VideoEncoderDelegate
    void videoEncoderDidExtractParameterSets(VideoStreamEncoder& from, const QList<QByteArray>& sets) override
    {
        // The callback gives only a reference, so this loaded pointer serves twice: to compare
        // addresses, and to keep the encoder alive in the queued work.
        std::shared_ptr<VideoStreamEncoder> current = encoder.load();
        if (current.get() != &from) return;
        log(QStringLiteral("Sending encoder parameters to iPad: ") + sizes(sets), QColor(0x00, 0x7a, 0xff));
        // Capturing self keeps the State alive until the work has run, even if the link is
        // destroyed first; the sets are captured by value for the same reason.
        runOnLink([self = shared_from_this(), current, sets] {
            self->pendingSets = sets;
            self->sendParameterSets(current);
        });
    }
    void videoEncoderDidEncodeFrame(VideoStreamEncoder& from, const QByteArray& frame) override
    {
        std::shared_ptr<VideoStreamEncoder> current = encoder.load();
        if (current.get() != &from) return;
        if (frame.isEmpty()) {
            log(QStringLiteral("Skipped sending nil data"), Qt::white);
            return;
        }
        runOnLink([self = shared_from_this(), current, frame] {
            // Checked a second time because startStream, stopStream or dropAll may have run
            // between the posting and this moment.
            if (self->encoder.load() != current) return;
            // A parameter-set send that failed is tried again right before the next key
            // frame, so the app can always start decoding there.
            if (!self->hasSentParameterSet && self->pendingSets &&
                KeyFrameGate::startsKeyFrame(frame, videoCodecFor(current->codecType())))
                self->sendParameterSets(current);
            // Frames that come before the first parameter sets are out are dropped, not kept: the
            // app could not decode them.
            if (!self->hasSentParameterSet) return;
            // The gate is asked last, so it judges and counts only frames that would otherwise be
            // sent. Its log callback takes hooksMutex itself, so the mutex must not be held here.
            if (const auto& gate = self->hooks.videoGate;
                gate && !gate->admits(frame, videoCodecFor(current->codecType()),
                                      [&self](const QString& text) { self->log(text, Qt::white); }))
                return;
            if (!self->send(VideoMessageType::videoFrame, frame))
                self->log(QStringLiteral("Error sending encoded video: the connection is gone"), Qt::white);
        });
    }
    void videoEncoderDidFailWithStatus(VideoStreamEncoder& from, OSStatus status) override
    {
        // Any other status leaves the encoder in place. With an invalid session it is cleared, so
        // isStreaming turns false and encode refuses frames until a new startStream.
        if (status != VideoStatus::invalidSession || !isCurrent(from)) return;
        std::shared_ptr<VideoStreamEncoder> expected = encoder.load();
        encoder.compare_exchange_strong(expected, nullptr);
    }
    void log(const QString& text, LogColor color) override { log(text, colorOf(color)); }

    // VideoDecoderDelegate
    bool wantsSampleBuffers() const override { return false; }
    void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder&, const PixelBufferRef& imageBuffer, MediaTime) override
    {
        // The picture is handed over on the decoder's own thread with the mutex held, so a slow
        // hook delays logging, sending and the link's destruction.
        std::lock_guard lock(hooksMutex);
        if (hooks.drawingDecoded) hooks.drawingDecoded(imageBuffer);
    }
    void videoDecoderDidDecodeSampleBuffer(VideoStreamDecoder&, const PixelBufferRef&) override {}
    void videoDecoderDidFailWithStatus(VideoStreamDecoder&, OSStatus) override {}

    // Work on the stream's state runs where that state lives: "NW In".
    void runOnLink(std::function<void()> work)
    {
        // post has to queue the work, not run it inline: the work calls send and log, which lock
        // this same mutex.
        std::lock_guard lock(hooksMutex);
        if (hooks.post) hooks.post(std::move(work));
    }
    // The check and the later store are separate steps, so this relies on being called from "NW
    // In" alone; two threads could each make a decoder. The incoming stream is HEVC whatever codec
    // the outgoing one uses.
    std::shared_ptr<VideoStreamDecoder> decoderMadeIfNeeded()
    {
        std::shared_ptr<VideoStreamDecoder> current = decoder.load();
        if (current) return current;
        current = std::make_shared<VideoStreamDecoder>(kCMVideoCodecType_HEVC, DraftoraVideoLink::width,
                                                       DraftoraVideoLink::height);
        // A weak pointer, since State owns the decoder and a strong one back would keep both alive
        // forever.
        current->setDelegate(weak_from_this());
        decoder.store(current);
        std::lock_guard lock(hooksMutex);
        if (hooks.decoderMade) hooks.decoderMade(current);
        return current;
    }
};

DraftoraVideoLink::DraftoraVideoLink(Hooks hooks) : state_(std::make_shared<State>())
{
    // No lock is needed yet, as nothing else holds the State before the constructor returns.
    state_->hooks = std::move(hooks);
}

DraftoraVideoLink::~DraftoraVideoLink()
{
    // The codecs go first, then the hooks. Taking the mutex waits for a hook that is running, and
    // callbacks that come later find empty hooks and do nothing. For that reason the link must not
    // be destroyed from inside a hook, which would wait for itself.
    dropAll();
    std::lock_guard lock(state_->hooksMutex);
    state_->hooks = {};
}

void DraftoraVideoLink::startStream(const QByteArray& requestBody)
{
    // Emptying the slot first makes late callbacks of the previous encoder fail their check while
    // the stream's state is being reset.
    state_->encoder.store(nullptr);
    state_->log(QStringLiteral("Video stream requested by iPad"), QColor(0xff, 0x95, 0x00));
    // Every other result of decoding the request means HEVC.
    const bool preferH264 = decodeVideoStreamMessage(requestBody) == VideoStreamMessage::preferH264;
    state_->h264.store(preferH264);
    // Each stream has to send its own sets before its frames, so nothing is carried over from the
    // last one.
    state_->hasSentParameterSet = false;
    state_->pendingSets.reset();
    auto encoder = std::make_shared<VideoStreamEncoder>(preferH264 ? kCMVideoCodecType_H264 : kCMVideoCodecType_HEVC,
                                                        width, height, 30, state_);
    state_->encoder.store(encoder);
    std::lock_guard lock(state_->hooksMutex);
    // The local pointer is moved to the hook; the State already holds its own reference.
    if (state_->hooks.encoderMade) state_->hooks.encoderMade(std::move(encoder));
}

void DraftoraVideoLink::stopStream()
{
    // Only the outgoing direction ends here; the decoder and its parameter sets stay in use.
    state_->log(QStringLiteral("Video stream cancelled by iPad"), QColor(0xff, 0x95, 0x00));
    state_->encoder.store(nullptr);
}

bool DraftoraVideoLink::encode(const PixelBufferRef& frame)
{
    // The local copy keeps the encoder alive through the call, although "NW In" may replace it
    // meanwhile. True means the frame was handed to the encoder, not that it was sent.
    const std::shared_ptr<VideoStreamEncoder> encoder = state_->encoder.load();
    if (!encoder || !frame) return false;
    encoder->encode(frame);
    return true;
}

void DraftoraVideoLink::configureDecoder(const QByteArray& parameterSetBody)
{
    QString error;
    const std::optional<H265ParameterSet> sets = H265ParameterSet::decode(parameterSetBody, &error);
    // A body that cannot be read changes nothing: an existing decoder keeps the sets it has.
    if (!sets) {
        state_->log(QStringLiteral("Error parsing HEVC parameter set from iPad %1 bytes").arg(parameterSetBody.size()),
                    QColor(0xff, 0x3b, 0x30));
        return;
    }
    // Loaded before decoderMadeIfNeeded so that the log line tells whether a decoder was already
    // there.
    std::shared_ptr<VideoStreamDecoder> decoder = state_->decoder.load();
    state_->log(QStringLiteral("HEVC parameter set received from iPad (%1, decoder exists? %2)")
                    .arg(sizes(sets->parameters), decoder ? QStringLiteral("true") : QStringLiteral("false")),
                QColor(0xff, 0x95, 0x00));
    decoder = state_->decoderMadeIfNeeded();
    decoder->setParameterSet(sets->parameters);
    decoder->publishParameterSetView();
}

void DraftoraVideoLink::decodeFrame(const QByteArray& body)
{
    // A frame that arrives before any parameter sets still creates the decoder.
    state_->decoderMadeIfNeeded()->decode(body);
}

void DraftoraVideoLink::dropAll()
{
    state_->encoder.store(nullptr);
    state_->decoder.store(nullptr);
}

bool DraftoraVideoLink::isStreaming() const
{
    return state_->encoder.load() != nullptr;
}

bool DraftoraVideoLink::streamsH264() const
{
    // The flag keeps the last stream's choice after a stop, so it counts only while an encoder is
    // present.
    return isStreaming() && state_->h264.load();
}

} // namespace vantle
