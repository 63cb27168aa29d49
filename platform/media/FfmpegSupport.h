// FFmpeg for this library's sources: its C headers, and its words for an error code.
// Only .cpp files of platform/media include this, so FFmpeg stays out of every public
// header.
#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vantle {

// What av_strerror says about `code` (an AVERROR).
QString ffmpegErrorText(int code);

} // namespace vantle
