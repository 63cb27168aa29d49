#include "platform/media/MovieTranscoder.h"

#include "platform/media/FfmpegSupport.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vantle {

namespace {

using Clock = std::chrono::steady_clock;

bool isWriteError(int code)
{
    return code == AVERROR(ENOSPC) || code == AVERROR(EFBIG) || code == AVERROR(EDQUOT) || code == AVERROR(EIO)
           || code == AVERROR(EROFS) || code == AVERROR(EACCES);
}

int interruptWhenCancelled(void* flag)
{
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

struct Decoder {
    int index = -1;
    AVStream* stream = nullptr;
    AVCodecContext* context = nullptr;
    ~Decoder() { avcodec_free_context(&context); }
};

struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

// One conversion; every FFmpeg object it makes is freed by its destructor.
class Job {
public:
    Job(const QString& input, const QString& output, const std::atomic<bool>& cancelled,
        const MovieTranscoder::Progress& progress)
        : inputPath_(input), outputPath_(output), cancelled_(cancelled), progress_(progress)
    {
    }

    ~Job()
    {
        sws_freeContext(scaler_);
        swr_free(&resampler_);
        if (fifo_) av_audio_fifo_free(fifo_);
        av_frame_free(&decoded_);
        av_frame_free(&scaled_);
        av_frame_free(&audioFrame_);
        av_packet_free(&packet_);
        av_packet_free(&encoded_);
        avformat_close_input(&input_);
        if (output_) {
            if (output_->pb) avio_closep(&output_->pb);
            avformat_free_context(output_);
        }
    }

    MovieTranscoder::Result run()
    {
        MovieTranscoder::Result result = convert();
        if (cancelled_.load() && result.status != MovieTranscoder::Status::converted) {
            result.status = MovieTranscoder::Status::cancelled;
            result.message = QStringLiteral("The conversion was cancelled.");
        }
        if (result.status != MovieTranscoder::Status::converted) {
            if (output_ && output_->pb) avio_closep(&output_->pb);
            QFile::remove(outputPath_);
        }
        return result;
    }

private:
    using Status = MovieTranscoder::Status;

    static MovieTranscoder::Result fail(Status status, QString message) { return {status, std::move(message)}; }

    MovieTranscoder::Result writeFailure(int code)
    {
        if (isWriteError(code))
            return fail(Status::writeFailed,
                        QStringLiteral("The converted movie could not be written (%1). Free some disk space and try again.")
                            .arg(ffmpegErrorText(code)));
        return fail(Status::failed, QStringLiteral("The movie could not be converted: %1").arg(ffmpegErrorText(code)));
    }

    MovieTranscoder::Result convert()
    {
        const QByteArray in = QFile::encodeName(inputPath_);
        input_ = avformat_alloc_context();
        input_->interrupt_callback = {&interruptWhenCancelled, const_cast<std::atomic<bool>*>(&cancelled_)};
        int code = avformat_open_input(&input_, in.constData(), nullptr, nullptr);
        if (code < 0) return fail(Status::unreadable, QStringLiteral("The file is not a movie that can be read."));
        if ((code = avformat_find_stream_info(input_, nullptr)) < 0)
            return fail(Status::unreadable, QStringLiteral("The file is not a movie that can be read."));
        if (!openDecoder(AVMEDIA_TYPE_VIDEO, video_))
            return fail(Status::unreadable, QStringLiteral("The file holds no video that can be read."));
        openDecoder(AVMEDIA_TYPE_AUDIO, audio_);

        totalMs_ = input_->duration > 0 ? input_->duration / 1000 : MovieTranscoder::unknownDurationMs;
        if (totalMs_ <= 0) totalMs_ = MovieTranscoder::unknownDurationMs;

        const QByteArray out = QFile::encodeName(outputPath_);
        if ((code = avformat_alloc_output_context2(&output_, nullptr, "mp4", out.constData())) < 0 || !output_)
            return fail(Status::failed, QStringLiteral("No MPEG-4 muxer: ") + ffmpegErrorText(code));
        if (auto r = openVideoEncoder(); r.status != Status::converted) return r;
        if (audio_.context)
            if (auto r = openAudioEncoder(); r.status != Status::converted) return r;

        AVIOInterruptCB interrupt{&interruptWhenCancelled, const_cast<std::atomic<bool>*>(&cancelled_)};
        if ((code = avio_open2(&output_->pb, out.constData(), AVIO_FLAG_WRITE, &interrupt, nullptr)) < 0)
            return writeFailure(code);
        if ((code = avformat_write_header(output_, nullptr)) < 0) return writeFailure(code);

        packet_ = av_packet_alloc();
        encoded_ = av_packet_alloc();
        decoded_ = av_frame_alloc();
        while (true) {
            if (cancelled_.load()) return fail(Status::cancelled, {});
            code = av_read_frame(input_, packet_);
            if (code == AVERROR_EOF) break;
            if (code < 0) {
                if (cancelled_.load()) return fail(Status::cancelled, {});
                break;   // a read error ends the movie where it broke off
            }
            MovieTranscoder::Result r{Status::converted, {}};
            if (packet_->stream_index == video_.index)
                r = decodeVideo(packet_);
            else if (packet_->stream_index == audio_.index)
                r = decodeAudio(packet_);
            av_packet_unref(packet_);
            if (r.status != Status::converted) return r;
        }
        if (auto r = decodeVideo(nullptr); r.status != Status::converted) return r;
        if (audio_.context)
            if (auto r = decodeAudio(nullptr); r.status != Status::converted) return r;
        if (framesEncoded_ == 0)
            return fail(Status::unreadable, QStringLiteral("The file holds no video that can be read."));
        if (auto r = encodeVideo(nullptr); r.status != Status::converted) return r;
        if (audioEncoder_.context) {
            if (auto r = drainFifo(true); r.status != Status::converted) return r;
            if (auto r = encode(audioEncoder_, nullptr); r.status != Status::converted) return r;
        }
        if ((code = av_write_trailer(output_)) < 0) return writeFailure(code);
        if ((code = avio_closep(&output_->pb)) < 0) return writeFailure(code);
        report(true);
        return {Status::converted, {}};
    }

    bool openDecoder(AVMediaType type, Decoder& decoder)
    {
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(input_, type, -1, -1, &codec, 0);
        if (index < 0 || !codec) return false;
        decoder.context = avcodec_alloc_context3(codec);
        if (!decoder.context
            || avcodec_parameters_to_context(decoder.context, input_->streams[index]->codecpar) < 0) {
            avcodec_free_context(&decoder.context);
            return false;
        }
        decoder.context->pkt_timebase = input_->streams[index]->time_base;
        decoder.context->thread_count = 0;
        if (avcodec_open2(decoder.context, codec, nullptr) < 0) {
            avcodec_free_context(&decoder.context);
            return false;
        }
        decoder.index = index;
        decoder.stream = input_->streams[index];
        return true;
    }

    MovieTranscoder::Result openVideoEncoder()
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
        if (!codec) return fail(Status::failed, QStringLiteral("This system has no HEVC encoder (libx265)."));
        const AVCodecContext* source = video_.context;
        if (source->width <= 0 || source->height <= 0)
            return fail(Status::unreadable, QStringLiteral("The file holds no video that can be read."));
        int width = 0, height = 0;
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
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        e.context->codec_tag = MKTAG('h', 'v', 'c', '1');
        av_opt_set(e.context->priv_data, "preset", "fast", 0);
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
        return {Status::converted, {}};
    }

    MovieTranscoder::Result openAudioEncoder()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return fail(Status::failed, QStringLiteral("This system has no AAC encoder."));
        const AVCodecContext* source = audio_.context;
        int rate = source->sample_rate > 0 ? source->sample_rate : 48000;
        if (codec->supported_samplerates) {
            bool supported = false;
            for (const int* r = codec->supported_samplerates; *r; ++r) supported = supported || *r == rate;
            if (!supported) rate = 48000;
        }
        Encoder& e = audioEncoder_;
        e.context = avcodec_alloc_context3(codec);
        e.context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        e.context->sample_rate = rate;
        const int channels = source->ch_layout.nb_channels;
        if (channels >= 1 && channels <= 6 && source->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&e.context->ch_layout, &source->ch_layout);
        else
            av_channel_layout_default(&e.context->ch_layout, channels >= 1 && channels <= 6 ? channels : 2);
        e.context->bit_rate = 160000;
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
        code = swr_alloc_set_opts2(&resampler_, &e.context->ch_layout, AV_SAMPLE_FMT_FLTP, rate, &sourceLayout,
                                   source->sample_fmt, source->sample_rate > 0 ? source->sample_rate : rate, 0, nullptr);
        av_channel_layout_uninit(&sourceLayout);
        if (code < 0 || swr_init(resampler_) < 0)
            return fail(Status::failed, QStringLiteral("The sound of the movie could not be converted."));
        fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, e.context->ch_layout.nb_channels, rate);
        audioFrame_ = av_frame_alloc();
        audioFrame_->format = AV_SAMPLE_FMT_FLTP;
        audioFrame_->sample_rate = rate;
        av_channel_layout_copy(&audioFrame_->ch_layout, &e.context->ch_layout);
        audioFrame_->nb_samples = e.context->frame_size > 0 ? e.context->frame_size : 1024;
        if (!fifo_ || av_frame_get_buffer(audioFrame_, 0) < 0)
            return fail(Status::failed, QStringLiteral("Out of memory."));
        return {Status::converted, {}};
    }

    // Feeds `packet` (none: the end) to the video decoder and encodes what comes out.
    MovieTranscoder::Result decodeVideo(const AVPacket* packet)
    {
        int code = avcodec_send_packet(video_.context, packet);
        if (code < 0 && code != AVERROR_EOF && code != AVERROR(EAGAIN)) return {Status::converted, {}};   // a damaged packet is skipped
        while ((code = avcodec_receive_frame(video_.context, decoded_)) >= 0) {
            auto r = scaleAndEncode();
            av_frame_unref(decoded_);
            if (r.status != Status::converted) return r;
        }
        return {Status::converted, {}};
    }

    MovieTranscoder::Result scaleAndEncode()
    {
        if (decoded_->width <= 0 || decoded_->height <= 0) return {Status::converted, {}};
        scaler_ = sws_getCachedContext(scaler_, decoded_->width, decoded_->height, AVPixelFormat(decoded_->format),
                                       scaled_->width, scaled_->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr);
        if (!scaler_) return fail(Status::failed, QStringLiteral("The video could not be scaled."));
        if (av_frame_make_writable(scaled_) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
        sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, decoded_->height, scaled_->data, scaled_->linesize);
        std::int64_t pts = decoded_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = lastVideoPts_ == AV_NOPTS_VALUE ? 0 : lastVideoPts_ + 1;
        if (lastVideoPts_ != AV_NOPTS_VALUE && pts <= lastVideoPts_) pts = lastVideoPts_ + 1;
        lastVideoPts_ = pts;
        scaled_->pts = pts;
        ++framesEncoded_;
        return encodeVideo(scaled_);
    }

    MovieTranscoder::Result encodeVideo(const AVFrame* frame) { return encode(videoEncoder_, frame); }

    MovieTranscoder::Result decodeAudio(const AVPacket* packet)
    {
        int code = avcodec_send_packet(audio_.context, packet);
        if (code < 0 && code != AVERROR_EOF && code != AVERROR(EAGAIN)) return {Status::converted, {}};
        while ((code = avcodec_receive_frame(audio_.context, decoded_)) >= 0) {
            auto r = resample(decoded_);
            av_frame_unref(decoded_);
            if (r.status != Status::converted) return r;
        }
        if (!packet) return resample(nullptr);
        return {Status::converted, {}};
    }

    // Converts decoded sound to the encoder's format and encodes every whole frame of it.
    MovieTranscoder::Result resample(const AVFrame* frame)
    {
        const int inSamples = frame ? frame->nb_samples : 0;
        const int capacity = int(swr_get_out_samples(resampler_, inSamples)) + 32;
        if (capacity <= 0) return {Status::converted, {}};
        uint8_t** buffer = nullptr;
        const int channels = audioEncoder_.context->ch_layout.nb_channels;
        if (av_samples_alloc_array_and_samples(&buffer, nullptr, channels, capacity, AV_SAMPLE_FMT_FLTP, 0) < 0)
            return fail(Status::failed, QStringLiteral("Out of memory."));
        const int got = swr_convert(resampler_, buffer, capacity, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                    inSamples);
        if (got > 0) av_audio_fifo_write(fifo_, reinterpret_cast<void**>(buffer), got);
        av_freep(&buffer[0]);
        av_freep(&buffer);
        return drainFifo(false);
    }

    MovieTranscoder::Result drainFifo(bool all)
    {
        const int size = audioFrame_->nb_samples;
        while (av_audio_fifo_size(fifo_) >= size || (all && av_audio_fifo_size(fifo_) > 0)) {
            if (av_frame_make_writable(audioFrame_) < 0) return fail(Status::failed, QStringLiteral("Out of memory."));
            const int n = std::min(size, av_audio_fifo_size(fifo_));
            av_audio_fifo_read(fifo_, reinterpret_cast<void**>(audioFrame_->data), n);
            if (n < size)
                av_samples_set_silence(audioFrame_->data, n, size - n, audioFrame_->ch_layout.nb_channels,
                                       AV_SAMPLE_FMT_FLTP);
            audioFrame_->pts = audioSamples_;
            audioSamples_ += size;
            if (auto r = encode(audioEncoder_, audioFrame_); r.status != Status::converted) return r;
        }
        return {Status::converted, {}};
    }

    MovieTranscoder::Result encode(Encoder& encoder, const AVFrame* frame)
    {
        int code = avcodec_send_frame(encoder.context, frame);
        if (code < 0 && code != AVERROR_EOF)
            return fail(Status::failed, QStringLiteral("The movie could not be encoded: ") + ffmpegErrorText(code));
        while ((code = avcodec_receive_packet(encoder.context, encoded_)) >= 0) {
            av_packet_rescale_ts(encoded_, encoder.context->time_base, encoder.stream->time_base);
            encoded_->stream_index = encoder.stream->index;
            if (&encoder == &videoEncoder_ && encoded_->pts != AV_NOPTS_VALUE)
                doneMs_ = std::max(doneMs_, av_rescale_q(encoded_->pts, encoder.stream->time_base, AVRational{1, 1000})
                                                - startMs());
            code = av_interleaved_write_frame(output_, encoded_);
            if (code < 0) {
                if (cancelled_.load()) return fail(Status::cancelled, {});
                return writeFailure(code);
            }
            if (output_->pb && output_->pb->error < 0) return writeFailure(output_->pb->error);
            report(false);
        }
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
            return fail(Status::failed, QStringLiteral("The movie could not be encoded: ") + ffmpegErrorText(code));
        return {Status::converted, {}};
    }

    std::int64_t startMs() const
    {
        const std::int64_t start = video_.stream->start_time;
        return start == AV_NOPTS_VALUE ? 0 : av_rescale_q(start, video_.stream->time_base, AVRational{1, 1000});
    }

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
    AVFormatContext* input_ = nullptr;
    AVFormatContext* output_ = nullptr;
    Decoder video_, audio_;
    Encoder videoEncoder_, audioEncoder_;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVFrame* scaled_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVPacket* encoded_ = nullptr;
    std::int64_t lastVideoPts_ = AV_NOPTS_VALUE;
    std::int64_t audioSamples_ = 0;
    std::int64_t framesEncoded_ = 0;
    std::int64_t totalMs_ = 0;
    std::int64_t doneMs_ = 0;
    Clock::time_point lastReport_{};
};

} // namespace

void MovieTranscoder::fittedSize(int width, int height, int* outWidth, int* outHeight)
{
    double w = std::max(width, 2), h = std::max(height, 2);
    if (w > maxWidth || h > maxHeight) {
        const double scale = std::min(maxWidth / w, maxHeight / h);
        w *= scale;
        h *= scale;
    }
    *outWidth = std::max(2, int(w) & ~1);
    *outHeight = std::max(2, int(h) & ~1);
}

MovieTranscoder::Result MovieTranscoder::transcode(const QString& input, const QString& output,
                                                   const std::atomic<bool>& cancelled, const Progress& progress)
{
    return Job(input, output, cancelled, progress).run();
}

} // namespace vantle
