// The plain records the engine passes between the device layer, the renderer and the
// modules: sample buffers, buffer lists, time stamps and stream formats. Plain data, no
// ownership; safe to copy and to use on the audio threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantle {

// A platform call's result: 0 is success, anything else a failure code (often four
// characters packed most significant first).
using OSStatus = std::int32_t;

// One block of samples: one channel of a non-interleaved format, or every channel of an
// interleaved one.
struct AudioBuffer {
    std::uint32_t mNumberChannels = 0;
    std::uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// A list of buffers. Lists with more than one buffer are laid out with their entries
// following the header (see AudioBufferListStorage, or allocate
// audioBufferListSize(count) bytes).
struct AudioBufferList {
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[1];
};

// Bytes a buffer list with `bufferCount` entries takes.
constexpr std::size_t audioBufferListSize(std::uint32_t bufferCount)
{
    return offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer) * (bufferCount == 0 ? 1 : bufferCount);
}

// Room for a buffer list of up to `Capacity` buffers, usable where an AudioBufferList is
// expected (on the stack, or inside a preallocated record).
template <std::uint32_t Capacity>
struct AudioBufferListStorage {
    static_assert(Capacity >= 1);
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[Capacity];

    AudioBufferList* list() { return reinterpret_cast<AudioBufferList*>(this); }
    const AudioBufferList* list() const { return reinterpret_cast<const AudioBufferList*>(this); }
};

// When a block of audio is (or was) heard. Host times are CLOCK_MONOTONIC nanoseconds
// (see AEHostTicksFromSeconds); sample times count frames.
struct AudioTimeStamp {
    enum Flags : std::uint32_t {
        sampleTimeValid = 1u << 0,
        hostTimeValid = 1u << 1,
        rateScalarValid = 1u << 2,
        wordClockTimeValid = 1u << 3,
    };
    double mSampleTime = 0.0;
    std::uint64_t mHostTime = 0;
    double mRateScalar = 0.0;
    std::uint64_t mWordClockTime = 0;
    std::uint32_t mFlags = 0;
    std::uint32_t mReserved = 0;
};

// The layout of a stream of linear PCM.
struct AudioStreamBasicDescription {
    enum FormatFlags : std::uint32_t {
        isFloat = 1u << 0,
        isBigEndian = 1u << 1,
        isSignedInteger = 1u << 2,
        isPacked = 1u << 3,
        isNonInterleaved = 1u << 5,
    };
    static constexpr std::uint32_t linearPCM = 0x6c70636d;  // 'lpcm'

    double mSampleRate = 0.0;
    std::uint32_t mFormatID = 0;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;
    std::uint32_t mReserved = 0;
};

} // namespace vantle
