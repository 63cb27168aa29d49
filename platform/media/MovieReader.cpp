/*
 * Demuxes and decodes a movie file with FFmpeg and hands out its pictures (BGRA) and sound
 * (interleaved stereo float) as a stream of timed pieces. open() picks at most one video and one
 * audio track; next() has Impl::fill() read packets until a decoder yields something, which waits
 * in the pending queue. seek() jumps to a key frame, restarts the decoders and decodes forward,
 * then puts the pieces it kept back at the front of that queue. Packet, frame, converters and
 * queue are shared by these calls without a lock, so one thread or queue must use a reader at a
 * time.
 */
#include "platform/media/MovieReader.h"

#include "platform/media/FfmpegAllocationBound.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/PixelBufferPool.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace vantle {

namespace {

// Frames a consumer may hold at once (the player's queue ahead, the frame on screen, the
// renderer's copy) before the reader has to make unpooled ones.
constexpr int poolMinimum = 3;
// Beyond this many buffers in use, convert() falls back to a single unpooled one.
constexpr int poolMaximum = 16;

// The container's matrix is the track's own placement (16.16 fixed point, row vectors,
// pixel coordinates with y down); its translation is recomputed so the turned picture
// starts at the origin, as a matrix written without one intends.
AffineTransform transformFromDisplayMatrix(const int32_t* m, int w, int h)
{
    // Entries 0, 1, 3 and 4 are the 2 x 2 part; 65536 stands for 1.0. A zero determinant would
    // flatten the picture to a line or point, so identity is used instead.
    AffineTransform t{m[0] / 65536.0, m[1] / 65536.0, m[3] / 65536.0, m[4] / 65536.0, 0, 0};
    if (!std::isfinite(t.a + t.b + t.c + t.d) || t.a * t.d - t.b * t.c == 0) return AffineTransform::identity();
    // Starting at zero accounts for the fourth corner, the origin, which stays at (0, 0) while
    // there is no translation. For a quarter turn with a=0, b=1, c=-1, d=0 and 1920 x 1080, the
    // corners reach x = -1080, so tx becomes 1080 and ty stays 0.
    double minX = 0, minY = 0;
    for (const auto& [x, y] : {std::pair{double(w), 0.0}, std::pair{0.0, double(h)}, std::pair{double(w), double(h)}}) {
        double ox, oy;
        t.apply(x, y, ox, oy);
        minX = std::min(minX, ox);
        minY = std::min(minY, oy);
    }
    // The test for zero avoids storing a negative zero.
    t.tx = minX == 0 ? 0 : -minX;
    t.ty = minY == 0 ? 0 : -minY;
    return t;
}

// FFmpeg's closing calls take the address of a pointer so they can null it; here that is the
// deleter's own copy.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
struct SwrFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};

// Returns null on any failure, and open() then treats the track as absent rather than failing the
// file.
std::unique_ptr<AVCodecContext, CodecCloser> openDecoder(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    std::unique_ptr<AVCodecContext, CodecCloser> context(avcodec_alloc_context3(codec));
    if (!context) return nullptr;
    if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
    // Lets the decoder interpret packet timestamps in the stream's units.
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

} // namespace

// Once open() has finished, a decoder pointer is set exactly when its stream index is not
// negative. Members are destroyed in reverse order, so the order of declaration matters.
struct MovieReader::Impl {
    std::unique_ptr<FfmpegAllocationBound> allocationBound;   // outlives the demuxer
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    int videoIndex = -1;
    int audioIndex = -1;
    std::unique_ptr<AVCodecContext, CodecCloser> video;
    std::unique_ptr<AVCodecContext, CodecCloser> audio;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, SwsFreer> scaler;
    std::unique_ptr<SwrContext, SwrFreer> resampler;
    std::unique_ptr<PixelBufferPool> pool;
    // Stands in for a picture's length when neither the frame nor the stream gives one.
    double frameDuration = 1.0 / 30;
    double audioRate = 1;
    int resamplerInputRate = 0;
    bool demuxDone = false;
    // A missing track counts as drained, so fill() does not wait for it.
    bool videoDrained = true;
    bool audioDrained = true;
    // Pieces decoded ahead (a seek decodes up to its target; one packet may give several
    // frames).
    std::deque<Item> pending;

    double seconds(int64_t pts, AVRational base) const
    {
        // With a time base of 1/90000, a pts of 180000 is 2.0 seconds. A missing timestamp reads
        // as 0.
        return pts == AV_NOPTS_VALUE ? 0.0 : double(pts) * av_q2d(base);
    }

    // Returns null if no buffer or scaler can be had or scaling fails; pushVideo() then leaves the
    // picture out.
    PixelBufferRef convert(const AVFrame* source, double time)
    {
        const PixelGeometry geometry{PixelFormat::BGRA, source->width, source->height};
        if (!geometry.isValid()) return nullptr;
        // A stream whose picture size changes gets a pool of the new size: a frame is
        // never written beyond its own geometry.
        if (!pool || pool->geometry() != geometry)
            pool = std::make_unique<PixelBufferPool>(geometry, poolMinimum, poolMaximum);
        PixelBufferRef target = pool->acquire();
        if (!target) target = PixelBuffer::create(geometry);
        if (!target) return nullptr;
        // sws_getCachedContext either returns the context it was given or frees it and makes
        // another, so ownership has to be released first to avoid freeing it twice.
        scaler.reset(sws_getCachedContext(scaler.release(), source->width, source->height,
                                          AVPixelFormat(source->format), geometry.width, geometry.height,
                                          AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler) return nullptr;
        uint8_t* planes[4] = {target->planeData(0), nullptr, nullptr, nullptr};
        int strides[4] = {target->bytesPerRow(0), 0, 0, 0};
        if (sws_scale(scaler.get(), source->data, source->linesize, 0, source->height, planes, strides) <= 0)
            return nullptr;
        target->setPresentationTime(MediaTime::fromSeconds(time, 90000));
        return target;
    }

    bool ensureResampler(const AVFrame* source)
    {
        // Speed is applied by misstating the input rate: at audioRate 2, 48000 Hz sound is
        // declared as 96000 Hz, so converting to 48000 Hz yields half as many samples and a higher
        // pitch.
        const int inputRate = std::max(1, int(std::lround(source->sample_rate * audioRate)));
        if (resampler && inputRate == resamplerInputRate) return true;
        resampler.reset();
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout inLayout{};
        // Sound without a usable channel layout gets the default one for the decoder's channel
        // count, at least mono.
        if (source->ch_layout.nb_channels > 0 && av_channel_layout_check(&source->ch_layout))
            av_channel_layout_copy(&inLayout, &source->ch_layout);
        else
            av_channel_layout_default(&inLayout, std::max(1, audio->ch_layout.nb_channels));
        SwrContext* context = nullptr;
        const int status = swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_FLT, outputSampleRate, &inLayout,
                                               AVSampleFormat(source->format), inputRate, 0, nullptr);
        // The resampler has its own copy of the layout by now, so this one is released before the
        // status is checked.
        av_channel_layout_uninit(&inLayout);
        if (status < 0 || !context) return false;
        resampler.reset(context);
        if (swr_init(context) < 0) {
            resampler.reset();
            return false;
        }
        // Recorded after a successful init only; after a failure the resampler is null and the
        // next frame tries again.
        resamplerInputRate = inputRate;
        return true;
    }

    void pushAudio(const AVFrame* source)
    {
        if (!ensureResampler(source)) return;
        // This is an upper bound, including samples the resampler still holds; the vector is cut
        // to the real count after conversion.
        const int capacity = int(swr_get_out_samples(resampler.get(), source->nb_samples));
        if (capacity <= 0) return;
        Item item;
        item.kind = Item::Kind::Audio;
        item.samples.resize(size_t(capacity) * outputChannels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(item.samples.data())};
        const int made = swr_convert(resampler.get(), out, capacity,
                                     const_cast<const uint8_t**>(source->extended_data), source->nb_samples);
        // Zero is not an error: the resampler may keep a short input back for the next call.
        if (made <= 0) return;
        item.samples.resize(size_t(made) * outputChannels);
        item.seconds = seconds(source->best_effort_timestamp, format->streams[audioIndex]->time_base);
        // Length in media time, not in playing time: 512 output frames at 48000 Hz and audioRate 2
        // cover 512 / 48000 * 2, about 0.0213 seconds of the movie.
        item.duration = double(made) / outputSampleRate * audioRate;
        pending.push_back(std::move(item));
    }

    void pushVideo(const AVFrame* source)
    {
        const AVRational base = format->streams[videoIndex]->time_base;
        Item item;
        item.kind = Item::Kind::Video;
        item.seconds = seconds(source->best_effort_timestamp, base);
        // The frame's own length wins, which matters for files with a varying frame rate.
        item.duration = source->pkt_duration > 0 ? double(source->pkt_duration) * av_q2d(base) : frameDuration;
        item.frame = convert(source, item.seconds);
        if (item.frame) pending.push_back(std::move(item));
    }

    // Takes every frame the decoder has ready.
    void receive(AVCodecContext* decoder, bool isVideo, bool& drained)
    {
        for (;;) {
            // The one AVFrame is reused for both tracks, so it is unreferenced after each piece
            // has been copied out of it.
            const int status = avcodec_receive_frame(decoder, frame.get());
            // End of file is reported only after the decoder was sent a null packet and has given
            // up its last frame.
            if (status == AVERROR_EOF) {
                drained = true;
                return;
            }
            if (status < 0) return;   // EAGAIN: wants more input; other errors: skip
            if (isVideo)
                pushVideo(frame.get());
            else
                pushAudio(frame.get());
            av_frame_unref(frame.get());
        }
    }

    // Decodes until at least one piece is pending or everything is drained.
    void fill()
    {
        // A packet may yield nothing, as when a decoder waits for reordered pictures, so reading
        // goes on. Returning with an empty queue means the file is finished, which next() and
        // seek() rely on.
        while (pending.empty()) {
            if (demuxDone) {
                if (video && !videoDrained) receive(video.get(), true, videoDrained);
                if (audio && !audioDrained) receive(audio.get(), false, audioDrained);
                if ((!video || videoDrained) && (!audio || audioDrained)) return;
                continue;
            }
            const int status = av_read_frame(format.get(), packet.get());
            if (status < 0) {
                // End of file, or a file cut short: flush what the decoders hold.
                demuxDone = true;
                // A null packet switches a decoder to draining, so pictures it held back for
                // reordering still come out.
                if (video) avcodec_send_packet(video.get(), nullptr);
                if (audio) avcodec_send_packet(audio.get(), nullptr);
                continue;
            }
            if (packet->stream_index == videoIndex && video) {
                avcodec_send_packet(video.get(), packet.get());   // a bad packet is skipped
                receive(video.get(), true, videoDrained);
            } else if (packet->stream_index == audioIndex && audio) {
                avcodec_send_packet(audio.get(), packet.get());
                receive(audio.get(), false, audioDrained);
            }
            // Packets of other streams arrive here untouched and are released too.
            av_packet_unref(packet.get());
        }
    }

    // Needed after a seek: flushing also ends the draining state, without which decoders that had
    // reached the end would accept no more packets. Dropping the resampler discards sound from
    // before the jump, and ensureResampler() builds another.
    void restartDecoders()
    {
        pending.clear();
        demuxDone = false;
        videoDrained = !video;
        audioDrained = !audio;
        if (video) avcodec_flush_buffers(video.get());
        if (audio) avcodec_flush_buffers(audio.get());
        resampler.reset();
    }
};

MovieReader::MovieReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieReader::~MovieReader() = default;

std::unique_ptr<MovieReader> MovieReader::open(const QString& path, bool decodeAudio)
{
    auto impl = std::make_unique<Impl>();
    if (!impl->packet || !impl->frame) throw MovieError("Out of memory opening " + path.toStdString());
    AVFormatContext* context = nullptr;
    const QByteArray file = path.toUtf8();
    impl->allocationBound = std::make_unique<FfmpegAllocationBound>(path);
    int status = avformat_open_input(&context, file.constData(), nullptr, nullptr);
    if (status < 0)
        throw MovieError(QStringLiteral("Cannot open %1: %2").arg(path, ffmpegErrorText(status)).toStdString());
    // Ownership passes here only after success, since avformat_open_input frees the context itself
    // when it fails.
    impl->format.reset(context);
    status = avformat_find_stream_info(context, nullptr);
    if (status < 0)
        throw MovieError(QStringLiteral("Cannot read %1: %2").arg(path, ffmpegErrorText(status)).toStdString());

    MovieInfo info;
    impl->videoIndex = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->videoIndex >= 0 && (context->streams[impl->videoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        impl->videoIndex = -1;   // cover art is not a picture track
    if (impl->videoIndex >= 0) {
        AVStream* stream = context->streams[impl->videoIndex];
        impl->video = openDecoder(stream);
        // A track without a size or a working decoder is given up, and the file may still open for
        // its sound.
        if (!impl->video || stream->codecpar->width <= 0 || stream->codecpar->height <= 0) {
            impl->video.reset();
            impl->videoIndex = -1;
        }
    }
    if (impl->videoIndex >= 0) {
        AVStream* stream = context->streams[impl->videoIndex];
        info.hasVideo = true;
        info.width = stream->codecpar->width;
        info.height = stream->codecpar->height;
        // The average rate is preferred, the stream's base rate is the fallback. 30000/1001 gives
        // about 29.97 pictures a second and a frameDuration of about 0.0334 seconds.
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            info.frameRate = av_q2d(rate);
            impl->frameDuration = 1.0 / info.frameRate;
        }
        size_t size = 0;
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        // The matrix is nine 32-bit values, 36 bytes; shorter side data is ignored rather than
        // read past its end.
        if (matrix && size >= 9 * sizeof(int32_t))
            info.preferredTransform =
                transformFromDisplayMatrix(reinterpret_cast<const int32_t*>(matrix), info.width, info.height);
    }
    if (decodeAudio) {
        impl->audioIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (impl->audioIndex >= 0) {
            AVStream* stream = context->streams[impl->audioIndex];
            impl->audio = openDecoder(stream);
            // A sound track that cannot be decoded is dropped without an error as long as there is
            // a picture.
            if (!impl->audio) impl->audioIndex = -1;
            else {
                info.hasAudio = true;
                info.audioSampleRate = stream->codecpar->sample_rate;
                info.audioChannels = stream->codecpar->ch_layout.nb_channels;
            }
        }
    }
    if (!info.hasVideo && !info.hasAudio)
        throw MovieError(QStringLiteral("No playable video or audio in %1").arg(path).toStdString());
    // The container's length is in units of AV_TIME_BASE, a million per second, so 12500000 is
    // 12.5 seconds. If it is unknown, the video track's length is used in that track's own time
    // base.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        info.duration = double(context->duration) / AV_TIME_BASE;
    else if (impl->videoIndex >= 0 && context->streams[impl->videoIndex]->duration != AV_NOPTS_VALUE)
        info.duration = impl->seconds(context->streams[impl->videoIndex]->duration,
                                      context->streams[impl->videoIndex]->time_base);
    impl->videoDrained = !impl->video;
    impl->audioDrained = !impl->audio;

    auto reader = std::unique_ptr<MovieReader>(new MovieReader(std::move(impl)));
    reader->info_ = info;
    return reader;
}

// Hands out pieces in the order they were decoded, so sound and pictures are interleaved as the
// file and the decoders deliver them and not sorted by time. An empty Item means everything has
// been delivered.
MovieReader::Item MovieReader::next()
{
    impl_->fill();
    if (impl_->pending.empty()) return {};
    Item item = std::move(impl_->pending.front());
    impl_->pending.pop_front();
    return item;
}

// Returns false if the container cannot seek there; pending pieces and decoder state are then left
// as they were. Negative times count as 0.
bool MovieReader::seek(double seconds)
{
    seconds = std::max(0.0, seconds);
    // The picture track leads when there is one, because its key frames decide where decoding can
    // start.
    const int index = impl_->videoIndex >= 0 ? impl_->videoIndex : impl_->audioIndex;
    AVStream* stream = impl_->format->streams[index];
    // The target is in the stream's units: 2.5 seconds at 1/90000 is 225000. It is raised to the
    // stream's first timestamp if that is later.
    int64_t target = int64_t(std::floor(seconds / av_q2d(stream->time_base)));
    if (stream->start_time != AV_NOPTS_VALUE) target = std::max(target, stream->start_time);
    // The backward flag picks a key frame at or before the target, so the wanted picture can be
    // rebuilt by decoding forward.
    if (av_seek_frame(impl_->format.get(), index, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    impl_->restartDecoders();

    // Decode forward from the key frame: pictures that end before the target go, and so
    // does sound before it; the frame showing at the target is the next video piece.
    std::deque<Item> kept;
    const bool hasVideo = impl_->video != nullptr;
    for (;;) {
        impl_->fill();
        if (impl_->pending.empty()) break;
        Item item = std::move(impl_->pending.front());
        impl_->pending.pop_front();
        if (item.kind == Item::Kind::Video) {
            // At 25 pictures a second and a target of 1.0, the picture at 0.96 ends at 1.0 and is
            // passed over for the one starting there. The small tolerance absorbs rounding in that
            // sum.
            if (item.seconds + item.duration <= seconds + 1e-9) {
                // Keep the newest one in hand: past the end it is the last picture.
                std::erase_if(kept, [](const Item& k) { return k.kind == Item::Kind::Video; });
                kept.push_back(std::move(item));
                continue;
            }
            // The picture in hand was only a fallback for the end of the file; sound already kept
            // stays.
            std::erase_if(kept, [](const Item& k) { return k.kind == Item::Kind::Video; });
            kept.push_back(std::move(item));
            break;
        }
        const double end = item.seconds + item.duration;
        if (end <= seconds) continue;
        if (item.seconds < seconds) {
            // Sound that straddles the target is cut at it. A piece at 1.0 lasting 0.02 seconds
            // with 960 stereo frames and a target of 1.005 loses about 240 frames, or 480 floats.
            // Dropping whole frames keeps left and right in step.
            const size_t drop = size_t((seconds - item.seconds) / item.duration * double(item.samples.size() / 2));
            item.samples.erase(item.samples.begin(), item.samples.begin() + std::min(item.samples.size(), drop * 2));
            item.duration = end - seconds;
            item.seconds = seconds;
        }
        kept.push_back(std::move(item));
        // Without pictures, the first sound reaching past the target ends the search.
        if (!hasVideo) break;
    }
    // What was decoded past the target stays in order after it.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) impl_->pending.push_front(std::move(*it));
    return true;
}

// Zero, negative and non-finite rates are ignored. A new rate applies to sound decoded from now
// on; pieces already pending keep the old one.
void MovieReader::setAudioRate(double rate)
{
    if (rate > 0 && std::isfinite(rate)) impl_->audioRate = rate;
}

// Moves the reading position: a later next() continues after the returned picture, and sound met
// on the way is discarded. For a time past the end, seek() has kept the last picture, so that one
// is returned.
PixelBufferRef MovieReader::frameAt(double seconds)
{
    if (!impl_->video || !seek(seconds)) return nullptr;
    for (;;) {
        Item item = next();
        if (item.kind == Item::Kind::End) return nullptr;
        if (item.kind == Item::Kind::Video) return item.frame;
    }
}

} // namespace vantle
