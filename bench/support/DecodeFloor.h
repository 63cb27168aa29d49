// What decoding a movie alone costs: its first frames decoded by libavcodec on the
// calling thread, one thread and no conversion of the pictures, as a command-line
// decoder told to use one thread decodes them. The floor a program that plays the movie
// cannot go below.
#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <ctime>

namespace vantle::bench {

struct DecodeCost {
    int frames = 0;          // pictures decoded
    double cpuSeconds = 0;   // the thread's CPU time spent on them, demuxing included
};

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Decodes up to `frames` pictures of the first video stream of `file`. Nothing decoded
// (frames 0) when the file or its decoder cannot be opened.
inline DecodeCost decodeAlone(const QString& file, int frames)
{
    DecodeCost cost;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.toUtf8().constData(), nullptr, nullptr) < 0) return cost;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    const AVCodec* decoder = nullptr;
    const int stream =
        avformat_find_stream_info(format, nullptr) < 0 ? -1 : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream >= 0 && decoder && packet && picture && (codec = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0) {
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) >= 0) {
            const double start = threadCpuSeconds();
            auto receive = [&] {
                while (cost.frames < frames && avcodec_receive_frame(codec, picture) >= 0) {
                    ++cost.frames;
                    av_frame_unref(picture);
                }
            };
            while (cost.frames < frames && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) receive();
                av_packet_unref(packet);
            }
            if (cost.frames < frames && avcodec_send_packet(codec, nullptr) >= 0) receive();
            cost.cpuSeconds = threadCpuSeconds() - start;
        }
    }
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return cost;
}

} // namespace vantle::bench
