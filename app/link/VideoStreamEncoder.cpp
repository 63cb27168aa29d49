/*
 * Turns pushed-in frames into length-prefixed bodies for a delegate. `encode` makes the session if
 * there is none and queues the frame; on the work queue `encodeOne` runs the session and passes
 * each result to `handle`, which queues delegate calls on the callback queue and changes to
 * published members on the main queue. The session is shared between callers' threads and the work
 * queue, so `sessionMutex` guards it.
 */
#include "app/link/VideoStreamEncoder.h"

#include "app/link/CodecWorkers.h"
#include "app/link/H265ParameterSet.h"
#include "app/link/NalUnits.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/VideoEncoder.h"

#include <atomic>

namespace vantle {

namespace {
// The encoder refused the settings, or there is no encoder for the codec.
constexpr OSStatus kParameterError = -12902;
constexpr OSStatus kEncoderNotFound = -12908;
} // namespace

// State that queued work needs, kept apart from the public object: jobs reach the owner only
// through `withOwner` or `withDelegate`.
struct VideoStreamEncoder::Core : CodecWorkers<VideoStreamEncoder, VideoEncoderDelegate> {
    Core(VideoStreamEncoder* owner, CMVideoCodecType codecType)
        : CodecWorkers(owner, QStringLiteral("encode"), QStringLiteral("callBack")), codec(videoCodecFor(codecType)),
          codecType(codecType)
    {
    }
    ~Core()
    {
        // Queues are stopped before the session is flushed, because their jobs use this Core
        // through a bare pointer.
        stopQueues();
        std::lock_guard lock(sessionMutex);
        if (session) {
            std::vector<EncodedVideoFrame> rest;
            session->flush(rest);   // completes what is in flight; none of it is handed on
        }
    }

    void encodeOne(const PixelBufferRef& frame);
    void handle(EncodedVideoFrame& encoded);
    void onMain(std::function<void(VideoStreamEncoder&)> work);

    const VideoCodec codec;
    const CMVideoCodecType codecType;
    // Weak, since a shared pointer to itself would keep the Core alive for good.
    std::weak_ptr<Core> self;
    std::mutex sessionMutex;   // made on a caller's thread, used on "encode"
    std::unique_ptr<VideoEncoder> session;
    // Set by the first key frame that yields parameter sets, so a failed extraction is tried again
    // at the next key frame.
    std::atomic<bool> parameterSetsExtracted{false};
};

void VideoStreamEncoder::Core::onMain(std::function<void(VideoStreamEncoder&)> work)
{
    // The queued work does not keep the Core alive. `lock` holds it while the work runs, which is
    // why the lambdas given to `onMain` may capture `this`; if the Core has gone, the work is
    // dropped.
    MainQueue::async([weak = self, work = std::move(work)] {
        if (const auto core = weak.lock()) core->withOwner(work);
    });
}

void VideoStreamEncoder::Core::encodeOne(const PixelBufferRef& frame)
{
    if (released()) return;
    std::vector<EncodedVideoFrame> out;
    {
        std::lock_guard lock(sessionMutex);
        if (!session) return;
        QString error;
        if (!session->encode(*frame, frame->presentationTime(), out, &error)) {
            // The encoder's state after a refused frame is not known: the stream is no use.
            log(QStringLiteral("encode failure ") + debugName(VideoStatus::invalidSession));
            withDelegate([](VideoStreamEncoder& owner, VideoEncoderDelegate& d) {
                d.videoEncoderDidFailWithStatus(owner, VideoStatus::invalidSession);
            });
            return;
        }
    }
    // Runs after the lock's scope has ended: `handle` locks `sessionMutex` again, and a
    // `std::mutex` locked twice by one thread would deadlock.
    for (EncodedVideoFrame& encoded : out) handle(encoded);
}

void VideoStreamEncoder::Core::handle(EncodedVideoFrame& encoded)
{
    if (encoded.keyFrame && !parameterSetsExtracted) {
        QList<QByteArray> sets;
        {
            std::lock_guard lock(sessionMutex);
            for (QByteArray& unit : NalUnits::splitAnnexB(session->parameterSets()))
                if (NalUnits::isParameterSet(unit, codec)) sets.append(std::move(unit));
        }
        if (!sets.isEmpty()) {
            parameterSetsExtracted = true;
            onMain([this, sets](VideoStreamEncoder& owner) {
                owner.parameterSet = sets;
                log(QStringLiteral("Encoding parameters extracted from sampleBuffer: ") + H265ParameterSet::describe(sets),
                    LogColor::Ready);
            });
            // Queued before the body of the same key frame further down, so the delegate can have
            // the sets before the first picture that needs them.
            callBackQueue->async([this, sets] {
                withDelegate([&sets](VideoStreamEncoder& owner, VideoEncoderDelegate& d) {
                    d.videoEncoderDidExtractParameterSets(owner, sets);
                });
            });
        } else {
            onMain([this](VideoStreamEncoder&) {
                log(QStringLiteral("Could not extract %1 parameters from sample buffer").arg(codecType), LogColor::Failed);
            });
        }
    }
    QByteArray body = NalUnits::annexBToLengthPrefixed(encoded.annexB, codec);
    // A frame that leaves no body is neither sent nor counted.
    if (body.isEmpty()) return;
    callBackQueue->async([this, body = std::move(body)] {
        // Uses `withOwner` rather than `withDelegate`, so the bytes are counted even with no
        // delegate set. The addition runs on the main queue, where reading the old total and
        // writing the new one cannot interleave with another update: bodies of 1000 and 500 bytes
        // give 1500.
        withOwner([&](VideoStreamEncoder& owner) {
            if (const auto d = delegate()) d->videoEncoderDidEncodeFrame(owner, body);
            const qint64 size = body.size();
            onMain([size](VideoStreamEncoder& o) { o.totalBytesEncoded = o.totalBytesEncoded.get() + size; });
        });
    });
}

VideoStreamEncoder::VideoStreamEncoder(CMVideoCodecType codecType, std::int32_t width, std::int32_t height,
                                       std::optional<std::int32_t> fps, std::weak_ptr<VideoEncoderDelegate> delegate)
    : codecType_(codecType), core_(std::make_shared<Core>(this, codecType))
{
    // Possible only once `make_shared` has returned. Until then `self` is empty and `onMain` would
    // drop its work.
    core_->self = core_;
    this->width = width;
    this->height = height;
    this->fps = fps.value_or(30);
    core_->setDelegate(std::move(delegate));
    // Comes after the assignments above, because it reads the published size and rate; earlier it
    // would use their defaults, 1920 x 1080 at 30.
    createSession();
}

VideoStreamEncoder::~VideoStreamEncoder() { Core::release(core_); }

void VideoStreamEncoder::setDelegate(std::weak_ptr<VideoEncoderDelegate> delegate)
{
    core_->setDelegate(std::move(delegate));
}

// Widened before multiplying, as a 32-bit product would overflow above a height of 699050. A
// height of 1080 gives 3317760.
std::int64_t VideoStreamEncoder::averageBitRate(std::int32_t height) { return std::int64_t(height) * 3 * 1024; }

const SerialQueue& VideoStreamEncoder::encodeQueue() const { return *core_->workQueue; }

const SerialQueue& VideoStreamEncoder::callBackQueue() const { return *core_->callBackQueue; }

void VideoStreamEncoder::createSession()
{
    VideoEncoderSettings settings;
    settings.codec = core_->codec;
    settings.width = width;
    settings.height = height;
    settings.framesPerSecond = fps;
    settings.bitRate = averageBitRate(height);
    settings.maximumKeyFrameInterval = 10;
    QString error;
    // Made without holding the mutex, so two callers may each make one; the later one is discarded
    // below.
    auto session = VideoEncoder::create(settings, &error);
    if (!session) {
        // The logged code is chosen from the size alone: 0 x 1080 logs -12902, while a failure at
        // 1920 x 1080 logs -12908.
        const bool sizeRefused = settings.width <= 0 || settings.height <= 0;
        core_->log(QStringLiteral("create VTCompressionSession failed: (") +
                       debugName(sizeRefused ? kParameterError : kEncoderNotFound),
                   LogColor::Failed);
        return;
    }
    std::lock_guard lock(core_->sessionMutex);
    if (!core_->session) core_->session = std::move(session);   // another caller may have been first
}

void VideoStreamEncoder::encode(PixelBufferRef sampleBuffer)
{
    {
        std::unique_lock lock(core_->sessionMutex);
        if (!core_->session) {
            // `createSession` takes the same mutex, so it must be free by then.
            lock.unlock();
            createSession();
        }
    }
    // A sample without a picture is dropped silently.
    if (!sampleBuffer || !sampleBuffer->geometry().isValid()) return;
    core_->workQueue->async([core = core_.get(), frame = std::move(sampleBuffer)] { core->encodeOne(frame); });
}

} // namespace vantle
