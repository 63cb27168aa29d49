/*
 * Encodes pixels and sound with FFmpeg and interleaves the packets into one fragmented QuickTime
 * file. `open` builds encoders, streams, buffers and the file header inside one State, and the
 * writer counts as open once that header is out. Video passes through the scaler into one reused
 * frame; sound passes through a FIFO that cuts it into frames of the encoder's size. Both end in
 * State::encode, which shares a single packet. An encoding failure sets `failed`, after which
 * further input is refused. `finish` has to be called to flush the encoders, since destroying the
 * writer only frees it.
 */
#include "platform/media/MovieWriter.h"

#include "platform/media/FfmpegSupport.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace vantle {

namespace {

// The named encoders are tried first because the preset, tune and crf options set in `open` are
// theirs. Otherwise FFmpeg's registered encoder for the codec is taken, and null means there is
// none.
const AVCodec* videoEncoder(MovieWriter::VideoCodec codec)
{
    if (codec == MovieWriter::VideoCodec::hevc) {
        if (const AVCodec* found = avcodec_find_encoder_by_name("libx265")) return found;
        return avcodec_find_encoder(AV_CODEC_ID_HEVC);
    }
    if (const AVCodec* found = avcodec_find_encoder_by_name("libx264")) return found;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

AVPixelFormat sourceFormat(MovieWriter::PixelLayout layout)
{
    switch (layout) {
    case MovieWriter::PixelLayout::BGRA: return AV_PIX_FMT_BGRA;
    case MovieWriter::PixelLayout::BGRx: return AV_PIX_FMT_BGR0;
    case MovieWriter::PixelLayout::RGBA: return AV_PIX_FMT_RGBA;
    case MovieWriter::PixelLayout::RGBx: return AV_PIX_FMT_RGB0;
    }
    // Reached only for a value outside the four enumerators.
    return AV_PIX_FMT_BGRA;
}

// Ticks of 1/90000 s hold the usual frame rates exactly: a frame lasts 3000 ticks at 30 per
// second, 3600 at 25 and 3750 at 24.
constexpr AVRational videoTimeBase{1, 90000};

} // namespace

// Owns all the FFmpeg objects of one movie. The pointers start null and the destructor copes with
// a half-built state, so `open` can give up at any step just by resetting `state_`.
struct MovieWriter::State {
    Settings settings;
    QString path;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    AVAudioFifo* fifo = nullptr;
    SwsContext* scaler = nullptr;
    // The pixel format and size `scaler` was built for, compared with each frame to decide whether
    // it must be rebuilt.
    AVPixelFormat scalerSource = AV_PIX_FMT_NONE;
    int scalerWidth = 0, scalerHeight = 0;
    std::vector<std::uint8_t> staging;   // a padded copy of a frame the scaler may read past
    // In ticks of `videoTimeBase`; AV_NOPTS_VALUE until the first frame is accepted.
    std::int64_t lastVideoPts = AV_NOPTS_VALUE;
    // Negative until the first `writeAudio` sets the start.
    std::int64_t audioSamplesQueued = -1;   // pts (in samples) of the fifo's first sample
    std::int64_t videoPackets = 0;
    bool headerWritten = false;
    // Stays set once an encoding step fails: later writes are refused and `finish` reports
    // failure.
    bool failed = false;

    ~State()
    {
        sws_freeContext(scaler);
        if (fifo) av_audio_fifo_free(fifo);
        av_packet_free(&packet);
        av_frame_free(&videoFrame);
        av_frame_free(&audioFrame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            // Freeing the format context does not close its file, so the file goes first. After
            // `finish` the pointer is already null and this is skipped.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends one frame (or the flush when null) and writes every packet that comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        for (;;) {
            // One frame may yield no packet or several, so packets are fetched until the encoder
            // wants more input (EAGAIN) or a flush has run dry (EOF). Both ends count as success.
            const int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return false;
            // The muxer may replace a stream's time base when the header is written, so the
            // stream's current value is used here, not the one `open` asked for.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const bool isVideo = stream == videoStream;
            // The muxer takes over the packet's data and leaves `packet` blank, ready for the next
            // round.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
            if (isVideo) ++videoPackets;
        }
    }

    // Feeds the encoder whole frames from the FIFO. With frames of 1024 samples, 2500 queued
    // samples make two frames and leave 452 for the next call; with `all`, those 452 go out too,
    // followed by 572 zeros.
    bool drainAudio(bool all)
    {
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= frameSize || (all && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo));
            audioFrame->nb_samples = frameSize;
            // The encoder may still hold the buffers of the previous frame; this gives the frame
            // its own before they are overwritten.
            if (av_frame_make_writable(audioFrame) < 0) return false;
            // A short last frame is padded with silence: the encoder takes whole frames.
            for (int c = 0; c < audio->ch_layout.nb_channels; ++c)
                std::fill_n(reinterpret_cast<float*>(audioFrame->data[c]), frameSize, 0.0f);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->data), count) < count) return false;
            // Counted in samples, which matches the encoder's time base of 1/rate. The counter
            // moves on by the real samples, not by the padding.
            audioFrame->pts = audioSamplesQueued;
            audioSamplesQueued += count;
            if (!encode(audio, audioStream, audioFrame)) return false;
        }
        return true;
    }
};

MovieWriter::MovieWriter() = default;
// Defined here, where State is a complete type, because the unique_ptr needs that to delete it.
MovieWriter::~MovieWriter() = default;

// Looks the encoder up without opening it, so `open` can still fail.
bool MovieWriter::canEncode(VideoCodec codec) { return videoEncoder(codec) != nullptr; }

// The header check keeps a state that `open` is still building from counting as open.
bool MovieWriter::isOpen() const { return state_ && state_->headerWritten; }

// Falls back to zero once `finish` has dropped the state, so read it before.
std::int64_t MovieWriter::videoPacketCount() const { return state_ ? state_->videoPackets : 0; }

bool MovieWriter::open(const QString& path, const Settings& settings, QString* error)
{
    // The state is reset before the removal so that the file is closed by then. This runs for each
    // failure below, including those before the file is created.
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        state_.reset();
        QFile::remove(path);
        return false;
    };
    // YUV 4:2:0 stores colour at half the width and height, so both sizes have to be even: 1921 x
    // 1080 is refused.
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2)
        return fail(QStringLiteral("Unsupported picture size %1x%2").arg(settings.width).arg(settings.height));

    // The encoders' banners and statistics would drown the service's own log lines.
    static std::once_flag quiet;
    // The log level belongs to the whole process, not to one writer, so it is set once.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });

    state_ = std::make_unique<State>();
    State& s = *state_;
    s.settings = settings;
    s.path = path;
    const QByteArray file = QFile::encodeName(path);
    // Naming the muxer keeps the container independent of the path's suffix.
    int result = avformat_alloc_output_context2(&s.format, nullptr, "mov", file.constData());
    if (result < 0 || !s.format) return fail(QStringLiteral("No movie muxer: ") + ffmpegErrorText(result));

    const AVCodec* videoCodec = videoEncoder(settings.codec);
    if (!videoCodec) return fail(QStringLiteral("No video encoder"));
    s.video = avcodec_alloc_context3(videoCodec);
    s.video->width = settings.width;
    s.video->height = settings.height;
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->time_base = videoTimeBase;
    s.video->framerate = AVRational{settings.framesPerSecond, 1};
    // A key frame every second bounds what a crash can lose to one fragment.
    s.video->gop_size = settings.framesPerSecond;
    // Without B-frames, packets leave the encoder in display order.
    s.video->max_b_frames = 0;
    // Such a muxer wants the codec's parameter sets in the file header instead of in the packets.
    // The flag works only if set before the encoder is opened.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The results are ignored on purpose of fallback: an encoder that lacks one of these options
    // opens without it. With crf, quality is held steady and the bit rate varies.
    av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.video->priv_data, "tune", "zerolatency", 0);
    av_opt_set(s.video->priv_data, "crf", "23", 0);
    if (settings.codec == VideoCodec::hevc) {
        // The muxer's own choice would be 'hev1', which QuickTime-style players refuse. The tag
        // reaches the stream with the parameters copied below, so it has to be set before that.
        s.video->codec_tag = MKTAG('h', 'v', 'c', '1');
        av_opt_set(s.video->priv_data, "x265-params", "log-level=error", 0);
    }
    if ((result = avcodec_open2(s.video, videoCodec, nullptr)) < 0)
        return fail(QStringLiteral("Cannot open the video encoder: ") + ffmpegErrorText(result));
    s.videoStream = avformat_new_stream(s.format, nullptr);
    s.videoStream->time_base = videoTimeBase;
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);

    // With either value at zero no audio encoder exists, and `writeAudio` returns false.
    if (settings.audioSampleRate > 0 && settings.audioChannels > 0) {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!audioCodec) return fail(QStringLiteral("No AAC encoder"));
        s.audio = avcodec_alloc_context3(audioCodec);
        // FFmpeg's AAC encoder takes planar floats, which is why `writeAudio` splits the
        // interleaved input by channel.
        s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s.audio->sample_rate = settings.audioSampleRate;
        av_channel_layout_default(&s.audio->ch_layout, settings.audioChannels);
        s.audio->bit_rate = 192000;
        s.audio->time_base = AVRational{1, settings.audioSampleRate};
        if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((result = avcodec_open2(s.audio, audioCodec, nullptr)) < 0)
            return fail(QStringLiteral("Cannot open the audio encoder: ") + ffmpegErrorText(result));
        s.audioStream = avformat_new_stream(s.format, nullptr);
        s.audioStream->time_base = s.audio->time_base;
        avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
        // Room for one second to start with; the FIFO grows when more is written.
        s.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.audioChannels, settings.audioSampleRate);
        s.audioFrame = av_frame_alloc();
        s.audioFrame->format = AV_SAMPLE_FMT_FLTP;
        s.audioFrame->sample_rate = settings.audioSampleRate;
        av_channel_layout_copy(&s.audioFrame->ch_layout, &s.audio->ch_layout);
        // Has to agree with the frame size worked out in `drainAudio`, which fills that many
        // samples in each channel.
        s.audioFrame->nb_samples = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
        if (av_frame_get_buffer(s.audioFrame, 0) < 0) return fail(QStringLiteral("Out of memory"));
    }

    s.videoFrame = av_frame_alloc();
    s.videoFrame->format = AV_PIX_FMT_YUV420P;
    s.videoFrame->width = settings.width;
    s.videoFrame->height = settings.height;
    if (av_frame_get_buffer(s.videoFrame, 0) < 0) return fail(QStringLiteral("Out of memory"));
    s.packet = av_packet_alloc();

    // The file is created only after the encoders have opened.
    if ((result = avio_open(&s.format->pb, file.constData(), AVIO_FLAG_WRITE)) < 0)
        return fail(QStringLiteral("Cannot create the movie file: ") + ffmpegErrorText(result));
    AVDictionary* options = nullptr;
    // A fragment starts at each video key frame, the index up front holds no samples, and data
    // offsets count from each fragment, so a fragment can be read without what follows it.
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    result = avformat_write_header(s.format, &options);
    // Freed before the result is looked at, so both outcomes release it.
    av_dict_free(&options);
    if (result < 0) return fail(QStringLiteral("Cannot write the movie header: ") + ffmpegErrorText(result));
    // Pushes the header out to the file now instead of leaving it in FFmpeg's buffer.
    avio_flush(s.format->pb);
    s.headerWritten = true;
    return true;
}

// A false from the argument checks leaves the writer usable for the next frame, while a failure in
// the scaler or encoder is final. A dropped frame returns true.
bool MovieWriter::writeVideo(const std::uint8_t* data, int width, int height, int bytesPerRow, PixelLayout layout,
                             std::int64_t timeNs)
{
    if (!isOpen() || state_->failed || !data) return false;
    if (width <= 0 || height <= 0 || bytesPerRow < width * 4) return false;
    State& s = *state_;
    // Rounded to the nearest tick: 33,333,333 ns becomes 3000.
    const std::int64_t pts = av_rescale_q(timeNs, AVRational{1, 1'000'000'000}, videoTimeBase);
    // A tick lasts about 11 microseconds, so two very close frames can land on the same one; the
    // encoder needs times that rise.
    if (s.lastVideoPts != AV_NOPTS_VALUE && pts <= s.lastVideoPts) return true;
    // The scaler reads exactly the source size it was made for, so it is remade for each
    // new size rather than ever being fed a smaller frame than it expects.
    const int sourceWidth = (width & ~1) == s.settings.width ? s.settings.width : width;
    // Clearing the low bit turns 1081 into 1080, so for a movie 1080 high the extra row is left
    // unread. A height of 1082 stays as it is and gets scaled.
    const int sourceHeight = (height & ~1) == s.settings.height ? s.settings.height : height;
    const AVPixelFormat source = sourceFormat(layout);
    if (!s.scaler || s.scalerSource != source || s.scalerWidth != sourceWidth || s.scalerHeight != sourceHeight) {
        sws_freeContext(s.scaler);
        s.scaler = sws_getContext(sourceWidth, sourceHeight, source, s.settings.width, s.settings.height,
                                  AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        s.scalerSource = source;
        s.scalerWidth = sourceWidth;
        s.scalerHeight = sourceHeight;
        // The assignment yields true, so this marks the writer failed and returns false in one
        // step.
        if (!s.scaler) return !(s.failed = true);
    }
    // The encoder may still hold the last picture's buffers.
    if (av_frame_make_writable(s.videoFrame) < 0) return !(s.failed = true);
    const std::uint8_t* planes[1] = {data};
    int strides[1] = {bytesPerRow};
    // The scaler's vector code reads pixels in blocks: with a source narrower than a block
    // multiple, or one it scales, it reads past the end of the rows, and so past the end
    // of a frame that ends with its last pixel. Such frames are copied, padded, first.
    if (sourceWidth % 16 != 0 || sourceWidth != s.settings.width || sourceHeight != s.settings.height) {
        // Rows are rounded up to 64 bytes: 1000 pixels take 4000 bytes and get 4032.
        const int stride = (sourceWidth * 4 + 63) / 64 * 64;
        // The extra zeroed row gives reads beyond the last pixel somewhere to land.
        s.staging.assign(std::size_t(stride) * std::size_t(sourceHeight + 1), 0);
        // Copies just the pixels of each row, because the caller's last row may end right after
        // its last pixel.
        for (int row = 0; row < sourceHeight; ++row)
            std::memcpy(s.staging.data() + std::size_t(row) * stride, data + std::size_t(row) * bytesPerRow,
                        std::size_t(sourceWidth) * 4);
        planes[0] = s.staging.data();
        strides[0] = stride;
    }
    sws_scale(s.scaler, planes, strides, 0, sourceHeight, s.videoFrame->data, s.videoFrame->linesize);
    s.videoFrame->pts = pts;
    s.lastVideoPts = pts;
    if (!s.encode(s.video, s.videoStream, s.videoFrame)) return !(s.failed = true);
    return true;
}

bool MovieWriter::writeAudio(const float* samples, int frames, std::int64_t timeNs)
{
    if (!isOpen() || state_->failed || !state_->audio) return false;
    if (frames <= 0) return true;
    State& s = *state_;
    // Later calls ignore their `timeNs`. At 48000 samples a second, a start of 100 ms gives 4800.
    // A negative start becomes zero, since a negative counter means unset.
    if (s.audioSamplesQueued < 0)
        s.audioSamplesQueued = std::max<std::int64_t>(0, av_rescale(timeNs, s.settings.audioSampleRate, 1'000'000'000));
    const int channels = s.settings.audioChannels;
    std::vector<std::vector<float>> planar(channels, std::vector<float>(frames));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) planar[c][i] = samples[i * channels + c];
    std::vector<void*> pointers(channels);
    for (int c = 0; c < channels; ++c) pointers[c] = planar[c].data();
    // The FIFO copies the samples, so the local vectors may go afterwards.
    if (av_audio_fifo_write(s.fifo, pointers.data(), frames) < frames) return !(s.failed = true);
    if (!s.drainAudio(false)) return !(s.failed = true);
    return true;
}

// Runs its closing steps even after an earlier failure, to save what it can. Each call stands
// before `&& ok` for that reason: the other way round, a false `ok` would skip it. Unlike `open`,
// it leaves the file in place on failure.
bool MovieWriter::finish(QString* error)
{
    if (!isOpen()) {
        if (error) *error = QStringLiteral("The movie was not open");
        return false;
    }
    State& s = *state_;
    bool ok = !s.failed;
    // The FIFO is emptied before the null frame, because an encoder takes no more frames once it
    // is being flushed.
    if (s.audio) ok = s.drainAudio(true) && s.encode(s.audio, s.audioStream, nullptr) && ok;
    ok = s.encode(s.video, s.videoStream, nullptr) && ok;
    // Comes after both flushes, so that their packets are in the file, and before the file is
    // closed.
    const int trailer = av_write_trailer(s.format);
    ok = trailer >= 0 && ok;
    // Also nulls the pointer, which keeps State's destructor from closing the file again.
    avio_closep(&s.format->pb);
    // The reply that follows promises a complete file: make it durable first.
    const int fd = ::open(QFile::encodeName(s.path).constData(), O_RDONLY | O_CLOEXEC);
    // The sync acts on the file itself, so a new read-only descriptor also covers what was written
    // through the closed one.
    if (fd >= 0) {
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
    }
    // Dropped after failure as well, so the writer can be opened again.
    state_.reset();
    if (!ok && error) *error = QStringLiteral("Writing the movie failed");
    return ok;
}

} // namespace vantle
