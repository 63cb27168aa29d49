/*
 * Decodes one audio stream of a file into float planar samples by way of FFmpeg. Packets go from
 * the demuxer to the decoder, decoded frames through a resampler into a fifo, and read() takes its
 * samples from that fifo. State owns the whole chain, and fill() drives it on demand until enough
 * samples are buffered or the file ends. open() prepares the chain at the file's own format;
 * setOutput() and seek() replace the resampler and the fifo, so whatever was buffered is dropped.
 * A seek counts the frames to drop at the current output rate, so the output is set before
 * seeking.
 */
#include "platform/media/AudioFileDecoder.h"

#include "platform/media/FfmpegAllocationBound.h"
#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantle {

// Everything one open file needs. open() fills it step by step and can return at any failure,
// because the destructor copes with members that are still null.
struct AudioFileDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double outRate = 0;
    int outChannels = 0;
    // Set when the decoder is drained and the resampler flushed, or when seek() meets the end of
    // the file. While it is set, fill() decodes nothing, and read() hands out what the fifo still
    // holds, then 0.
    bool ended = false;
    // Output frames still to drop after a seek landed before the wanted frame.
    std::int64_t discard = 0;
    std::unique_ptr<FfmpegAllocationBound> allocationBound;   // released after the demuxer closes

    ~State()
    {
        swr_free(&resampler);
        if (fifo) av_audio_fifo_free(fifo);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    double fileRate() const { return codec->sample_rate; }

    // What the resampler was made for: decoded frames that differ (a stream changing its
    // format, or a decoder that only knows it after the first frame) get a new one.
    AVSampleFormat inFormat = AV_SAMPLE_FMT_NONE;
    int inRate = 0;
    int inChannels = 0;

    // Starts the output side afresh: a resampler for the format the codec announces and an empty
    // fifo for the current output channels. convert() calls makeResamplerFor() alone, since a
    // change of input format must keep the samples already in the fifo.
    bool makeResampler() { return makeResamplerFor(codec->sample_fmt, codec->sample_rate, &codec->ch_layout) && makeFifo(); }

    bool makeResamplerFor(AVSampleFormat format, int rate, const AVChannelLayout* layout)
    {
        // Freeing also sets the pointer to null, so after the early return below a flush in
        // convert() finds no resampler and does nothing.
        swr_free(&resampler);
        if (rate <= 0 || format == AV_SAMPLE_FMT_NONE) return false;
        AVChannelLayout inLayout{}, outLayout{};
        // A layout that is empty or fails the check is replaced by the default one for its channel
        // count, taken as at least 1.
        if (layout->nb_channels > 0 && av_channel_layout_check(layout))
            av_channel_layout_copy(&inLayout, layout);
        else
            av_channel_layout_default(&inLayout, std::max(1, layout->nb_channels));
        av_channel_layout_default(&outLayout, outChannels);
        const int status = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, int(std::lround(outRate)),
                                               &inLayout, format, rate, 0, nullptr);
        // These three record what the resampler accepts; convert() compares each decoded frame
        // with them.
        inChannels = inLayout.nb_channels;
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        inFormat = format;
        inRate = rate;
        return status >= 0 && swr_init(resampler) >= 0;
    }

    bool makeFifo()
    {
        if (fifo) av_audio_fifo_free(fifo);
        // 4096 is only the starting size; av_audio_fifo_write() enlarges the fifo when more
        // arrives.
        fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, outChannels, 4096);
        return fifo != nullptr;
    }

    // Converts a decoded frame (or flushes the resampler with nullptr) into the fifo.
    bool convert(const AVFrame* decoded)
    {
        if (decoded) {
            const auto format = AVSampleFormat(decoded->format);
            const int channelsIn = decoded->ch_layout.nb_channels;
            if (channelsIn <= 0 || channelsIn > 64 || decoded->sample_rate < 1000 || decoded->sample_rate > 768000)
                return true;  // a frame no audio can be made of is skipped
            // The output format stays the same here, so samples from before and after the change
            // can follow each other in one fifo.
            if (format != inFormat || decoded->sample_rate != inRate || channelsIn != inChannels) {
                if (!makeResamplerFor(format, decoded->sample_rate, &decoded->ch_layout)) return false;
            }
        } else if (!resampler) {
            return true;
        }
        const int inSamples = decoded ? decoded->nb_samples : 0;
        // An upper bound that counts the samples the resampler holds back from earlier calls, so
        // the planes below are large enough for whatever swr_convert() makes.
        const int capacity = swr_get_out_samples(resampler, inSamples);
        if (capacity <= 0) return true;
        const auto channelCount = static_cast<std::size_t>(outChannels);
        std::vector<std::vector<float>> planes(channelCount, std::vector<float>(static_cast<std::size_t>(capacity)));
        std::vector<std::uint8_t*> out(channelCount);
        for (int c = 0; c < outChannels; ++c) out[std::size_t(c)] = reinterpret_cast<std::uint8_t*>(planes[std::size_t(c)].data());
        const int made = swr_convert(resampler, out.data(), capacity,
                                     decoded ? const_cast<const std::uint8_t**>(decoded->extended_data) : nullptr,
                                     inSamples);
        if (made < 0) return false;
        // Drops converted frames from the front until discard is used up. With discard 1000 and
        // 1152 frames made, 1000 are skipped, each plane pointer moves on by 4000 bytes and 152
        // frames are written; with discard 2000 all 1152 go and 848 remain to drop.
        int skip = int(std::min<std::int64_t>(discard, made));
        discard -= skip;
        if (made - skip <= 0) return true;
        for (auto& p : out) p += std::size_t(skip) * sizeof(float);
        return av_audio_fifo_write(fifo, reinterpret_cast<void**>(out.data()), made - skip) == made - skip;
    }

    // Decodes until the fifo holds `wanted` frames or the file ends. False on an error.
    bool fill(int wanted)
    {
        // Asks the decoder for output first and reads a packet only when it answers EAGAIN, so it
        // has room for the packet when one is sent. The fifo may end up with more than `wanted`;
        // the surplus stays for the next read.
        while (av_audio_fifo_size(fifo) < wanted && !ended) {
            int status = avcodec_receive_frame(codec, frame);
            if (status == 0) {
                const bool ok = convert(frame);
                av_frame_unref(frame);
                if (!ok) return false;
                continue;
            }
            if (status == AVERROR_EOF) {
                // The decoder has given its last frame, but the resampler can still hold a tail,
                // which the flush moves into the fifo.
                ended = true;
                if (!convert(nullptr)) return false;
                break;
            }
            if (status != AVERROR(EAGAIN)) return false;
            status = av_read_frame(format, packet);
            if (status == AVERROR_EOF) {
                // The null packet puts the decoder into draining: the following rounds receive the
                // frames it still holds, then AVERROR_EOF, which ends the loop above.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (status < 0) return false;
            // Packets of other streams, such as cover art, are released unsent; status is then
            // still that of the successful read.
            if (packet->stream_index == stream) status = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            // A broken packet is skipped; the decoder goes on with the next one.
            if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_INVALIDDATA) return false;
        }
        return true;
    }
};

AudioFileDecoder::AudioFileDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioFileDecoder::~AudioFileDecoder() = default;

std::unique_ptr<AudioFileDecoder> AudioFileDecoder::open(const std::string& path, std::string* error)
{
    // Reports the reason and gives nullptr; the local state then frees whatever had been opened so
    // far.
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioFileDecoder> {
        if (error) *error = why;
        return nullptr;
    };
    auto state = std::make_unique<State>();
    // Made before the demuxer opens the file, and kept in the state so that it lasts as long as
    // the demuxer.
    state->allocationBound = std::make_unique<FfmpegAllocationBound>(QString::fromStdString(path));
    int status = avformat_open_input(&state->format, path.c_str(), nullptr, nullptr);
    if (status < 0) return fail(ffmpegErrorText(status).toStdString());
    status = avformat_find_stream_info(state->format, nullptr);
    if (status < 0) return fail(ffmpegErrorText(status).toStdString());
    const AVCodec* decoder = nullptr;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (state->stream < 0 || !decoder) return fail("no audio stream");
    state->codec = avcodec_alloc_context3(decoder);
    if (!state->codec) return fail("out of memory");
    // Copies the stream's parameters, including any codec setup data, which the decoder needs
    // before avcodec_open2().
    avcodec_parameters_to_context(state->codec, state->format->streams[state->stream]->codecpar);
    status = avcodec_open2(state->codec, decoder, nullptr);
    if (status < 0) return fail(ffmpegErrorText(status).toStdString());
    // Rates far outside audio would make every conversion buffer absurd.
    if (state->codec->sample_rate < 1000 || state->codec->sample_rate > 768000 || state->codec->ch_layout.nb_channels <= 0)
        return fail("no usable audio format");
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->packet || !state->frame) return fail("out of memory");
    state->outRate = state->codec->sample_rate;
    state->outChannels = state->codec->ch_layout.nb_channels;
    if (!state->makeResampler()) return fail("unsupported sample format");
    return std::unique_ptr<AudioFileDecoder>(new AudioFileDecoder(std::move(state)));
}

// Stays the file's rate after setOutput(); lengths and seek positions are counted in it.
double AudioFileDecoder::sampleRate() const { return state_->fileRate(); }
int AudioFileDecoder::channels() const { return state_->codec->ch_layout.nb_channels; }

std::int64_t AudioFileDecoder::lengthInFrames() const
{
    // The stream's own duration comes first, in units of its time base; the container's, in
    // microseconds, is the fallback. 2,500,000 microseconds at 44100 Hz give 110,250 frames.
    const AVStream* stream = state_->format->streams[state_->stream];
    if (stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, state_->codec->sample_rate});
    if (state_->format->duration > 0)
        return av_rescale(state_->format->duration, state_->codec->sample_rate, AV_TIME_BASE);
    return 0;
}

std::string AudioFileDecoder::formatName() const { return state_->format->iformat->name; }

bool AudioFileDecoder::setOutput(double sampleRate, int channels)
{
    // The limit of 64 channels is the one convert() sets for decoded frames.
    if (sampleRate <= 0 || channels <= 0 || channels > 64) return false;
    state_->outRate = sampleRate;
    state_->outChannels = channels;
    return state_->makeResampler();
}

long AudioFileDecoder::read(float* const* channels, long frames)
{
    if (frames <= 0) return 0;
    // One call delivers at most 1,048,576 frames, so a caller wanting more has to call again.
    // Fewer than that limit or the request come back only when the file ends.
    const int wanted = int(std::min<long>(frames, 1 << 20));
    if (!state_->fill(wanted)) return -1;
    const int got = std::min(wanted, av_audio_fifo_size(state_->fifo));
    if (got <= 0) return 0;
    return av_audio_fifo_read(state_->fifo, reinterpret_cast<void**>(const_cast<float**>(channels)), got);
}

bool AudioFileDecoder::seek(std::int64_t frame)
{
    State& s = *state_;
    const AVStream* stream = s.format->streams[s.stream];
    // Turns the wanted frame into the stream's time units; a negative frame counts as 0. The
    // backward flag asks for a position at or before the target, because frames can be dropped
    // after decoding but not recovered.
    const std::int64_t target = av_rescale_q(std::max<std::int64_t>(frame, 0), AVRational{1, s.codec->sample_rate},
                                             stream->time_base);
    if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) < 0) {
        // Formats without an index: start over and decode up to the frame.
        if (avformat_seek_file(s.format, s.stream, INT64_MIN, 0, 0, 0) < 0) return false;
    }
    // Clears frames from the old position and also ends draining, without which a decoder that had
    // reached the end would take no more packets.
    avcodec_flush_buffers(s.codec);
    s.ended = false;
    // Samples from the old position sit in the resampler and the fifo too, so both are replaced.
    if (!s.makeResampler()) return false;
    // Find where decoding resumed, then drop the frames before the wanted one.
    s.discard = 0;
    for (;;) {
        const int status = av_read_frame(s.format, s.packet);
        if (status < 0) {
            // A position past the last packet is no error: the seek succeeds and the next read()
            // returns 0.
            s.ended = status == AVERROR_EOF;
            return status == AVERROR_EOF;
        }
        if (s.packet->stream_index != s.stream) {
            av_packet_unref(s.packet);
            continue;
        }
        std::int64_t start = s.packet->pts != AV_NOPTS_VALUE ? s.packet->pts : s.packet->dts;
        if (start == AV_NOPTS_VALUE) start = 0;
        // Counts from the stream's first timestamp: with a start_time of 1024, a packet stamped
        // 1024 begins at frame 0.
        if (stream->start_time != AV_NOPTS_VALUE) start -= stream->start_time;
        const std::int64_t startFrame = av_rescale_q(start, stream->time_base, AVRational{1, s.codec->sample_rate});
        const std::int64_t skipFileFrames = std::max<std::int64_t>(frame - startFrame, 0);
        // The drop happens after resampling, so the count is scaled to the output rate. Wanting
        // frame 44100 of a 44100 Hz file when the packet starts at 43000 skips 1100 file frames,
        // which at 48000 Hz output is 1197.
        s.discard = std::int64_t(std::llround(double(skipFileFrames) * s.outRate / s.fileRate()));
        // The packet read for its timestamp is also the first one to decode, so it is sent here
        // rather than left to fill(), which would go on with the next. Broken data is tolerated as
        // it is there.
        const int sent = avcodec_send_packet(s.codec, s.packet);
        av_packet_unref(s.packet);
        return sent >= 0 || sent == AVERROR_INVALIDDATA;
    }
}

} // namespace vantle
