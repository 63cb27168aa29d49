/*
 * These tests allocate, duplicate, view, clear and copy lists of audio buffers, then compare byte
 * sizes and single samples. Apart from one interleaved case, each buffer holds one channel of
 * 4-byte floats, so a buffer's size is four times its frames. A ramp gives each sample a value
 * that names its channel and frame, which turns a wrong offset into a wrong number. Allocated
 * lists are owned by List, while an alias only points into another list's memory and must not
 * outlive it.
 */
#include "app/audio/engine/AEAudioBufferList.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

// Lets unique_ptr free a list with the release function that belongs to the Make and Duplicate
// calls, rather than with delete.
struct ListDeleter {
    void operator()(AudioBufferList* list) const { AEAudioBufferListRelease(list); }
};
using List = std::unique_ptr<AudioBufferList, ListDeleter>;

// Holds only for non-interleaved lists, where buffer i is channel i; the index is not checked.
float* channel(AudioBufferList* list, std::uint32_t i) { return static_cast<float*>(list->mBuffers[i].mData); }

// Channel 1 at frame 4 gets 1000 + 4 + 1 = 1005. The added 1 keeps the very first sample from
// being zero, so a zero found later was cleared or never written. Values stay distinct across
// channels up to 1000 frames.
void fillRamp(AudioBufferList* list, std::uint32_t frames)
{
    for (std::uint32_t c = 0; c < list->mNumberBuffers; ++c)
        for (std::uint32_t n = 0; n < frames; ++n) channel(list, c)[n] = float(c * 1000 + n + 1);
}

TEST(AEAudioBufferListTest, MakeGivesZeroedStereoBuffersAndNoMemoryForZeroFrames)
{
    List list(AEAudioBufferListMake(64));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->mNumberBuffers, 2u);
    // 64 frames of 4 bytes.
    EXPECT_EQ(list->mBuffers[1].mDataByteSize, 256u);
    EXPECT_EQ(list->mBuffers[1].mNumberChannels, 1u);
    EXPECT_TRUE(AEAudioBufferListIsAllZero(list.get()));

    List empty(AEAudioBufferListMake(0));
    ASSERT_TRUE(empty);
    for (std::uint32_t i = 0; i < empty->mNumberBuffers; ++i) {
        EXPECT_EQ(empty->mBuffers[i].mData, nullptr);
        EXPECT_EQ(empty->mBuffers[i].mDataByteSize, 0u);
    }
}

TEST(AEAudioBufferListTest, InterleavedFormatsGetOneBufferWithAllChannels)
{
    AudioStreamBasicDescription interleaved = AEAudioDescriptionMake(3, 48000);
    // The flag and the byte counts have to change together: one interleaved frame is 3 channels of
    // 4 bytes, 12 in all, and 10 frames take 120.
    interleaved.mFormatFlags &= ~AudioStreamBasicDescription::isNonInterleaved;
    interleaved.mBytesPerFrame = interleaved.mBytesPerPacket = 12;
    List list(AEAudioBufferListMakeWithFormat(interleaved, 10));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->mNumberBuffers, 1u);
    EXPECT_EQ(list->mBuffers[0].mNumberChannels, 3u);
    EXPECT_EQ(list->mBuffers[0].mDataByteSize, 120u);
    std::uint32_t channels = 0;
    EXPECT_EQ(AEAudioBufferListFramesWithFormat(list.get(), interleaved, &channels), 10u);
    EXPECT_EQ(channels, 3u);
}

TEST(AEAudioBufferListTest, IsAllZeroSeesOneSampleAnywhere)
{
    List list(AEAudioBufferListMake(32));
    for (std::uint32_t c = 0; c < 2; ++c)
        for (std::uint32_t n : {0u, 17u, 31u}) {
            // The first, a middle and the last frame are tried in turn with a small negative
            // value. Each is set back to zero, so every pass depends on a single sample.
            channel(list.get(), c)[n] = -0.0001f;
            EXPECT_FALSE(AEAudioBufferListIsAllZero(list.get())) << c << " " << n;
            channel(list.get(), c)[n] = 0;
        }
    EXPECT_TRUE(AEAudioBufferListIsAllZero(list.get()));
}

TEST(AEAudioBufferListTest, DuplicateIsDeepAndSetFramesResizesEveryBuffer)
{
    List list(AEAudioBufferListMake(16));
    fillRamp(list.get(), 16);
    List copy(AEAudioBufferListDuplicate(list.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->mBuffers[0].mData, list->mBuffers[0].mData);
    // Changing the source must leave the copy's frame 3 at 3 + 1 = 4.
    channel(list.get(), 0)[3] = 0;
    EXPECT_EQ(channel(copy.get(), 0)[3], 4.0f);

    AEAudioBufferListSetFrames(copy.get(), 5);
    std::uint32_t channels = 0;
    EXPECT_EQ(AEAudioBufferListFrames(copy.get(), &channels), 5u);
    EXPECT_EQ(channels, 2u);
    EXPECT_EQ(copy->mBuffers[1].mDataByteSize, 20u);
}

TEST(AEAudioBufferListTest, AdvanceAliasAndZeroWorkOnFrameRanges)
{
    List list(AEAudioBufferListMake(16));
    fillRamp(list.get(), 16);

    AudioBufferListStorage<2> alias;
    // The view covers 8 frames from frame 4, so channel 1 begins with 1005 and spans 32 bytes.
    AEAudioBufferListAlias(alias.list(), list.get(), 4, 8);
    EXPECT_EQ(alias.mNumberBuffers, 2u);
    EXPECT_EQ(alias.mBuffers[1].mDataByteSize, 32u);
    EXPECT_EQ(static_cast<float*>(alias.mBuffers[1].mData)[0], 1005.0f);

    // The view's start moves from frame 4 to frame 7, whose ramp value is 8, and 8 - 3 = 5 frames
    // remain.
    AEAudioBufferListAdvance(alias.list(), 3);
    EXPECT_EQ(AEAudioBufferListFrames(alias.list()), 5u);
    EXPECT_EQ(static_cast<float*>(alias.mBuffers[0].mData)[0], 8.0f);
    // Advancing past the end leaves an empty view, never a wrapped size.
    AEAudioBufferListAdvance(alias.list(), 9);
    EXPECT_EQ(AEAudioBufferListFrames(alias.list()), 0u);

    // Clears frames 2, 3 and 4; frames 1 and 5 are checked as the untouched neighbours.
    AEAudioBufferListZero(list.get(), 2, 3);
    for (std::uint32_t c = 0; c < 2; ++c) {
        EXPECT_NE(channel(list.get(), c)[1], 0.0f);
        for (std::uint32_t n = 2; n < 5; ++n) EXPECT_EQ(channel(list.get(), c)[n], 0.0f);
        EXPECT_NE(channel(list.get(), c)[5], 0.0f);
    }
}

TEST(AEAudioBufferListTest, CopyRepeatsTheLastSourceBufferUpToTheThirdTargetBuffer)
{
    List mono(AEAudioBufferListMakeWithFormat(AEAudioDescriptionMake(1, 48000), 8));
    fillRamp(mono.get(), 8);
    List four(AEAudioBufferListMakeWithFormat(AEAudioDescriptionMake(4, 48000), 8));

    // The target offset comes before the source offset: target frames 2 to 5 receive source frames
    // 1 to 4, which hold 2 to 5.
    AEAudioBufferListCopyFrames(four.get(), mono.get(), 2, 1, 4);
    for (std::uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(channel(four.get(), c)[1], 0.0f);
        EXPECT_EQ(channel(four.get(), c)[2], 2.0f) << c;
        EXPECT_EQ(channel(four.get(), c)[5], 5.0f) << c;
        EXPECT_EQ(channel(four.get(), c)[6], 0.0f);
    }
    // Wrapping the fourth buffer in a list of its own limits the zero check to that buffer. The
    // memory still belongs to the four-channel list.
    AudioBufferListStorage<1> fourth;
    fourth.mNumberBuffers = 1;
    fourth.mBuffers[0] = four->mBuffers[3];
    EXPECT_TRUE(AEAudioBufferListIsAllZero(fourth.list()));

    // Equal buffer counts copy channel by channel.
    List stereoA(AEAudioBufferListMake(8)), stereoB(AEAudioBufferListMake(8));
    fillRamp(stereoA.get(), 8);
    AEAudioBufferListCopyFrames(stereoB.get(), stereoA.get(), 0, 0, 8);
    EXPECT_EQ(channel(stereoB.get(), 1)[7], 1008.0f);
}

} // namespace
} // namespace vantle
