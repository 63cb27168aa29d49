// The pooled buffer stack: pool limits, push/pop reuse, mixing semantics, faders that turn
// mono into stereo, external buffers and output into caller lists.
#include "app/audio/engine/AEBufferStack.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vantle;
using vantle::test::TestBufferList;

namespace {

// Lets unique_ptr release the stack through its own destroy function, so a test that stops at a
// failed assertion does not leak it.
struct StackDeleter {
    void operator()(AEBufferStack* stack) const { AEBufferStackDestroy(stack); }
};
using Stack = std::unique_ptr<AEBufferStack, StackDeleter>;

// The list is const but its data pointers are not, so samples can be written through it.
void fill(const AudioBufferList* list, std::uint32_t channel, float value, std::uint32_t frames)
{
    auto* samples = static_cast<float*>(list->mBuffers[channel].mData);
    std::fill(samples, samples + frames, value);
}

float sample(const AudioBufferList* list, std::uint32_t channel, std::uint32_t frame)
{
    return static_cast<const float*>(list->mBuffers[channel].mData)[frame];
}

class BufferStack : public ::testing::Test {
protected:
    // The pools are made for longer cycles than these tests need; with 64 frames each channel
    // holds 256 bytes.
    void SetUp() override { AEBufferStackSetFrameCount(stack.get(), frames); }
    // Pushes one buffer with every channel set to its value.
    const AudioBufferList* push(std::initializer_list<float> channels)
    {
        // The first value goes to channel 0, and the number of values sets the channel count.
        const AudioBufferList* list = AEBufferStackPushWithChannels(stack.get(), 1, int(channels.size()));
        std::uint32_t c = 0;
        for (float value : channels) fill(list, c++, value, frames);
        return list;
    }

    static constexpr std::uint32_t frames = 64;
    // 64 records and 64 audio buffers. A mono push takes one of each, while wider pushes run out
    // of audio buffers first.
    Stack stack{AEBufferStackCreateWithOptions(64, 64)};
};

} // namespace

TEST(AEBufferStackPools, DefaultSizes)
{
    Stack stack(AEBufferStackCreate(0));
    EXPECT_EQ(AEBufferStackRecordCapacity(stack.get()), 32);
    EXPECT_EQ(AEBufferStackCurrentFrameCount(stack.get()), 4096u);
    // 2 × 32 audio buffers: 32 stereo pushes fit, their 64 buffers exhaust the pool.
    EXPECT_NE(AEBufferStackPushStereo(stack.get(), 32), nullptr);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 32);
}

TEST_F(BufferStack, RecordPoolLimit)
{
    for (int i = 0; i < 64; ++i) ASSERT_NE(AEBufferStackPushWithChannels(stack.get(), 1, 1), nullptr) << i;
    EXPECT_EQ(AEBufferStackPushWithChannels(stack.get(), 1, 1), nullptr);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 64);
}

TEST_F(BufferStack, ChannelLimitsAndRefusedPushesLeaveTheStackAlone)
{
    // 32 is the widest buffer allowed: 33 channels are refused although 64 audio buffers are free.
    EXPECT_EQ(AEBufferStackPushWithChannels(stack.get(), 1, 33), nullptr);
    EXPECT_EQ(AEBufferStackPushWithChannels(stack.get(), 0, 2), nullptr);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 0);
    const AudioBufferList* wide = AEBufferStackPushWithChannels(stack.get(), 1, 32);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->mNumberBuffers, 32u);
    EXPECT_EQ(wide->mBuffers[31].mDataByteSize, frames * 4);
    // 32 buffers left in the audio pool: another 32 channels fit, then no more.
    EXPECT_NE(AEBufferStackPushWithChannels(stack.get(), 1, 32), nullptr);
    EXPECT_EQ(AEBufferStackPushWithChannels(stack.get(), 1, 1), nullptr);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 2);
}

TEST_F(BufferStack, PushReturnsTheDeepestNewBufferAndPopReusesMemory)
{
    const AudioBufferList* first = AEBufferStackPushStereo(stack.get(), 3);
    // Index 0 is the top, so after three pushes the deepest new buffer is at index 2.
    EXPECT_EQ(first, AEBufferStackGetBuffer(stack.get(), 2));
    const void* topMemory = AEBufferStackGetBuffer(stack.get(), 0)->mBuffers[0].mData;
    AEBufferStackRemoveTop(stack.get(), 1);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 2);
    // The buffer freed last is handed out first, so a push right after a removal gets the same
    // memory back.
    EXPECT_EQ(AEBufferStackPushStereo(stack.get(), 1)->mBuffers[0].mData, topMemory);
    // Asking for more than the two that are left empties the stack and is not an error.
    AEBufferStackRemoveTop(stack.get(), 100);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 0);
    EXPECT_EQ(AEBufferStackGetBuffer(stack.get(), 0), nullptr);
}

TEST_F(BufferStack, SwapAndRemoveAt)
{
    push({1});
    push({2});
    push({3});
    // From the top the stack reads 3, 2, 1 and becomes 2, 3, 1. Removing index 1 then takes out
    // the 3 and leaves 2, 1.
    AEBufferStackSwapTop(stack.get());
    EXPECT_EQ(sample(AEBufferStackGetBuffer(stack.get(), 0), 0, 0), 2.0f);
    EXPECT_EQ(sample(AEBufferStackGetBuffer(stack.get(), 1), 0, 0), 3.0f);
    AEBufferStackRemoveAt(stack.get(), 1);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 2);
    EXPECT_EQ(sample(AEBufferStackGetBuffer(stack.get(), 1), 0, 0), 1.0f);
    // Every record and buffer went back: the full pool is available again.
    AEBufferStackClear(stack.get());
    // Two buffers of 32 channels need all 64 audio buffers, so a single one lost on the way would
    // make this push fail.
    EXPECT_NE(AEBufferStackPushWithChannels(stack.get(), 2, 32), nullptr);
}

TEST_F(BufferStack, MixMonoTopIntoStereoSecond)
{
    push({10, 20});
    push({1});
    const AudioBufferList* mix = AEBufferStackMixTop(stack.get(), 2);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 1);
    ASSERT_EQ(mix->mNumberBuffers, 2u);
    // The mono sample is added to both channels: 10 + 1 and 20 + 1.
    EXPECT_EQ(sample(mix, 0, 5), 11.0f);
    EXPECT_EQ(sample(mix, 1, 5), 21.0f);
}

TEST_F(BufferStack, MixStereoTopOverMonoKeepsTheStereoBuffer)
{
    push({1});
    push({10, 20});
    const float gains[] = {0.5f, 2.0f};
    // Gains are listed from the top down: 0.5 goes to the stereo buffer and 2 to the mono one
    // below, giving 5 + 2 and 10 + 2. The wider buffer holds the result even when it is on top.
    const AudioBufferList* mix = AEBufferStackMixTopWithGains(stack.get(), 2, gains);
    ASSERT_EQ(mix->mNumberBuffers, 2u);
    EXPECT_EQ(sample(mix, 0, 0), 5.0f + 2.0f);
    EXPECT_EQ(sample(mix, 1, 0), 10.0f + 2.0f);
}

TEST_F(BufferStack, MixCounts)
{
    push({1});
    push({2});
    push({4});
    // Mixing needs at least two buffers; a count of 1 returns null and leaves the stack as it was.
    EXPECT_EQ(AEBufferStackMixTop(stack.get(), 1), nullptr);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 3);
    const float gains[] = {1.0f, 10.0f, 100.0f};
    // A count of 0 means the whole stack. From the top, 4 × 1 + 2 × 10 + 1 × 100 makes 124.
    const AudioBufferList* all = AEBufferStackMixTopWithGains(stack.get(), 0, gains);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 1);
    EXPECT_EQ(sample(all, 0, frames - 1), 4.0f + 20.0f + 100.0f);  // each gain applied once
    AEBufferStackClear(stack.get());
    EXPECT_EQ(AEBufferStackMixTop(stack.get(), 0), nullptr);
}

TEST_F(BufferStack, BalanceTurnsAMonoTopIntoStereo)
{
    push({1});
    float volume = 1.0f;
    float balance = 0.5f;
    // The stored volume and balance already equal the targets, so the gain is steady and the first
    // frame can be checked.
    AEBufferStackApplyVolumeAndBalance(stack.get(), 1.0f, &volume, 0.5f, &balance);
    const AudioBufferList* top = AEBufferStackGetBuffer(stack.get(), 0);
    ASSERT_EQ(top->mNumberBuffers, 2u);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 1);
    // A balance of 0.5 leans to the right: the left channel drops to half and the right stays at
    // full level.
    EXPECT_FLOAT_EQ(sample(top, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(sample(top, 1, 0), 1.0f);
    AEBufferStackClear(stack.get());
    AEBufferStackApplyVolumeAndBalance(stack.get(), 1.0f, &volume, 0.5f, &balance);  // empty: nothing
}

TEST_F(BufferStack, ExternalBuffersAndDuplicates)
{
    EXPECT_EQ(AEBufferStackDuplicateTop(stack.get()), nullptr);
    TestBufferList caller(2, frames, 3.0f);
    const AudioBufferList* external = AEBufferStackPushExternal(stack.get(), caller.list());
    ASSERT_NE(external, nullptr);
    // An external record points at the caller's samples instead of copying them, so the caller's
    // list has to stay alive while it is on the stack.
    EXPECT_EQ(external->mBuffers[1].mData, caller.channel(1).data());
    EXPECT_TRUE(AEBufferStackIsCallerMemory(stack.get(), 0));
    const AudioBufferList* copy = AEBufferStackDuplicateTop(stack.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(AEBufferStackIsCallerMemory(stack.get(), 0));
    // A duplicate takes memory from the pool, so changing it does not touch the caller's samples.
    EXPECT_NE(copy->mBuffers[0].mData, caller.channel(0).data());
    EXPECT_EQ(sample(copy, 1, frames - 1), 3.0f);
    EXPECT_FALSE(AEBufferStackIsCallerMemory(stack.get(), 5));
    // Removing the external record leaves the caller's memory out of the pool.
    AEBufferStackRemoveTop(stack.get(), 2);
    EXPECT_NE(AEBufferStackPushWithChannels(stack.get(), 2, 32), nullptr);
    // The pool holds exactly its 64 buffers again. Had the caller's two channels been put into it,
    // this push would have found a free one, since records are still left.
    EXPECT_EQ(AEBufferStackPushWithChannels(stack.get(), 1, 1), nullptr);
}

TEST_F(BufferStack, RecordsCarryTheCycleTimeStamp)
{
    AudioTimeStamp timestamp{};
    timestamp.mSampleTime = 480;
    timestamp.mFlags = AudioTimeStamp::sampleTimeValid;
    // Set before the push, because a record takes its time stamp from the cycle current when it is
    // pushed.
    AEBufferStackSetCycleTimeStamp(stack.get(), &timestamp);
    push({1});
    EXPECT_EQ(AEBufferStackGetRecordTimeStamp(stack.get(), 0)->mSampleTime, 480.0);
    EXPECT_EQ(AEBufferStackCycleTimeStamp(stack.get())->mSampleTime, 480.0);
    // An index below the last record gives null.
    EXPECT_EQ(AEBufferStackGetRecordTimeStamp(stack.get(), 1), nullptr);
}

TEST_F(BufferStack, AddsTopBuffersIntoACallersList)
{
    push({1, 2});
    push({10});
    push({100, 200});
    TestBufferList out(2, frames, 0.5f);
    AEBufferStackAddToBufferList(stack.get(), 2, out.list());
    // The sound is added to the 0.5 already there. The mono buffer goes to both channels, giving
    // 110.5 here and 210.5 on the right, and the stack keeps its three buffers.
    EXPECT_EQ(out.at(0, 0), 0.5f + 100 + 10);
    EXPECT_EQ(out.at(1, 0), 0.5f + 200 + 10);
    EXPECT_EQ(AEBufferStackGetCount(stack.get()), 3);
    TestBufferList mono(1, frames);
    AEBufferStackAddToBufferList(stack.get(), 0, mono.list());
    // A count of 0 adds every buffer. Into a mono list both channels of a stereo buffer are summed
    // at full level, while the mono 10 counts once: 313.
    EXPECT_EQ(mono.at(0, 0), 100 + 200 + 10 + 1 + 2);
    AEBufferStackSilenceTop(stack.get());
    EXPECT_EQ(sample(AEBufferStackGetBuffer(stack.get(), 0), 1, frames - 1), 0.0f);
}
