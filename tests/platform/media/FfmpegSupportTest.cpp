#include "platform/media/FfmpegSupport.h"

#include <gtest/gtest.h>

using namespace vantle;

// A movie whose header declares a table of a gigabyte is refused by the demuxer for lack
// of memory instead of taking it: the bound holds in any program that uses this library's
// FFmpeg code, all of which words FFmpeg's errors with ffmpegErrorText, as here.
TEST(FfmpegSupportTest, NoSingleAllocationPassesTheBound)
{
    EXPECT_FALSE(ffmpegErrorText(AVERROR(ENOMEM)).isEmpty());
    void* within = av_malloc(kLargestFfmpegAllocation / 2);
    EXPECT_NE(within, nullptr);
    av_free(within);
    void* beyond = av_malloc(kLargestFfmpegAllocation + 1);
    EXPECT_EQ(beyond, nullptr);
    av_free(beyond);
}
