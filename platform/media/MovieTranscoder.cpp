/*
 * Converts a movie into an MPEG-4 file with HEVC video and AAC sound, in one blocking call that
 * runs a single Job. Packets read from the input go to the decoder of their track. Pictures are
 * then scaled and turned upright, while sound is resampled and cut into encoder-sized blocks, and
 * one shared encode step hands the results to the muxer. At the end the decoders are drained
 * before the encoders, and the trailer comes last. Steps report through a Result in which
 * `converted` means "carry on" and anything else stops the job. A cancel flag owned by the caller
 * is polled along the way.
 */
#include "platform/media/MovieTranscoder.h"

#include "platform/media/FfmpegAllocationBound.h"
#include "platform/media/FfmpegSupport.h"

#include <QFile>

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace vantle {

namespace {

using Clock = std::chrono::steady_clock;

// Sorts out errors that come from the place being written to (disk full, file too large, quota,
// I/O, read-only, no permission), so that writeFailure can give advice on disk space instead of
// blaming the movie.
bool isWriteError(int code)
{
    return code == AVERROR(ENOSPC) || code == AVERROR(EFBIG) || code == AVERROR(EDQUOT) || code == AVERROR(EIO)
           || code == AVERROR(EROFS) || code == AVERROR(EACCES);
}

// FFmpeg calls this during blocking reads and writes; a non-zero answer makes the blocked call
// give up with an error. That error looks like any other failure, so callers check the flag again
// to tell a cancel from damage.
int interruptWhenCancelled(void* flag)
{
    // Relaxed order is enough because no other data is published through the flag.
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

// Owns its codec context, while the stream belongs to the input's format context. `index` stays -1
// until openDecoder has succeeded.
struct Decoder {
    int index = -1;
    AVStream* stream = nullptr;
    AVCodecContext* context = nullptr;
    ~Decoder() { avcodec_free_context(&context); }
};

// Owns its codec context; the stream belongs to the output's format context and goes when that is
// freed.
struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

// One sound track of the input and its AAC track in the output.
struct AudioTrack {
    Decoder decoder;
    Encoder encoder;
    // Turns the decoder's sample format, rate and layout into those the encoder was opened with.
    SwrContext* resampler = nullptr;
    // Sits between resampler and encoder because decoded blocks seldom match the encoder's fixed
    // frame size.
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;   // one encoder frame's worth of samples
    std::int64_t samples = 0;   // samples encoded so far
    ~AudioTrack()
    {
        swr_free(&resampler);
        if (fifo) av_audio_fifo_free(fifo);
        av_frame_free(&frame);
    }
};

// How a movie's frames are turned to be shown upright, from its display matrix: a swap
// of rows and columns, then a mirror of either axis.
struct Orientation {
    bool transpose = false;
    bool flipX = false;
    bool flipY = false;

    // True when the scaler's output can go straight to the encoder, with no second frame in
    // between.
    bool upright() const { return !transpose && !flipX && !flipY; }

    // Quarter turns and mirrors; other angles are left as they are.
    static Orientation of(const AVStream* stream)
    {
        const auto* matrix =
            reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
        // Without a matrix, or with one that yields no angle, the default Orientation leaves the
        // picture as stored.
        if (!matrix) return {};
        const double angle = av_display_rotation_get(matrix);
        if (std::isnan(angle)) return {};
        // Clockwise degrees in [0, 360).
        double turn = -std::round(angle);
        // Wraps the angle with a tolerance of 0.9 degrees: -90 becomes 270, and 360 becomes 0.
        turn -= 360.0 * std::floor(turn / 360.0 + 0.9 / 360.0);
        // The angle alone can't show a mirror, so the signs of the matrix entries decide between a
        // plain turn and a mirrored one. For a plain clockwise quarter turn the result is {true,
        // false, true}: apply() then fills the target's top left corner from the source's bottom
        // left one.
        if (std::fabs(turn - 90.0) < 1.0) return matrix[3] > 0 ? Orientation{true, false, false} : Orientation{true, false, true};
        if (std::fabs(turn - 180.0) < 1.0) return {false, matrix[0] < 0, matrix[4] < 0};
        if (std::fabs(turn - 270.0) < 1.0) return matrix[3] < 0 ? Orientation{true, true, true} : Orientation{true, true, false};
        if (std::fabs(turn) < 1.0) return {false, false, matrix[4] < 0};
        return {};
    }

    // Writes `source` (width x height bytes) turned into `target`.
    void apply(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride) const
    {
        // The size parameters describe the source, so a swap of rows and columns exchanges them
        // for the target. A 4 x 2 source fills a 2 x 4 target, which must be large enough for
        // that.
        const int targetWidth = transpose ? height : width;
        const int targetHeight = transpose ? width : height;
        for (int y = 0; y < targetHeight; ++y) {
            uint8_t* row = target + std::ptrdiff_t(y) * targetStride;
            for (int x = 0; x < targetWidth; ++x) {
                // (u, v) is the position in the source before mirroring. The mirrors act on the
                // source's axes, after the swap: with transpose and flipY on a source 2 high,
                // target (0, 0) reads source (0, 1).
                const int u = transpose ? y : x;
                const int v = transpose ? x : y;
                const int sx = flipX ? width - 1 - u : u;
                const int sy = flipY ? height - 1 - v : v;
                row[x] = source[std::ptrdiff_t(sy) * sourceStride + sx];
            }
        }
    }
};

// One conversion; every FFmpeg object it makes is freed by its destructor.
class Job {
public:
    // Keeps references to the flag and the callback, so both must outlive the job. Good for one
    // run() only, since the members are not reset.
    Job(const QString& input, const QString& output, const std::atomic<bool>& cancelled,
        const MovieTranscoder::Progress& progress)
        : inputPath_(input), outputPath_(output), cancelled_(cancelled), progress_(progress)
    {
    }

    // Runs after success and after a failure at any stage; the FFmpeg free functions used here
    // accept null, so a half-built job is fine. The decoder and encoder contexts are freed
    // afterwards by the members' own destructors.
    ~Job()
    {
        sws_freeContext(scaler_);
        av_frame_free(&decoded_);
        av_frame_free(&scaled_);
        av_frame_free(&unturned_);
        av_packet_free(&packet_);
        av_packet_free(&encoded_);
        avformat_close_input(&input_);
        if (output_) {
            // avformat_free_context does not close the file, so it is closed first. After a
            // completed conversion `pb` is already null.
            if (output_->pb) avio_closep(&output_->pb);
            avformat_free_context(output_);
        }
    }

    // Wraps convert() with the rules on its outcome: a cancel replaces whatever error it provoked,
    // and an output that was not completed is removed.
    MovieTranscoder::Result run()
    {
        MovieTranscoder::Result result = convert();
        // A cancel that arrives after the movie was completed is ignored, and the finished file is
        // kept.
        if (cancelled_.load() && result.status != MovieTranscoder::Status::converted) {
            result.status = MovieTranscoder::Status::cancelled;
            result.message = QStringLiteral("The conversion was cancelled.");
        }
        if (result.status != MovieTranscoder::Status::converted) {
            // Closed before the removal, because some systems refuse to delete a file that is
            // still open.
            if (output_ && output_->pb) avio_closep(&output_->pb);
            QFile::remove(outputPath_);
        }
        return result;
    }

private:
    using Status = MovieTranscoder::Status;

    static MovieTranscoder::Result fail(Status status, QString message) { return {status, std::move(message)}; }

    // An interrupted write is not among the write errors, so it comes out as `failed` here; run()
    // then turns it into `cancelled`.
    MovieTranscoder::Result writeFailure(int code)
    {
        if (isWriteError(code))
            return fail(Status::writeFailed,
                        QStringLiteral("The converted movie could not be written (%1). Free some disk space and try again.")
                            .arg(ffmpegErrorText(code)));
        return fail(Status::failed, QStringLiteral("The movie could not be converted: %1").arg(ffmpegErrorText(code)));
    }

    // Does the work in a fixed order: open the input, open the encoders, write the header, pump
    // packets, drain, write the trailer. The encoders come before the header because the header is
    // built from their stream parameters.
    MovieTranscoder::Result convert()
    {
        const QByteArray in = QFile::encodeName(inputPath_);
        // Allocated by hand so that the interrupt callback is in place before the file is opened.
        // If opening fails, avformat_open_input frees the context and sets the pointer to null.
        input_ = avformat_alloc_context();
        input_->interrupt_callback = {&interruptWhenCancelled, const_cast<std::atomic<bool>*>(&cancelled_)};
        inputBound_ = std::make_unique<FfmpegAllocationBound>(inputPath_);
        int code = avformat_open_input(&input_, in.constData(), nullptr, nullptr);
        if (code < 0) return fail(Status::unreadable, QStringLiteral("The file is not a movie that can be read."));
        if ((code = avformat_find_stream_info(input_, nullptr)) < 0)
            return fail(Status::unreadable, QStringLiteral("The file is not a movie that can be read."));
        const AVCodec* videoCodec = nullptr;
        const int videoIndex = av_find_best_stream(input_, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
        if (videoIndex < 0 || !openDecoder(videoIndex, video_))
            return fail(Status::unreadable, QStringLiteral("The file holds no video that can be read."));
        orientation_ = Orientation::of(video_.stream);
        // Every sound track is kept; one that cannot be decoded is left out.
        for (unsigned i = 0; i < input_->nb_streams; ++i) {
            if (input_->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
            auto track = std::make_unique<AudioTrack>();
            if (openDecoder(int(i), track->decoder)) audio_.push_back(std::move(track));
        }

        // The container's duration is in microseconds. A missing one is negative and counts as
        // unknown, and so does one that rounds down to nothing: 500 microseconds / 1000 = 0,
        // caught by the next line.
        totalMs_ = input_->duration > 0 ? input_->duration / 1000 : MovieTranscoder::unknownDurationMs;
        if (totalMs_ <= 0) totalMs_ = MovieTranscoder::unknownDurationMs;

        const QByteArray out = QFile::encodeName(outputPath_);
        if ((code = avformat_alloc_output_context2(&output_, nullptr, "mp4", out.constData())) < 0 || !output_)
            return fail(Status::failed, QStringLiteral("No MPEG-4 muxer: ") + ffmpegErrorText(code));
        if (auto r = openVideoEncoder(); r.status != Status::converted) return r;
        for (const auto& track : audio_)
            if (auto r = openAudioEncoder(*track); r.status != Status::converted) return r;

        AVIOInterruptCB interrupt{&interruptWhenCancelled, const_cast<std::atomic<bool>*>(&cancelled_)};
        if ((code = avio_open2(&output_->pb, out.constData(), AVIO_FLAG_WRITE, &interrupt, nullptr)) < 0)
            return writeFailure(code);
        if ((code = avformat_write_header(output_, nullptr)) < 0) return writeFailure(code);

        packet_ = av_packet_alloc();
        encoded_ = av_packet_alloc();
        decoded_ = av_frame_alloc();
        while (true) {
            // Covers the time between reads; while a read is blocked, the interrupt callback does
            // the same job.
            if (cancelled_.load()) return fail(Status::cancelled, {});
            code = av_read_frame(input_, packet_);
            if (code == AVERROR_EOF) break;
            if (code < 0) {
                // An interrupted read also returns an error. Without this check a cancelled job
                // would go on to finish a shortened movie as if the input had ended there.
                if (cancelled_.load()) return fail(Status::cancelled, {});
                break;   // a read error ends the movie where it broke off
            }
            MovieTranscoder::Result r{Status::converted, {}};
            // Packets of other streams, such as subtitles or sound that no decoder could be opened
            // for, match neither branch and are dropped.
            if (packet_->stream_index == video_.index)
                r = decodeVideo(packet_);
            else if (AudioTrack* track = audioTrack(packet_->stream_index))
                r = decodeAudio(*track, packet_);
            av_packet_unref(packet_);
            if (r.status != Status::converted) return r;
        }
        // A null packet makes the decoders hand out the frames they still hold. This has to
        // precede the draining of the encoders, which take no more frames once they have been
        // drained.
        if (auto r = decodeVideo(nullptr); r.status != Status::converted) return r;
        for (const auto& track : audio_)
            if (auto r = decodeAudio(*track, nullptr); r.status != Status::converted) return r;
        // Damaged packets are skipped silently, so a video track may open and still yield no
        // picture. That is reported as an unreadable file, not turned into a movie with sound
        // only.
        if (framesEncoded_ == 0)
            return fail(Status::unreadable, QStringLiteral("The file holds no video that can be read."));
        if (auto r = encodeVideo(nullptr); r.status != Status::converted) return r;
        for (const auto& track : audio_) {
            // The samples left over in the FIFO must reach the encoder before the null frame ends
            // it.
            if (auto r = drainFifo(*track, true); r.status != Status::converted) return r;
            if (auto r = encode(track->encoder, nullptr); r.status != Status::converted) return r;
        }
        if ((code = av_write_trailer(output_)) < 0) return writeFailure(code);
        // Closing writes out what is still buffered, so a full disk may show up only here; hence
        // the result is checked. It also sets `pb` to null, which keeps the destructor from
        // closing it again.
        if ((code = avio_closep(&output_->pb)) < 0) return writeFailure(code);
        report(true);
        return {Status::converted, {}};
    }

    // Returns nullptr when no opened sound track has this stream index.
    AudioTrack* audioTrack(int streamIndex) const
    {
        for (const auto& track : audio_)
            if (track->decoder.index == streamIndex) return track.get();
        return nullptr;
    }

    // Fills in `decoder` only on success. On failure the context is freed again and the index
    // stays -1, so the caller can leave the track out.
    bool openDecoder(int index, Decoder& decoder)
    {
        const AVCodec* codec = avcodec_find_decoder(input_->streams[index]->codecpar->codec_id);
        if (!codec) return false;
        decoder.context = avcodec_alloc_context3(codec);
        if (!decoder.context
            || avcodec_parameters_to_context(decoder.context, input_->streams[index]->codecpar) < 0) {
            avcodec_free_context(&decoder.context);
            return false;
        }
        // Tells the decoder in which unit the packets' timestamps are counted.
        decoder.context->pkt_timebase = input_->streams[index]->time_base;
        // 0 lets FFmpeg choose the number of threads.
        decoder.context->thread_count = 0;
        if (avcodec_open2(decoder.context, codec, nullptr) < 0) {
            avcodec_free_context(&decoder.context);
            return false;
        }
        decoder.index = index;
        decoder.stream = input_->streams[index];
        return true;
    }

    // Opens the encoder for one fixed output size and allocates the frames that are reused for
    // each picture. The video decoder, the orientation and the output context must be ready before
    // this.
    MovieTranscoder::Result openVideoEncoder()
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
        if (!codec) return fail(Status::failed, QStringLiteral("This system has no HEVC encoder (libx265)."));
        const AVCodecContext* source = video_.context;
        if (source->width <= 0 || source->height <= 0)
            return fail(Status::unreadable, QStringLiteral("The file holds no video that can be read."));
        // Fitted as it is shown: a movie turned a quarter is fitted with its sides swapped.
        int width = 0, height = 0;
        if (orientation_.transpose)
            MovieTranscoder::fittedSize(source->height, source->width, &width, &height);
        else
            MovieTranscoder::fittedSize(source->width, source->height, &width, &height);
        Encoder& e = videoEncoder_;
        e.context = avcodec_alloc_context3(codec);
        e.context->width = width;
        e.context->height = height;
        e.context->pix_fmt = AV_PIX_FMT_YUV420P;
        e.context->sample_aspect_ratio = AVRational{1, 1};
        // The source's own clock, so its frame timing is kept as it was.
        e.context->time_base = video_.stream->time_base;
        const AVRational rate = av_guess_frame_rate(input_, video_.stream, nullptr);
        if (rate.num > 0 && rate.den > 0) e.context->framerate = rate;
        // MP4 keeps the codec's parameter sets in the file header instead of repeating them in the
        // stream. The flag only counts if it is set before avcodec_open2.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Marks the track as `hvc1`, the form of HEVC in MP4 whose parameter sets are in the
        // header; Apple's players expect this tag.
        e.context->codec_tag = MKTAG('h', 'v', 'c', '1');
        av_opt_set(e.context->priv_data, "preset", "fast", 0);
        // Constant quality: no bit rate is set, so the file size depends on the content.
        av_opt_set(e.context->priv_data, "crf", "24", 0);
        av_opt_set(e.context->priv_data, "x265-params", "log-level=error", 0);
        int code = avcodec_open2(e.context, codec, nullptr);
        if (code < 0) return fail(Status::failed, QStringLiteral("The HEVC encoder did not start: ") + ffmpegErrorText(code));
        e.stream = avformat_new_stream(output_, nullptr);
        avcodec_parameters_from_context(e.stream->codecpar, e.context);
        e.stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
        e.stream->time_base = e.context->time_base;
        e.stream->avg_frame_rate = e.context->framerate;

        scaled_ = av_frame_alloc();
        scaled_->format = AV_PIX_FMT_YUV420P;
        scaled_->width = width;
        scaled_->height = height;
        if (av_frame_get_buffer(scaled_, 0) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
        if (!orientation_.upright()) {
            // Scaled first as it is stored, then turned into scaled_.
            unturned_ = av_frame_alloc();
            unturned_->format = AV_PIX_FMT_YUV420P;
            // The unturned frame has the sides as stored: an output of 720 x 1280 with a quarter
            // turn needs an unturned frame of 1280 x 720.
            unturned_->width = orientation_.transpose ? height : width;
            unturned_->height = orientation_.transpose ? width : height;
            if (av_frame_get_buffer(unturned_, 0) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
        }
        return {Status::converted, {}};
    }

    // Opens the AAC encoder, then builds the resampler, FIFO and frame to fit what was opened.
    // Called for each kept track before the header is written.
    MovieTranscoder::Result openAudioEncoder(AudioTrack& track)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return fail(Status::failed, QStringLiteral("This system has no AAC encoder."));
        const AVCodecContext* source = track.decoder.context;
        int rate = source->sample_rate > 0 ? source->sample_rate : 48000;
        // The list ends with a zero. A rate that is not in it is replaced by 48000, and the
        // resampler makes up the difference.
        if (codec->supported_samplerates) {
            bool supported = false;
            for (const int* r = codec->supported_samplerates; *r; ++r) supported = supported || *r == rate;
            if (!supported) rate = 48000;
        }
        Encoder& e = track.encoder;
        e.context = avcodec_alloc_context3(codec);
        e.context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        e.context->sample_rate = rate;
        const int channels = source->ch_layout.nb_channels;
        // One to six channels keep their number, with the default layout for that number if the
        // source names none. Anything else is mixed to stereo: 8 channels become 2.
        if (channels >= 1 && channels <= 6 && source->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&e.context->ch_layout, &source->ch_layout);
        else
            av_channel_layout_default(&e.context->ch_layout, channels >= 1 && channels <= 6 ? channels : 2);
        e.context->bit_rate = 160000;
        // One tick per sample, so drainFifo can use its running sample count as the timestamp.
        e.context->time_base = AVRational{1, rate};
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(e.context, codec, nullptr);
        if (code < 0) return fail(Status::failed, QStringLiteral("The AAC encoder did not start: ") + ffmpegErrorText(code));
        e.stream = avformat_new_stream(output_, nullptr);
        avcodec_parameters_from_context(e.stream->codecpar, e.context);
        e.stream->time_base = e.context->time_base;

        AVChannelLayout sourceLayout{};
        if (source->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || source->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&sourceLayout, std::max(1, source->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&sourceLayout, &source->ch_layout);
        // A source without a sample rate is taken to have the output rate, so its samples pass
        // through without a change of speed.
        code = swr_alloc_set_opts2(&track.resampler, &e.context->ch_layout, AV_SAMPLE_FMT_FLTP, rate, &sourceLayout,
                                   source->sample_fmt, source->sample_rate > 0 ? source->sample_rate : rate, 0, nullptr);
        av_channel_layout_uninit(&sourceLayout);
        if (code < 0 || swr_init(track.resampler) < 0)
            return fail(Status::failed, QStringLiteral("The sound of the movie could not be converted."));
        // Room for one second of sound to begin with; the FIFO grows by itself when more is
        // written.
        track.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, e.context->ch_layout.nb_channels, rate);
        track.frame = av_frame_alloc();
        track.frame->format = AV_SAMPLE_FMT_FLTP;
        track.frame->sample_rate = rate;
        av_channel_layout_copy(&track.frame->ch_layout, &e.context->ch_layout);
        // This size is also the block size drainFifo works with. 1024 stands in when the encoder
        // names no fixed size.
        track.frame->nb_samples = e.context->frame_size > 0 ? e.context->frame_size : 1024;
        if (!track.fifo || av_frame_get_buffer(track.frame, 0) < 0)
            return fail(Status::failed, QStringLiteral("Out of memory."));
        return {Status::converted, {}};
    }

    // Feeds `packet` (none: the end) to the video decoder and encodes what comes out.
    MovieTranscoder::Result decodeVideo(const AVPacket* packet)
    {
        int code = avcodec_send_packet(video_.context, packet);
        if (code < 0 && code != AVERROR_EOF && code != AVERROR(EAGAIN)) return {Status::converted, {}};   // a damaged packet is skipped
        // Runs until the decoder has nothing more to give, which leaves it ready for the next
        // packet. A decoding error ends the loop too, and the conversion carries on.
        while ((code = avcodec_receive_frame(video_.context, decoded_)) >= 0) {
            auto r = scaleAndEncode();
            av_frame_unref(decoded_);
            if (r.status != Status::converted) return r;
        }
        return {Status::converted, {}};
    }

    // Scales the picture in `decoded_` to the output size, turns it if needed, gives it a rising
    // timestamp and encodes it. A frame without a size is passed over.
    MovieTranscoder::Result scaleAndEncode()
    {
        if (decoded_->width <= 0 || decoded_->height <= 0) return {Status::converted, {}};
        const AVFrame* target = unturned_ ? unturned_ : scaled_;
        // The scaler is reused while size and format stay the same and rebuilt when they change in
        // mid-stream. The target size is fixed, since the encoder was opened with it.
        scaler_ = sws_getCachedContext(scaler_, decoded_->width, decoded_->height, AVPixelFormat(decoded_->format),
                                       target->width, target->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr);
        if (!scaler_) return fail(Status::failed, QStringLiteral("The video could not be scaled."));
        // The encoder may still hold a reference to the previous picture's buffer. This gives the
        // frame a buffer of its own in that case, so that a queued picture is not overwritten.
        if (av_frame_make_writable(scaled_) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
        if (unturned_) {
            if (av_frame_make_writable(unturned_) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
            sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, decoded_->height, unturned_->data,
                      unturned_->linesize);
            for (int plane = 0; plane < 3; ++plane) {
                const int shift = plane == 0 ? 0 : 1;   // 4:2:0 chroma planes are half each way
                orientation_.apply(unturned_->data[plane], unturned_->linesize[plane], unturned_->width >> shift,
                                   unturned_->height >> shift, scaled_->data[plane], scaled_->linesize[plane]);
            }
        } else {
            sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, decoded_->height, scaled_->data,
                      scaled_->linesize);
        }
        std::int64_t pts = decoded_->best_effort_timestamp;
        // Timestamps must rise strictly. A missing one becomes the previous plus one tick (0 for
        // the first), and one that repeats or goes back is moved up: 100, 100, 90 becomes 100,
        // 101, 102. No unit conversion is needed, as the encoder uses the source stream's time
        // base.
        if (pts == AV_NOPTS_VALUE) pts = lastVideoPts_ == AV_NOPTS_VALUE ? 0 : lastVideoPts_ + 1;
        if (lastVideoPts_ != AV_NOPTS_VALUE && pts <= lastVideoPts_) pts = lastVideoPts_ + 1;
        lastVideoPts_ = pts;
        scaled_->pts = pts;
        ++framesEncoded_;
        return encodeVideo(scaled_);
    }

    MovieTranscoder::Result encodeVideo(const AVFrame* frame) { return encode(videoEncoder_, frame); }

    // The sound counterpart of decodeVideo, sharing `decoded_` with it; this works because each
    // loop releases the frame before anything else is decoded. A packet the decoder rejects is
    // skipped.
    MovieTranscoder::Result decodeAudio(AudioTrack& track, const AVPacket* packet)
    {
        int code = avcodec_send_packet(track.decoder.context, packet);
        if (code < 0 && code != AVERROR_EOF && code != AVERROR(EAGAIN)) return {Status::converted, {}};
        while ((code = avcodec_receive_frame(track.decoder.context, decoded_)) >= 0) {
            auto r = resample(track, decoded_);
            av_frame_unref(decoded_);
            if (r.status != Status::converted) return r;
        }
        // At the end the resampler still holds some delayed samples; a null frame flushes them
        // into the FIFO.
        if (!packet) return resample(track, nullptr);
        return {Status::converted, {}};
    }

    // Converts decoded sound to the encoder's format and encodes every whole frame of it.
    MovieTranscoder::Result resample(AudioTrack& track, const AVFrame* frame)
    {
        const int inSamples = frame ? frame->nb_samples : 0;
        // An upper estimate that includes samples the resampler held back earlier, with 32 to
        // spare. If the estimate fails with a negative error code, the block is skipped.
        const int capacity = int(swr_get_out_samples(track.resampler, inSamples)) + 32;
        if (capacity <= 0) return {Status::converted, {}};
        uint8_t** buffer = nullptr;
        const int channels = track.encoder.context->ch_layout.nb_channels;
        if (av_samples_alloc_array_and_samples(&buffer, nullptr, channels, capacity, AV_SAMPLE_FMT_FLTP, 0) < 0)
            return fail(Status::failed, QStringLiteral("Out of memory."));
        const int got = swr_convert(track.resampler, buffer, capacity,
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
        if (got > 0) av_audio_fifo_write(track.fifo, reinterpret_cast<void**>(buffer), got);
        // Two allocations: the samples of all channels in one block, whose start is buffer[0], and
        // the array of channel pointers. The samples go first, as their address is stored in the
        // array.
        av_freep(&buffer[0]);
        av_freep(&buffer);
        return drainFifo(track, false);
    }

    // Encodes whole blocks from the FIFO, and with `all` the remainder too. With 2500 samples and
    // a block size of 1024, two blocks are encoded and 452 samples stay; with `all` a third block
    // carries those 452 and 572 of silence.
    MovieTranscoder::Result drainFifo(AudioTrack& track, bool all)
    {
        AVFrame* out = track.frame;
        const int size = out->nb_samples;
        while (av_audio_fifo_size(track.fifo) >= size || (all && av_audio_fifo_size(track.fifo) > 0)) {
            if (av_frame_make_writable(out) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
            const int n = std::min(size, av_audio_fifo_size(track.fifo));
            av_audio_fifo_read(track.fifo, reinterpret_cast<void**>(out->data), n);
            if (n < size)
                av_samples_set_silence(out->data, n, size - n, out->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
            out->pts = track.samples;
            // Advances by the full block, padding included, so the timestamps run 0, 1024, 2048
            // for blocks of 1024.
            track.samples += size;
            if (auto r = encode(track.encoder, out); r.status != Status::converted) return r;
        }
        return {Status::converted, {}};
    }

    // Sends one frame, or null to drain, and writes each packet that comes out. Video and sound
    // both pass through here and share `encoded_`, which is empty again after each write because
    // the muxer takes over its contents.
    MovieTranscoder::Result encode(Encoder& encoder, const AVFrame* frame)
    {
        int code = avcodec_send_frame(encoder.context, frame);
        if (code < 0 && code != AVERROR_EOF)
            return fail(Status::failed, QStringLiteral("The movie could not be encoded: ") + ffmpegErrorText(code));
        while ((code = avcodec_receive_packet(encoder.context, encoded_)) >= 0) {
            // The muxer may pick its own time base when the header is written. If it turns 1/25
            // into 1/12800, a timestamp of 25 becomes 12800, still one second.
            av_packet_rescale_ts(encoded_, encoder.context->time_base, encoder.stream->time_base);
            encoded_->stream_index = encoder.stream->index;
            // Progress follows the video alone. Packets arrive in decoding order, where display
            // times can step back, so the largest value so far is kept.
            if (&encoder == &videoEncoder_ && encoded_->pts != AV_NOPTS_VALUE)
                doneMs_ = std::max(doneMs_, av_rescale_q(encoded_->pts, encoder.stream->time_base, AVRational{1, 1000})
                                                - startMs());
            code = av_interleaved_write_frame(output_, encoded_);
            if (code < 0) {
                if (cancelled_.load()) return fail(Status::cancelled, {});
                return writeFailure(code);
            }
            // Writes are buffered, so the muxer can report success although an earlier flush
            // failed; the output context remembers that error.
            if (output_->pb && output_->pb->error < 0) return writeFailure(output_->pb->error);
            report(false);
        }
        // EAGAIN means that the encoder wants more input, EOF that it is drained; other codes are
        // real failures.
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
            return fail(Status::failed, QStringLiteral("The movie could not be encoded: ") + ffmpegErrorText(code));
        return {Status::converted, {}};
    }

    // Where the video begins, in milliseconds. Subtracting it makes progress start at zero: a
    // packet at 5000 ms in a video starting at 2000 ms counts as 3000 ms done.
    std::int64_t startMs() const
    {
        const std::int64_t start = video_.stream->start_time;
        return start == AV_NOPTS_VALUE ? 0 : av_rescale_q(start, video_.stream->time_base, AVRational{1, 1000});
    }

    // Calls the callback directly from the converting thread, so a slow callback slows the
    // conversion. Calls less than 100 ms apart are dropped, except the final one, which gives the
    // total as the position even if the last packet fell short of it.
    void report(bool done)
    {
        if (!progress_) return;
        const auto now = Clock::now();
        if (!done && now - lastReport_ < std::chrono::milliseconds(100)) return;
        lastReport_ = now;
        progress_(done ? totalMs_ : std::clamp<std::int64_t>(doneMs_, 0, totalMs_), totalMs_);
    }

    QString inputPath_, outputPath_;
    const std::atomic<bool>& cancelled_;
    const MovieTranscoder::Progress& progress_;
    // Members are destroyed in reverse order after the destructor's body, and that body closes the
    // input, so this one outlasts it.
    std::unique_ptr<FfmpegAllocationBound> inputBound_;   // released after the demuxer closes
    AVFormatContext* input_ = nullptr;
    AVFormatContext* output_ = nullptr;
    Decoder video_;
    Encoder videoEncoder_;
    // Held by pointer because an AudioTrack frees its FFmpeg objects when destroyed and must not
    // be copied as the vector grows.
    std::vector<std::unique_ptr<AudioTrack>> audio_;
    Orientation orientation_;
    SwsContext* scaler_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVFrame* scaled_ = nullptr;    // the frame the encoder takes
    AVFrame* unturned_ = nullptr;  // scaled but not yet turned; only for a movie that is turned
    AVPacket* packet_ = nullptr;
    AVPacket* encoded_ = nullptr;
    // In ticks of the source video's time base; AV_NOPTS_VALUE until the first picture has been
    // encoded.
    std::int64_t lastVideoPts_ = AV_NOPTS_VALUE;
    std::int64_t framesEncoded_ = 0;
    std::int64_t totalMs_ = 0;
    std::int64_t doneMs_ = 0;
    Clock::time_point lastReport_{};
};

} // namespace

// Shrinks a size to the limits while keeping its proportions, and never enlarges it. Both sides
// are rounded down to even numbers, which 4:2:0 chroma needs, with 2 as the least: within the
// limits, 1279 x 719 becomes 1278 x 718, and 0 x 0 becomes 2 x 2.
void MovieTranscoder::fittedSize(int width, int height, int* outWidth, int* outHeight)
{
    double w = std::max(width, 2), h = std::max(height, 2);
    if (w > maxWidth || h > maxHeight) {
        // The smaller of the two ratios makes both sides fit.
        const double scale = std::min(maxWidth / w, maxHeight / h);
        w *= scale;
        h *= scale;
    }
    *outWidth = std::max(2, int(w) & ~1);
    *outHeight = std::max(2, int(h) & ~1);
}

// Blocks until the conversion is completed, has failed or was cancelled. The flag is meant to be
// set from another thread or from the progress callback. The temporary Job frees its resources
// before this returns.
MovieTranscoder::Result MovieTranscoder::transcode(const QString& input, const QString& output,
                                                   const std::atomic<bool>& cancelled, const Progress& progress)
{
    return Job(input, output, cancelled, progress).run();
}

} // namespace vantle
