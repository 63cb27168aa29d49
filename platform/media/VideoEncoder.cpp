/*
 * Turns BGRA or NV12 frames into H.264 or HEVC access units through FFmpeg. create() clamps the
 * settings, opens the codec and allocates one 4:2:0 picture; encode() converts each frame into
 * that picture, sends it under a running number and drains the packets that are ready. The codec
 * sees only those numbers, so the caller's presentation times wait in a queue and are matched to
 * packets by number. flush() signals the end of the stream, so it has to come after the last
 * encode().
 */
#include "platform/media/VideoEncoder.h"

#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <cstring>

namespace vantle {

namespace {

constexpr std::int64_t kMinimumBitRate = 1000;
constexpr std::int64_t kMaximumBitRate = 2'000'000'000;

// Every format other than NV12 is read as BGRA, so a further pixel format needs its own case here.
AVPixelFormat sourceFormat(PixelFormat format)
{
    return format == PixelFormat::NV12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_BGRA;
}

} // namespace

struct VideoEncoder::State {
    VideoEncoderSettings settings;
    AVCodecContext* context = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // The geometry `scaler` was built for; a frame that differs from it causes a rebuild.
    PixelGeometry scalerSource;
    std::vector<std::uint8_t> staging;   // padded copy for sizes the scaler would over-read
    std::vector<MediaTime> times;        // presentation times by frame number, in order
    // Number of the next frame, used as its pts. `times` covers the numbers from nextFrame -
    // times.size() up to nextFrame - 1.
    std::int64_t nextFrame = 0;

    // Also cleans up after a create() that stopped halfway: these FFmpeg calls accept null, so
    // members not yet allocated do no harm.
    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&context);
    }

    // Scales and converts `frame` into `picture`. False when no scaler can be made for the
    // geometry, the picture cannot be made writable or no rows come out.
    bool convert(const PixelBuffer& frame)
    {
        const PixelGeometry source = frame.geometry();
        if (!scaler || scalerSource != source) {
            sws_freeContext(scaler);
            scaler = sws_getContext(source.width, source.height, sourceFormat(source.format), settings.width,
                                    settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
            // Recorded even when the scaler could not be made; the null `scaler` still makes the
            // next call try again.
            scalerSource = source;
            if (!scaler) return false;
            // BGRA in full range; out BT.709 limited range, as the stream's VUI says.
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            // NV12 input is taken as limited range. Brightness stays at 0, and contrast and
            // saturation at 1.0, which is 1 << 16 in 16.16 fixed point.
            sws_setColorspaceDetails(scaler, bt709, source.format == PixelFormat::BGRA ? 1 : 0, bt709, 0, 0, 1 << 16,
                                     1 << 16);
        }
        // The codec may still hold a reference to the buffers of the frame sent before. This swaps
        // in new ones in that case, so that writing does not alter a picture being encoded.
        if (av_frame_make_writable(picture) < 0) return false;
        const std::uint8_t* planes[4] = {};
        int strides[4] = {};
        // The scaler's vector code reads rows in blocks, and so past the end of a frame
        // whose rows are not a block multiple or that it scales: such frames go through a
        // padded copy.
        const bool exact = source.width == settings.width && source.height == settings.height;
        const bool aligned = frame.bytesPerRow(0) % 64 == 0;
        if (exact && aligned) {
            for (int p = 0; p < frame.planeCount(); ++p) {
                planes[p] = frame.planeData(p);
                strides[p] = frame.bytesPerRow(p);
            }
        } else {
            // Two entries are enough: BGRA has one plane, NV12 has two.
            std::size_t offset[2] = {};
            std::size_t total = 0;
            for (int p = 0; p < frame.planeCount(); ++p) {
                // Rounds the row length up to a multiple of 64: 5464 bytes become 5504, while 5504
                // stays as it is.
                strides[p] = (frame.bytesPerRow(p) + 63) / 64 * 64;
                offset[p] = total;
                // The spare row after each plane keeps reads past the last real row inside
                // `staging`.
                total += std::size_t(strides[p]) * std::size_t(frame.planeHeight(p) + 1);
            }
            // Zeroes the padding, so whatever is read beyond a row has a defined value. The vector
            // keeps its capacity, so later frames of the same size need no new allocation.
            staging.assign(total, 0);
            for (int p = 0; p < frame.planeCount(); ++p) {
                for (int row = 0; row < frame.planeHeight(p); ++row)
                    std::memcpy(staging.data() + offset[p] + std::size_t(row) * std::size_t(strides[p]),
                                frame.planeData(p) + std::size_t(row) * std::size_t(frame.bytesPerRow(p)),
                                std::size_t(frame.bytesPerRow(p)));
                planes[p] = staging.data() + offset[p];
            }
        }
        return sws_scale(scaler, planes, strides, 0, source.height, picture->data, picture->linesize) > 0;
    }

    // Collects packets until the codec wants more input (EAGAIN) or has ended (EOF); both count as
    // success and give 0. Another negative code is returned as it is, and packets appended before
    // it stay in `out`.
    int drain(std::vector<EncodedVideoFrame>& out)
    {
        for (;;) {
            const int result = avcodec_receive_packet(context, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
            if (result < 0) return result;
            EncodedVideoFrame encoded;
            // Copies the bytes, because av_packet_unref() below gives up the packet's own data.
            encoded.annexB = QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
            encoded.keyFrame = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            encoded.presentationTime = timeOf(packet->pts);
            out.push_back(std::move(encoded));
            av_packet_unref(packet);
        }
    }

    // Frame numbers stand in for time inside the encoder (a fixed time base); the times
    // given come back out with their frames.
    MediaTime timeOf(std::int64_t number)
    {
        // With nextFrame 12 and three times queued, `first` is 9. Packet 10 takes times[1] and
        // erases two entries, leaving only frame 11; the time of frame 9 goes too, since packets
        // come out in frame order.
        const std::int64_t first = nextFrame - std::int64_t(times.size());
        // Also catches a packet without a pts, whose AV_NOPTS_VALUE lies far below any frame
        // number.
        if (number < first || number >= nextFrame) return MediaTime::invalid();
        const MediaTime time = times[std::size_t(number - first)];
        const std::size_t done = std::size_t(number - first + 1);
        times.erase(times.begin(), times.begin() + std::ptrdiff_t(done));
        return time;
    }
};

std::unique_ptr<VideoEncoder> VideoEncoder::create(const VideoEncoderSettings& settings, QString* error)
{
    auto fail = [error](QString why) -> std::unique_ptr<VideoEncoder> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // 4:2:0 chroma has half the width and half the height of the picture, hence even sizes only.
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2 ||
        settings.width > 8192 || settings.height > 8192)
        return fail(QStringLiteral("unsupported size %1 x %2").arg(settings.width).arg(settings.height));
    const bool hevc = settings.codec == VideoCodec::HEVC;
    const AVCodec* codec = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (!codec) return fail(hevc ? QStringLiteral("no libx265 encoder") : QStringLiteral("no libx264 encoder"));

    auto state = std::make_unique<State>();
    state->settings = settings;
    // The clamped values are what settings() reports: a rate of 0 frames per second becomes 1, and
    // 500 becomes 240.
    state->settings.framesPerSecond = std::clamp(settings.framesPerSecond, 1, 240);
    state->settings.maximumKeyFrameInterval = std::max(1, settings.maximumKeyFrameInterval);
    state->settings.bitRate = std::clamp(settings.bitRate, kMinimumBitRate, kMaximumBitRate);
    const VideoEncoderSettings& s = state->settings;

    // Stored in the state at once, so that each failure return below frees it.
    AVCodecContext* c = state->context = avcodec_alloc_context3(codec);
    if (!c) return fail(QStringLiteral("out of memory"));
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, matching the pts that grows by one: at 30 frames per second, frame 90
    // stands for second 3. Rate control works on this clock, not on the presentation times given
    // to encode().
    c->time_base = AVRational{1, s.framesPerSecond};
    c->framerate = AVRational{s.framesPerSecond, 1};
    c->gop_size = s.maximumKeyFrameInterval;
    // Without B-frames packets leave in the order frames went in, which timeOf() relies on when it
    // erases earlier times.
    c->max_b_frames = 0;
    c->bit_rate = s.bitRate;
    // Rate control that settles within a fraction of a second: a frame never waits for
    // the budget of frames to come.
    c->rc_max_rate = s.bitRate;
    // Half a second at the average rate, in bits: 3,317,760 bit/s gives 1,658,880.
    c->rc_buffer_size = int(std::min<std::int64_t>(s.bitRate / 2, INT32_MAX));
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    // Parameter sets out of band (extradata), never repeated inside the frames.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The private options must be set before avcodec_open2(), which reads them.
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    if (hevc) {
        av_opt_set(c->priv_data, "profile", "main", 0);
        av_opt_set(c->priv_data, "x265-params", "log-level=error:bframes=0:repeat-headers=0:info=0:aud=0", 0);
    } else {
        av_opt_set(c->priv_data, "profile", "high", 0);
        av_opt_set(c->priv_data, "x264-params", "aud=0:repeat-headers=0", 0);
    }
    if (const int result = avcodec_open2(c, codec, nullptr); result < 0)
        return fail(QStringLiteral("cannot open the encoder: ") + ffmpegErrorText(result));
    // parameterSets() hands out the extradata without a check of its own, so an encoder without
    // any is refused here.
    if (!c->extradata || c->extradata_size <= 0) return fail(QStringLiteral("the encoder gave no parameter sets"));

    state->picture = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->picture || !state->packet) return fail(QStringLiteral("out of memory"));
    state->picture->format = AV_PIX_FMT_YUV420P;
    state->picture->width = s.width;
    state->picture->height = s.height;
    state->picture->color_range = AVCOL_RANGE_MPEG;
    state->picture->colorspace = AVCOL_SPC_BT709;
    state->picture->color_primaries = AVCOL_PRI_BT709;
    state->picture->color_trc = AVCOL_TRC_BT709;
    // Reads the format and size set above to work out the planes, so it must follow them.
    if (av_frame_get_buffer(state->picture, 0) < 0) return fail(QStringLiteral("out of memory"));
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(state)));
}

VideoEncoder::VideoEncoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoEncoder::~VideoEncoder() = default;

const VideoEncoderSettings& VideoEncoder::settings() const { return state_->settings; }

QByteArray VideoEncoder::parameterSets() const
{
    const AVCodecContext* c = state_->context;
    return QByteArray(reinterpret_cast<const char*>(c->extradata), c->extradata_size);
}

// Works in three steps: convert, send, drain. A frame the codec refuses uses up no number and
// queues no time, so numbers and times stay in step for the next one.
bool VideoEncoder::encode(const PixelBuffer& frame, MediaTime presentationTime, std::vector<EncodedVideoFrame>& out,
                          QString* error)
{
    State& s = *state_;
    if (!frame.geometry().isValid()) {
        if (error) *error = QStringLiteral("empty frame");
        return false;
    }
    if (!s.convert(frame)) {
        if (error) *error = QStringLiteral("cannot convert the frame");
        return false;
    }
    s.picture->pts = s.nextFrame;
    int result = avcodec_send_frame(s.context, s.picture);
    if (result >= 0) {
        // Queued before drain(), because this frame's own packet usually comes out there and looks
        // its time up.
        s.times.push_back(presentationTime);
        ++s.nextFrame;
        result = s.drain(out);
    }
    if (result < 0) {
        if (error) *error = ffmpegErrorText(result);
        return false;
    }
    return true;
}

// The null frame tells the codec that the stream has ended. It gives up what it holds and takes no
// further frames.
void VideoEncoder::flush(std::vector<EncodedVideoFrame>& out)
{
    State& s = *state_;
    if (avcodec_send_frame(s.context, nullptr) >= 0) s.drain(out);
}

} // namespace vantle
