/*
 * Decodes one JPEG at a time with FFmpeg and converts it into a BGRA buffer supplied by the
 * caller. decode() checks the bytes, copies them into a padded buffer, runs them through the
 * decoder, asks for a frame of the decoded size and scales into it. The decoder context, packet,
 * picture and scaler sit in Codec and are reused from call to call without a lock, so calls must
 * not overlap. Input and decoding failures go through drop(), which counts them and logs some.
 */
#include "platform/media/MjpegDecoder.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/media/FfmpegSupport.h"

namespace vantle {

namespace {

// open() squares this into a budget of 268435456 pixels, which bounds the area but not the shape:
// 32768 x 8000 is 262144000 pixels and fits, so decode() checks the sides as well.
constexpr int kMaximumSide = 16384;

bool shouldLog(std::uint64_t count) { return count == 1 || count == 10 || count == 100 || count % 1000 == 0; }

// The "J" formats are full-range versions of the plain ones; libswscale wants the plain
// format plus the range, and warns about the old names.
AVPixelFormat plainFormat(AVPixelFormat format, bool& fullRange)
{
    // fullRange is set to true or left alone, so a range the caller already read from the picture
    // survives the default case.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

} // namespace

// Owns the FFmpeg objects. The destructor also cleans up after an open() that stopped halfway,
// because the free calls accept null.
struct MjpegDecoder::Codec {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;
    // What `scaler` was made for.
    int width = 0, height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    bool fullRange = false;

    bool open()
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        if (!codec) return false;
        context = avcodec_alloc_context3(codec);
        packet = av_packet_alloc();
        picture = av_frame_alloc();
        if (!context || !packet || !picture) return false;
        // One picture in, one picture out: frame threads would hold pictures back.
        context->thread_count = 1;
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
        // A damaged picture is an error, not a half-grey frame on air.
        context->err_recognition = AV_EF_EXPLODE | AV_EF_BUFFER;
        context->max_pixels = std::int64_t(kMaximumSide) * kMaximumSide;
        // Broken pictures are counted and logged here; the decoder's own complaint for
        // each of them stays quiet.
        context->log_level_offset = AV_LOG_TRACE - AV_LOG_PANIC + 8;
        return avcodec_open2(context, codec, nullptr) == 0;
    }

    ~Codec()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

MjpegDecoder::MjpegDecoder(QString cameraName) : cameraName_(std::move(cameraName)), codec_(std::make_unique<Codec>())
{
    // A failed open() leaves codec_ null instead of throwing; decode() then drops each picture it
    // is given.
    if (!codec_->open()) codec_.reset();
}

MjpegDecoder::~MjpegDecoder() = default;

bool MjpegDecoder::isComplete(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < 4 || data[0] != 0xff || data[1] != 0xd8) return false;
    std::size_t end = size;
    while (end > 2 && data[end - 1] == 0x00) --end;
    // FF D8 FF D9 00 00 has size 6, is trimmed to 4 and passes. With fewer than four bytes left
    // the two markers would overlap.
    return end >= 4 && data[end - 2] == 0xff && data[end - 1] == 0xd9;
}

void MjpegDecoder::drop(const QString& reason)
{
    ++dropped_;
    if (shouldLog(dropped_))
        logLine(QStringLiteral("Camera %1: %2 broken MJPEG frame(s) dropped so far (latest: %3)")
                    .arg(logExcerpt(cameraName_))
                    .arg(dropped_)
                    .arg(reason));
}

PixelBufferRef MjpegDecoder::decode(const std::uint8_t* data, std::size_t size, MediaTime presentationTime,
                                    const FrameSource& frames)
{
    if (!codec_) {
        drop(QStringLiteral("no MJPEG decoder in this FFmpeg"));
        return nullptr;
    }
    // The packet size is an int, so length plus padding has to stay within INT32_MAX.
    if (!isComplete(data, size) || size > std::size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) {
        drop(QStringLiteral("picture cut short"));
        return nullptr;
    }
    // The bit reader may look a little past the end; that tail must be ours and zero.
    input_.assign(data, data + size);
    input_.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);

    Codec& c = *codec_;
    // The packet borrows input_ and owns nothing, so input_ must not change until the decoder has
    // taken it.
    c.packet->data = input_.data();
    c.packet->size = int(size);
    int result = avcodec_send_packet(c.context, c.packet);
    // A picture that gives no output at once also comes back negative (EAGAIN) and counts as
    // broken.
    if (result >= 0) result = avcodec_receive_frame(c.context, c.picture);
    if (result < 0) {
        // Nothing of a broken picture may linger into the next one.
        avcodec_flush_buffers(c.context);
        drop(ffmpegErrorText(result));
        return nullptr;
    }
    AVFrame& picture = *c.picture;
    struct Unref {
        AVFrame* frame;
        ~Unref() { av_frame_unref(frame); }
    } unref{&picture};

    if (picture.decode_error_flags || (picture.flags & AV_FRAME_FLAG_CORRUPT)) {
        drop(QStringLiteral("damaged picture"));
        return nullptr;
    }
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaximumSide || picture.height > kMaximumSide) {
        drop(QStringLiteral("picture of %1 x %2").arg(picture.width).arg(picture.height));
        return nullptr;
    }

    const PixelGeometry geometry{PixelFormat::BGRA, picture.width, picture.height};
    // A missing or misshapen frame returns without drop(), because the picture itself was good.
    PixelBufferRef out = frames(geometry);
    // Never write past a frame: only one of exactly the picture's shape takes it.
    if (!out || out->geometry() != geometry) return nullptr;

    bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = plainFormat(AVPixelFormat(picture.format), fullRange);
    // The scaler is kept while size, format and range stay the same. A null one passes the first
    // test, so a failed creation is tried again with the next picture.
    if (!c.scaler || c.width != picture.width || c.height != picture.height || c.format != format ||
        c.fullRange != fullRange) {
        sws_freeContext(c.scaler);
        c.scaler = sws_getContext(picture.width, picture.height, format, picture.width, picture.height,
                                  AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        c.width = picture.width;
        c.height = picture.height;
        c.format = format;
        c.fullRange = fullRange;
        if (c.scaler) {
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
            // The source range follows the picture and the output is full range; 0, 1 << 16 and 1
            // << 16 are neutral brightness, contrast and saturation.
            sws_setColorspaceDetails(c.scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        }
    }
    if (!c.scaler) {
        drop(QStringLiteral("no conversion from the picture's pixel format"));
        return nullptr;
    }
    std::uint8_t* destination[4] = {out->planeData(0), nullptr, nullptr, nullptr};
    int destinationStride[4] = {out->bytesPerRow(0), 0, 0, 0};
    // sws_scale returns the rows written; fewer than the height would leave old rows in a reused
    // buffer.
    if (sws_scale(c.scaler, picture.data, picture.linesize, 0, picture.height, destination, destinationStride) !=
        picture.height) {
        drop(QStringLiteral("conversion failed"));
        return nullptr;
    }
    out->setPresentationTime(presentationTime);
    return out;
}

} // namespace vantle
