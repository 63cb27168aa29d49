/*
 * Encodes float planar samples to AAC in an MPEG-4 audio file. create() sets up the whole chain
 * and writes the header; each write() passes samples through a rate converter into a fifo and
 * encodes the whole blocks found there. finish() pushes out what the converter, the fifo and the
 * encoder still hold, then writes the trailer and closes the file, so a complete file needs it as
 * the last call. The first error is kept in the state and makes later writes fail.
 */
#include "platform/media/AudioFileEncoder.h"

#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantle {

// Owns the chain from converter to container. create() may give up halfway, so the destructor
// accepts members that are still null.
struct AudioFileEncoder::State {
    int channels = 0;
    // The container, the AAC encoder and its one stream.
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    // Input converted to the file's rate, waiting for a whole encoder block.
    SwrContext* converter = nullptr;
    AVAudioFifo* pending = nullptr;
    AVFrame* block = nullptr;
    AVPacket* packet = nullptr;
    // Timestamp of the next block, which is also the number of samples per channel handed to the
    // encoder so far, since the encoder's time base is one sample.
    std::int64_t nextPts = 0;
    bool failed = false;
    bool finished = false;

    ~State()
    {
        swr_free(&converter);
        if (pending) av_audio_fifo_free(pending);
        av_frame_free(&block);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (container) {
            // Still open only when finish() did not close it. It goes before the context that
            // points to it; no trailer is written here.
            if (container->pb) avio_closep(&container->pb);
            avformat_free_context(container);
        }
    }

    // Hands one block (or, with nullptr, the end) to the encoder and stores what comes out.
    bool encodeBlock(AVFrame* input)
    {
        // A null frame starts draining, after which the loop collects the delayed packets until
        // AVERROR_EOF. With a normal block the loop ends at EAGAIN, when the encoder wants more
        // input; one block may yield no packet or several.
        if (avcodec_send_frame(encoder, input) < 0) return false;
        for (;;) {
            const int status = avcodec_receive_packet(encoder, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) return false;
            // The muxer may choose another stream time base while writing the header, so
            // timestamps are converted from the encoder's.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, ready for the next round
            // without an unref.
            if (av_interleaved_write_frame(container, packet) < 0) return false;
        }
    }

    // Encodes whole blocks from the pending samples; with `last`, the remainder too (the
    // encoder takes a short final block).
    bool encodePending(bool last)
    {
        // An encoder without a fixed block size reports 0; 1024 is then used, matching the buffer
        // create() allocates.
        const int blockSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
        // With blocks of 1024 and 2500 samples pending, two blocks are encoded at pts 0 and 1024
        // and 452 samples wait. With `last` these follow as a short block at pts 2048.
        while (av_audio_fifo_size(pending) >= blockSize || (last && av_audio_fifo_size(pending) > 0)) {
            const int take = std::min(blockSize, av_audio_fifo_size(pending));
            // The encoder may still hold a reference to the previous block's buffer, so the frame
            // gets a buffer of its own before it is overwritten.
            if (av_frame_make_writable(block) < 0) return false;
            block->nb_samples = take;
            if (av_audio_fifo_read(pending, reinterpret_cast<void**>(block->data), take) != take) return false;
            block->pts = nextPts;
            nextPts += take;
            if (!encodeBlock(block)) return false;
        }
        return true;
    }

    // Converts input (nullptr: what the converter still holds) into the pending samples.
    bool convert(const float* const* input, long frames)
    {
        // An upper bound that includes samples held back by earlier calls, so a flush with 0 input
        // frames gets room for them.
        const int room = swr_get_out_samples(converter, int(frames));
        if (room <= 0) return true;
        const auto perChannel = static_cast<std::size_t>(room);
        const auto channelCount = static_cast<std::size_t>(channels);
        // One buffer holds all the channels in turn: with room for 500 samples, channel 1 starts
        // at index 500.
        std::vector<float> converted(perChannel * channelCount);
        std::vector<std::uint8_t*> planes(channelCount);
        for (std::size_t c = 0; c < channelCount; ++c)
            planes[c] = reinterpret_cast<std::uint8_t*>(converted.data() + c * perChannel);
        const auto** from = const_cast<const std::uint8_t**>(reinterpret_cast<const std::uint8_t* const*>(input));
        const int made = swr_convert(converter, planes.data(), room, from, int(frames));
        if (made < 0) return false;
        return made == 0 || av_audio_fifo_write(pending, reinterpret_cast<void**>(planes.data()), made) == made;
    }
};

AudioFileEncoder::AudioFileEncoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioFileEncoder::~AudioFileEncoder() = default;

std::unique_ptr<AudioFileEncoder> AudioFileEncoder::create(const std::string& path, double inputRate, int channels,
                                                           Failure* failure, std::string* error)
{
    auto fail = [&](Failure kind, const std::string& why) -> std::unique_ptr<AudioFileEncoder> {
        if (failure) *failure = kind;
        if (error) *error = why;
        return nullptr;
    };
    // Written as a negated range so that a NaN rate, for which both comparisons are false, is
    // refused too.
    if (!(inputRate >= 1000 && inputRate <= 768000) || channels < 1 || channels > 8)
        return fail(Failure::format, "unsupported rate or channel count");
    auto s = std::make_unique<State>();
    s->channels = channels;
    // Input above maximumSampleRate is converted down to it; a lower rate is kept, rounded to a
    // whole number.
    const int fileRate = std::min(int(std::lround(inputRate)), maximumSampleRate);
    if (avformat_alloc_output_context2(&s->container, nullptr, "ipod", path.c_str()) < 0 || !s->container)
        return fail(Failure::format, "no MPEG-4 audio container");
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac || !(s->encoder = avcodec_alloc_context3(aac))) return fail(Failure::format, "no AAC encoder");
    s->encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s->encoder->sample_rate = fileRate;
    av_channel_layout_default(&s->encoder->ch_layout, channels);
    // Grows with the channels: stereo gets 192000 bits per second.
    s->encoder->bit_rate = 96000 * channels;
    s->encoder->time_base = AVRational{1, fileRate};
    // Such a container keeps the codec setup in its header instead of in the packets. The encoder
    // must know this before it is opened.
    if (s->container->oformat->flags & AVFMT_GLOBALHEADER) s->encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int status = avcodec_open2(s->encoder, aac, nullptr); status < 0)
        return fail(Failure::format, ffmpegErrorText(status).toStdString());
    s->stream = avformat_new_stream(s->container, nullptr);
    if (!s->stream) return fail(Failure::format, "no stream");
    s->stream->time_base = s->encoder->time_base;
    // Comes after avcodec_open2(), because opening the encoder produces the setup data copied
    // here.
    avcodec_parameters_from_context(s->stream->codecpar, s->encoder);

    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    // Both sides have the same layout and sample format, so only the rate can change.
    const int status = swr_alloc_set_opts2(&s->converter, &layout, AV_SAMPLE_FMT_FLTP, fileRate, &layout,
                                           AV_SAMPLE_FMT_FLTP, int(std::lround(inputRate)), 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (status < 0 || swr_init(s->converter) < 0) return fail(Failure::format, "no rate converter");
    s->pending = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, 4096);
    s->block = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->pending || !s->block || !s->packet) return fail(Failure::format, "out of memory");
    s->block->format = AV_SAMPLE_FMT_FLTP;
    s->block->sample_rate = fileRate;
    av_channel_layout_copy(&s->block->ch_layout, &s->encoder->ch_layout);
    // The buffer is sized for a full block. encodePending() lowers nb_samples only for the final
    // short one.
    s->block->nb_samples = s->encoder->frame_size > 0 ? s->encoder->frame_size : 1024;
    if (av_frame_get_buffer(s->block, 0) < 0) return fail(Failure::format, "out of memory");

    // The file is opened last, so an unsupported format or a missing encoder fails before anything
    // at `path` is created or overwritten. From here on failures are reported as Failure::file.
    if (int opened = avio_open(&s->container->pb, path.c_str(), AVIO_FLAG_WRITE); opened < 0)
        return fail(Failure::file, ffmpegErrorText(opened).toStdString());
    if (int written = avformat_write_header(s->container, nullptr); written < 0)
        return fail(Failure::file, ffmpegErrorText(written).toStdString());
    return std::unique_ptr<AudioFileEncoder>(new AudioFileEncoder(std::move(s)));
}

// The rate written to the file, which can be lower than the inputRate given to create().
double AudioFileEncoder::fileSampleRate() const { return state_->encoder->sample_rate; }

bool AudioFileEncoder::write(const float* const* channels, long frames)
{
    State& s = *state_;
    if (s.failed || s.finished) return false;
    if (frames <= 0) return true;
    // The failure is permanent: samples may already have been taken from the fifo or partly
    // encoded, so the call cannot simply be repeated.
    if (!s.convert(channels, frames) || !s.encodePending(false)) s.failed = true;
    return !s.failed;
}

bool AudioFileEncoder::finish()
{
    State& s = *state_;
    // A repeated call only returns the first outcome; the trailer is written once.
    if (s.finished) return !s.failed;
    s.finished = true;
    // The order follows the samples: the converter's tail goes into the fifo, the fifo's remainder
    // into the encoder, and only then is the encoder told that the input has ended. After an
    // earlier failure this is skipped, but the file is still closed below.
    if (!s.failed && !(s.convert(nullptr, 0) && s.encodePending(true) && s.encodeBlock(nullptr))) s.failed = true;
    if (av_write_trailer(s.container) < 0) s.failed = true;
    // Closing writes out buffered data, so it can fail as well. It also sets pb to null, which
    // keeps the destructor from closing it again.
    if (avio_closep(&s.container->pb) < 0) s.failed = true;
    return !s.failed;
}

} // namespace vantle
