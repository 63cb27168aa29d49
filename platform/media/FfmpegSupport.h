// FFmpeg for this library's sources: its C headers, and its words for an error code.
// Only .cpp files of platform/media include this, so FFmpeg stays out of every public
// header.
#pragma once

#include <QString>

#include <cstddef>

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

// A broken or hostile file can declare tables of any size, and the demuxer allocates (and
// zeroes some of) what its header says before it finds the file too short. In a program
// that uses this library's FFmpeg code (all of it words errors with ffmpegErrorText, whose
// file sets the bound as it loads), no single allocation of FFmpeg's may pass this: far
// above what real media needs at once (a plane of an 8K frame at 16 bits is 66 MB), far
// below what would exhaust the machine. A movie's index needs more in a long movie: while
// its file is open, FfmpegAllocationBound raises this in proportion to the file's size.
inline constexpr std::size_t kLargestFfmpegAllocation = std::size_t(96) << 20;

// What av_strerror says about `code` (an AVERROR).
QString ffmpegErrorText(int code);

} // namespace vantle
