// Host-clock conversions, time-stamp makers, the canonical format and the channel-set box.
#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEChannelSet.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AEMaxFramesPerSliceNotifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <time.h>

using namespace vantle;

TEST(AEHostTime, TicksAreMonotonicNanoseconds)
{
    EXPECT_DOUBLE_EQ(AEHostTicksToSeconds(1'000'000'000), 1.0);
    EXPECT_DOUBLE_EQ(AEHostTimeTicksPerSecond(), 1e9);
    EXPECT_DOUBLE_EQ(AEHostTimeSecondsPerTick(), 1e-9);

    // Reading the same clock before and after brackets the tested call. `now` can fall between the
    // two only if it uses CLOCK_MONOTONIC and counts in nanoseconds.
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const std::uint64_t now = AEHostTimeNow();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    EXPECT_GE(now, std::uint64_t(before.tv_sec) * 1'000'000'000ull + std::uint64_t(before.tv_nsec));
    EXPECT_LE(now, std::uint64_t(after.tv_sec) * 1'000'000'000ull + std::uint64_t(after.tv_nsec));
    // Compared with whole seconds only: dropping the nanoseconds gives a lower bound that double
    // rounding cannot upset.
    EXPECT_GE(AEHostTimeNowSeconds(), double(before.tv_sec));
}

TEST(AEHostTime, SecondsToTicksRoundToTheNearestTick)
{
    const struct {
        double seconds;
        std::uint64_t ticks;
    } cases[] = {
        {0.0, 0},
        {0.5, 500'000'000},
        {1.0, 1'000'000'000},
        {512.0 / 48000.0, 10'666'667},  // one cycle of 512 frames at 48 kHz
        {1.6e-9, 2},                     // to the nearest tick
        {1.4e-9, 1},
    };
    // 512 / 48000 s is 10,666,666.67 ticks and must give 10,666,667; truncating would lose a tick
    // there, and would also turn 1.6 ticks into 1.
    for (const auto& c : cases) EXPECT_EQ(AEHostTicksFromSeconds(c.seconds), c.ticks) << c.seconds;
}

TEST(AEHostTime, TimeStampMakersSetOnlyTheirField)
{
    // Zero ticks mean that there is no host time, so the flag stays clear. Sample time differs: 0
    // is a real position, and the maker further down still flags it as valid.
    const AudioTimeStamp zero = AETimeStampFromHostTicks(0);
    EXPECT_EQ(zero.mFlags, 0u);
    EXPECT_EQ(zero.mHostTime, 0u);

    const AudioTimeStamp host = AETimeStampFromHostTicks(1234);
    EXPECT_EQ(host.mFlags, std::uint32_t(AudioTimeStamp::hostTimeValid));
    EXPECT_EQ(host.mHostTime, 1234u);
    EXPECT_EQ(host.mSampleTime, 0.0);

    const AudioTimeStamp sample = AETimeStampFromSampleTime(0);
    EXPECT_EQ(sample.mFlags, std::uint32_t(AudioTimeStamp::sampleTimeValid));
    EXPECT_EQ(AETimeStampFromSampleTime(77.0).mSampleTime, 77.0);
    EXPECT_EQ(AETimeStampZero.mFlags, 0u);
}

TEST(AEAudioDescription, CanonicalFormatWithChannelsAndRate)
{
    EXPECT_EQ(AEAudioDescription.mFormatFlags, 41u);
    EXPECT_EQ(AEAudioDescription.mFormatID, 0x6c70636du);
    EXPECT_EQ(AEAudioDescription.mChannelsPerFrame, 2u);

    const AudioStreamBasicDescription mono = AEAudioDescriptionMake(1, 48000);
    EXPECT_EQ(mono.mChannelsPerFrame, 1u);
    // One 32-bit sample takes 4 bytes, and a packet is a single frame, so both sizes agree for
    // mono.
    EXPECT_EQ(mono.mBytesPerFrame, 4u);
    EXPECT_EQ(mono.mBytesPerPacket, 4u);
    EXPECT_EQ(mono.mFramesPerPacket, 1u);
    EXPECT_EQ(mono.mBitsPerChannel, 32u);
    EXPECT_EQ(mono.mSampleRate, 48000.0);

    // Zeros are passed through as given, not replaced by the default two channels or a default
    // rate.
    const AudioStreamBasicDescription empty = AEAudioDescriptionMake(0, 0);
    EXPECT_EQ(empty.mChannelsPerFrame, 0u);
    EXPECT_EQ(empty.mSampleRate, 0.0);
}

TEST(AEMaxFramesPerSlice, StartsAt4096AndAnnouncesChanges)
{
    // The limit is shared by the whole process, so this holds only while other tests leave it at
    // 4096.
    EXPECT_EQ(AEGetMaxFramesPerSlice(), 4096u);
    QSignalSpy spy(AEMaxFramesPerSliceNotifier::shared(),
                   &AEMaxFramesPerSliceNotifier::AEDidChangeMaxFramesPerSliceNotification);
    AEUpdateMaxFramesPerSlice(2048);
    EXPECT_EQ(AEGetMaxFramesPerSlice(), 2048u);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<std::uint32_t>(), 2048u);
    // Puts the starting value back for whatever runs next in the same process.
    AEUpdateMaxFramesPerSlice(4096);
}

TEST(AEChannelSet, BoxesAndUnboxes)
{
    EXPECT_EQ(channelSetValue(valueWithChannelSet({0, 1})), (AEChannelSet{0, 1}));
    EXPECT_EQ(channelSetValue(valueWithChannelSet({3, 7})), (AEChannelSet{3, 7}));
    // A variant of another type yields {0, 0} rather than an error, so a caller cannot tell it
    // from a boxed {0, 0}.
    EXPECT_EQ(channelSetValue(QVariant(QStringLiteral("not a channel set"))), (AEChannelSet{0, 0}));
}
