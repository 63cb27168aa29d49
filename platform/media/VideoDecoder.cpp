#include "platform/media/VideoDecoder.h"

#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace vantle {

namespace {

// Pictures the owner still holds (the renderer keeps the newest, a preview another) plus
// the one being written.
constexpr int kPoolMinimum = 3;
constexpr int kPoolMaximum = 8;

} // namespace

struct VideoDecoder::State {
    VideoDecoderSettings settings;
    AVCodecContext* context = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0;
    int scalerHeight = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    std::unique_ptr<PixelBufferPool> pool;
    std::vector<std::uint8_t> input;   // the unit with the zeroed tail the bit reader may read
    bool awaitingKeyFrame = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&context);
    }

    bool withinLimits(int width, int height) const
    {
        return width > 0 && height > 0 && width <= settings.maximumWidth && height <= settings.maximumHeight;
    }

    Result convert()
    {
        const AVFrame& p = *picture;
        if (!withinLimits(p.width, p.height))
            return {Status::TooLarge, nullptr, QStringLiteral("picture of %1 x %2").arg(p.width).arg(p.height)};
        const AVPixelFormat format = AVPixelFormat(p.format);
        if (!scaler || scalerWidth != p.width || scalerHeight != p.height || scalerFormat != format) {
            sws_freeContext(scaler);
            scaler = sws_getContext(p.width, p.height, format, settings.outputWidth, settings.outputHeight,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            scalerWidth = p.width;
            scalerHeight = p.height;
            scalerFormat = format;
            if (!scaler) return {Status::BadData, nullptr, QStringLiteral("no conversion from the picture's format")};
            const bool fullRange = p.color_range == AVCOL_RANGE_JPEG;
            // The companion apps' streams are BT.709; an unmarked stream is taken as such.
            const int* coefficients =
                sws_getCoefficients(p.colorspace == AVCOL_SPC_BT470BG || p.colorspace == AVCOL_SPC_SMPTE170M
                                        ? SWS_CS_ITU601
                                        : SWS_CS_ITU709);
            sws_setColorspaceDetails(scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        }
        PixelBufferRef out = pool->acquire();
        if (!out) return {Status::NoBuffer, nullptr, QStringLiteral("every output frame is in use")};
        std::uint8_t* planes[4] = {out->planeData(0), nullptr, nullptr, nullptr};
        int strides[4] = {out->bytesPerRow(0), 0, 0, 0};
        if (sws_scale(scaler, p.data, p.linesize, 0, p.height, planes, strides) <= 0)
            return {Status::BadData, nullptr, QStringLiteral("conversion failed")};
        return {Status::Decoded, std::move(out), {}};
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::create(const VideoDecoderSettings& settings,
                                                   const QByteArray& parameterSets, QString* error)
{
    auto fail = [error](QString why) -> std::unique_ptr<VideoDecoder> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (settings.outputWidth <= 0 || settings.outputHeight <= 0 || settings.outputWidth > 8192 ||
        settings.outputHeight > 8192 || settings.maximumWidth <= 0 || settings.maximumHeight <= 0)
        return fail(QStringLiteral("unsupported output size"));
    if (parameterSets.isEmpty() || parameterSets.size() > 1024 * 1024) return fail(QStringLiteral("no parameter sets"));
    const AVCodec* codec = avcodec_find_decoder(settings.codec == VideoCodec::HEVC ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!codec) return fail(QStringLiteral("no decoder for the codec"));

    auto state = std::make_unique<State>();
    state->settings = settings;
    AVCodecContext* c = state->context = avcodec_alloc_context3(codec);
    if (!c) return fail(QStringLiteral("out of memory"));
    c->extradata = static_cast<std::uint8_t*>(av_mallocz(std::size_t(parameterSets.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!c->extradata) return fail(QStringLiteral("out of memory"));
    std::memcpy(c->extradata, parameterSets.constData(), std::size_t(parameterSets.size()));
    c->extradata_size = int(parameterSets.size());
    // Every picture out as soon as it is in: slice threads only, no frame delay.
    c->flags |= AV_CODEC_FLAG_LOW_DELAY;
    c->thread_type = FF_THREAD_SLICE;
    c->thread_count = 0;
    // What a stream may declare, checked before the decoder allocates its pictures.
    c->max_pixels = std::int64_t(settings.maximumWidth) * settings.maximumHeight;
    c->err_recognition = AV_EF_EXPLODE;
    if (const int result = avcodec_open2(c, codec, nullptr); result < 0)
        return fail(QStringLiteral("cannot open the decoder: ") + ffmpegErrorText(result));
    state->picture = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->picture || !state->packet) return fail(QStringLiteral("out of memory"));
    state->pool = std::make_unique<PixelBufferPool>(
        PixelGeometry{PixelFormat::BGRA, settings.outputWidth, settings.outputHeight}, kPoolMinimum, kPoolMaximum);
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoDecoder::~VideoDecoder() = default;

const VideoDecoderSettings& VideoDecoder::settings() const { return state_->settings; }

VideoDecoder::Result VideoDecoder::decode(const QByteArray& annexB)
{
    State& s = *state_;
    if (annexB.isEmpty() || annexB.size() > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return {Status::BadData, nullptr, QStringLiteral("empty unit")};
    s.input.assign(annexB.constData(), annexB.constData() + annexB.size());
    s.input.resize(std::size_t(annexB.size()) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    s.packet->data = s.input.data();
    s.packet->size = int(annexB.size());

    int result = avcodec_send_packet(s.context, s.packet);
    av_packet_unref(s.packet);
    if (result >= 0) result = avcodec_receive_frame(s.context, s.picture);
    if (result == AVERROR(EAGAIN)) return {Status::NoPicture, nullptr, {}};
    if (result < 0) {
        // Nothing of a broken unit may linger into the next; what follows it needs a key
        // frame to be whole again.
        avcodec_flush_buffers(s.context);
        s.awaitingKeyFrame = true;
        const bool tooLarge = result == AVERROR(EINVAL) && s.context->width * std::int64_t(s.context->height) >
                                                             s.context->max_pixels;
        return {tooLarge ? Status::TooLarge : Status::BadData, nullptr, ffmpegErrorText(result)};
    }
    struct Unref {
        AVFrame* frame;
        ~Unref() { av_frame_unref(frame); }
    } unref{s.picture};

    if (s.picture->decode_error_flags || (s.picture->flags & AV_FRAME_FLAG_CORRUPT)) {
        s.awaitingKeyFrame = true;
        return {Status::BadData, nullptr, QStringLiteral("damaged picture")};
    }
    if (s.awaitingKeyFrame) {
        if (!s.picture->key_frame) return {Status::ReferenceMissing, nullptr, QStringLiteral("waiting for a key frame")};
        s.awaitingKeyFrame = false;
    }
    return s.convert();
}

} // namespace vantle
