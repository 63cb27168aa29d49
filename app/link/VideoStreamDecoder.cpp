/*
 * Decodes length-prefixed frames on a serial "decode" queue and hands the pictures to a delegate.
 * decode() notes whether parameter sets are known and queues the frame; the first frame that
 * passes builds the session from the stored sets, and later ones reuse it. Each frame is rewritten
 * to Annex B, decoded, then delivered or reported as failed. The working state sits in a shared
 * Core: a mutex guards the parameter sets, which callers and the queue both use, while the byte
 * count and the published view change on the main thread.
 */
#include "app/link/VideoStreamDecoder.h"

#include "app/link/CodecWorkers.h"
#include "app/link/H265ParameterSet.h"
#include "app/link/NalUnits.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/VideoDecoder.h"

#include <QStringList>

#include <chrono>
#include <cmath>

namespace vantle {

namespace {

// The decoder could not be made from parameter sets that looked whole.
constexpr OSStatus kDecoderMalfunction = -12911;

// Whether the stripped parameter sets hold what the codec needs: SPS and PPS for H.264,
// VPS, SPS and PPS for HEVC, and nothing else.
bool completeParameterSets(const QList<QByteArray>& units, VideoCodec codec)
{
    // These are NAL unit types: 7 and 8 are SPS and PPS in H.264; 32, 33 and 34 are VPS, SPS and
    // PPS in HEVC. Order is not checked and repeats pass: types 7, 8, 8 leave nothing needed,
    // while 7 alone leaves 8 and fails.
    QList<int> needed = codec == VideoCodec::H264 ? QList<int>{7, 8} : QList<int>{32, 33, 34};
    for (const QByteArray& unit : units) {
        if (!NalUnits::isParameterSet(unit, codec)) return false;
        needed.removeAll(NalUnits::type(unit, codec));
    }
    return needed.isEmpty();
}

// Now on the host clock in thirtieths of a second, rounded away from zero.
MediaTime hostTimeInThirtieths()
{
    using namespace std::chrono;
    const double seconds = duration<double>(steady_clock::now().time_since_epoch()).count();
    // For example, 10.01 s is 300.3 ticks and becomes 301, so the stamp may lie up to one tick
    // past the real time.
    const double ticks = seconds * 30.0;
    return {std::int64_t(ticks >= 0 ? std::ceil(ticks) : std::floor(ticks)), 30,
            MediaTime::Valid | MediaTime::HasBeenRounded, 0};
}

} // namespace

struct VideoStreamDecoder::Core : CodecWorkers<VideoStreamDecoder, VideoDecoderDelegate> {
    Core(VideoStreamDecoder* owner, CMVideoCodecType codecType)
        : CodecWorkers(owner, QStringLiteral("decode"), QStringLiteral("decodeCallBack")),
          codec(videoCodecFor(codecType))
    {
    }
    // Queued work uses a bare Core pointer and the members below. They are destroyed right after
    // this body and before the base class, so the queues must stop here.
    ~Core() { stopQueues(); }

    void decodeOne(const QByteArray& body, bool parametersKnown);
    bool setUpSession();
    void decodeFrame(const QByteArray& body);
    void deliver(PixelBufferRef picture);
    void fail(OSStatus status);
    void onMain(std::function<void(VideoStreamDecoder&)> work);
    QString sessionDescription() const;

    const VideoCodec codec;
    // Weak, because a strong pointer to itself would keep the Core alive for good.
    std::weak_ptr<Core> self;
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    mutable std::mutex parameterMutex;
    // No value means that no sets have been given, and frames are then dropped without a log line;
    // an empty list counts as given and fails in the set-up.
    std::optional<QList<QByteArray>> parameterSet;
    std::unique_ptr<VideoDecoder> session;   // "decode" only
};

void VideoStreamDecoder::Core::onMain(std::function<void(VideoStreamDecoder&)> work)
{
    // The weak pointer is locked only when the main thread gets to the work, so work left over
    // after the Core has gone does nothing.
    MainQueue::async([weak = self, work = std::move(work)] {
        if (const auto core = weak.lock()) core->withOwner(work);
    });
}

QString VideoStreamDecoder::Core::sessionDescription() const
{
    return QStringLiteral("<VideoDecoder %1 %2x%3>")
        .arg(codec == VideoCodec::H264 ? QStringLiteral("H.264") : QStringLiteral("HEVC"))
        .arg(width)
        .arg(height);
}

void VideoStreamDecoder::Core::decodeOne(const QByteArray& body, bool parametersKnown)
{
    if (released()) return;
    // The flag matters only until there is a session. A frame queued before the first sets carries
    // false and is dropped here, even if the sets have been stored since.
    if (!session && !parametersKnown) return;
    if (!setUpSession()) return;   // the set-up logs its own failures
    decodeFrame(body);
}

bool VideoStreamDecoder::Core::setUpSession()
{
    // The stored sets are read only while there is no session. A failed set-up leaves none, so the
    // next frame that arrived with sets known tries again.
    if (session) return true;
    std::optional<QList<QByteArray>> received;
    {
        // Copied under the lock, so that making the decoder does not hold up callers of decode()
        // or setParameterSet().
        std::lock_guard lock(parameterMutex);
        received = parameterSet;
    }
    if (!received) return false;

    // The apps put 4 bytes before every parameter set; they are dropped unread. An entry
    // too short to hold them cannot be used.
    QList<QByteArray> units;
    QStringList sizes;
    bool usable = !received->isEmpty();
    for (const QByteArray& entry : *received) {
        if (entry.size() <= 4) usable = false;
        // A short entry still adds an empty unit, so that the log shows a size for each entry:
        // entries of 28 and 4 bytes are listed as 24, 0.
        units.append(entry.size() > 4 ? entry.mid(4) : QByteArray());
        sizes.append(QString::number(units.last().size()));
    }
    if (!usable || !completeParameterSets(units, codec)) {
        log(QStringLiteral("Description creation failed with error ") +
            debugName(VideoStatus::formatDescriptionInvalidParameter) + QStringLiteral(" for , sizes: [") +
            sizes.join(QStringLiteral(", ")) + QLatin1Char(']'));
        return false;
    }

    VideoDecoderSettings settings;
    settings.codec = codec;
    settings.outputWidth = width;
    settings.outputHeight = height;
    QString error;
    session = VideoDecoder::create(settings, NalUnits::joinAnnexB(units), &error);
    if (!session) {
        log(QStringLiteral("Failed to create decodeSession ") + debugName(kDecoderMalfunction));
        return false;
    }
    log(QStringLiteral("Created decompression session with parameter set ") + H265ParameterSet::describe(*received),
        LogColor::Ignored);
    return true;
}

void VideoStreamDecoder::Core::decodeFrame(const QByteArray& body)
{
    const qint64 length = body.size();
    // Added on the main thread, where reading and writing the total cannot interleave with another
    // addition. The count is taken before the body is checked, so broken frames are included.
    onMain([length](VideoStreamDecoder& o) { o.totalBytesDecoded = o.totalBytesDecoded.get() + length; });

    const std::optional<QByteArray> annexB = NalUnits::lengthPrefixedToAnnexB(body);
    if (!annexB) {
        // Lengths that run past the body, or no unit at all: nothing the decoder may read.
        log(QStringLiteral("Decoding failed for ") + sessionDescription() + QLatin1Char(' ') +
            debugName(VideoStatus::blockBufferBadLength));
        fail(VideoStatus::decoderBadData);
        return;
    }
    // The session exists here because decodeOne() calls this only after setUpSession() has
    // returned true.
    VideoDecoder::Result result = session->decode(*annexB);
    switch (result.status) {
    case VideoDecoder::Status::Decoded: deliver(std::move(result.frame)); return;
    case VideoDecoder::Status::NoBuffer:
        log(QStringLiteral("Dropped frame"));
        fail(VideoStatus::requiredParameterMissing);
        return;
    // Kept apart from bad data, since the frame itself may be whole and only the picture it builds
    // on is lacking.
    case VideoDecoder::Status::ReferenceMissing: fail(VideoStatus::decoderReferenceMissing); return;
    case VideoDecoder::Status::NoPicture:
    case VideoDecoder::Status::BadData:
    case VideoDecoder::Status::TooLarge: fail(VideoStatus::decoderBadData); return;
    }
}

void VideoStreamDecoder::Core::deliver(PixelBufferRef picture)
{
    // Without a delegate the picture is dropped before it is stamped or queued.
    const auto d = delegate();
    if (!d || released()) return;
    const bool wantsSamples = d->wantsSampleBuffers();
    // Stamped before either hand-over, so both see the same frame unchanged afterwards.
    if (wantsSamples) picture->setPresentationTime(hostTimeInThirtieths());
    // The lambda holds its own reference to the picture, which must outlast this call because the
    // queue runs later.
    callBackQueue->async([this, picture] {
        withDelegate([&](VideoStreamDecoder& owner, VideoDecoderDelegate& delegate) {
            delegate.videoDecoderDidDecodeImageBuffer(owner, picture, MediaTime::invalid());
        });
    });
    if (wantsSamples)
        withDelegate([&](VideoStreamDecoder& owner, VideoDecoderDelegate& delegate) {
            delegate.videoDecoderDidDecodeSampleBuffer(owner, picture);
        });
}

void VideoStreamDecoder::Core::fail(OSStatus status)
{
    // With no delegate there is nobody to tell, so the failure is not logged either.
    if (!delegate()) return;
    log(QStringLiteral("Decoding error: Image buffer creation failed - ") + debugName(status), LogColor::Failed);
    withDelegate([status](VideoStreamDecoder& owner, VideoDecoderDelegate& d) {
        d.videoDecoderDidFailWithStatus(owner, status);
    });
}

VideoStreamDecoder::VideoStreamDecoder(CMVideoCodecType codecType, std::int32_t width, std::int32_t height)
    : codecType_(codecType), core_(std::make_shared<Core>(this, codecType))
{
    // Set after make_shared, as the constructor of Core has no shared owner to take a weak pointer
    // from yet, and before any work is queued that needs it.
    core_->self = core_;
    // An output the media layer cannot make would refuse every stream; it keeps the
    // default instead.
    const bool usable = width > 0 && height > 0 && width <= 8192 && height <= 8192;
    // Both sides fall back together: 0x720 becomes 1920x1080, not 1920x720. A side of 8192 is
    // still accepted.
    core_->width = usable ? width : 1920;
    core_->height = usable ? height : 1080;
    // The public values repeat the size in use, not the size asked for. `this->` is needed because
    // the parameters hide the members.
    this->width = core_->width;
    this->height = core_->height;
}

VideoStreamDecoder::~VideoStreamDecoder() { Core::release(core_); }

void VideoStreamDecoder::setDelegate(std::weak_ptr<VideoDecoderDelegate> delegate)
{
    core_->setDelegate(std::move(delegate));
}

void VideoStreamDecoder::setParameterSet(std::optional<QList<QByteArray>> parameterSet)
{
    // Changes only the stored sets; parameterSetView follows when publishParameterSetView() is
    // called.
    std::lock_guard lock(core_->parameterMutex);
    core_->parameterSet = std::move(parameterSet);
}

std::optional<QList<QByteArray>> VideoStreamDecoder::parameterSet() const
{
    std::lock_guard lock(core_->parameterMutex);
    return core_->parameterSet;
}

void VideoStreamDecoder::publishParameterSetView()
{
    // The sets are read when the main thread runs this, not when it is queued, so the view gets
    // the latest value even if they changed in between.
    core_->onMain([](VideoStreamDecoder& owner) { owner.parameterSetView = owner.parameterSet(); });
}

void VideoStreamDecoder::decode(QByteArray frame)
{
    // A frame is judged by the parameter sets known when it arrived: one that came before
    // any is dropped, even if they are set before the queue reaches it.
    bool parametersKnown;
    {
        std::lock_guard lock(core_->parameterMutex);
        parametersKnown = core_->parameterSet.has_value();
    }
    core_->workQueue->async([core = core_.get(), frame = std::move(frame), parametersKnown] {
        core->decodeOne(frame, parametersKnown);
    });
}

const SerialQueue& VideoStreamDecoder::decodeQueue() const { return *core_->workQueue; }

const SerialQueue& VideoStreamDecoder::callBackQueue() const { return *core_->callBackQueue; }

} // namespace vantle
