/*
 * Allocates, resizes, shifts and copies the C-style buffer lists that carry samples. A list is one
 * calloc() block, and each buffer with data has a block of its own; AEAudioBufferListRelease()
 * frees both. Sizes and offsets come in as frames and become bytes through the format's frame
 * size, or 4 bytes where no format is given. The caller keeps them within the allocated memory.
 * Advance and Alias leave pointers that do not own their memory, so lists they have changed must
 * not be released.
 */
#include "app/audio/engine/AEAudioBufferList.h"

#include "app/audio/engine/AEAudioFile.h"
#include "app/audio/engine/AELogStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vantle {

namespace {

constexpr std::uint32_t floatBytes = sizeof(float);
constexpr std::uint32_t maxReadChunk = 4096;
// 268,435,456 frames; at 4 bytes each that is 1 GiB per buffer, which still fits the 32-bit
// mDataByteSize.
constexpr std::uint32_t maxFramesFromFile = 1u << 28;

bool nonInterleaved(const AudioStreamBasicDescription& format)
{
    return (format.mFormatFlags & AudioStreamBasicDescription::isNonInterleaved) != 0;
}

// For a non-interleaved format this is the size of one channel's sample, since each buffer holds a
// single channel; for an interleaved one it covers all channels.
std::uint32_t bytesPerFrame(const AudioStreamBasicDescription& format)
{
    return format.mBytesPerFrame != 0 ? format.mBytesPerFrame : floatBytes;
}

void releaseData(AudioBufferList* list)
{
    for (std::uint32_t i = 0; i < list->mNumberBuffers; ++i) {
        std::free(list->mBuffers[i].mData);
        list->mBuffers[i].mData = nullptr;
    }
}

} // namespace

AudioBufferList* AEAudioBufferListMake(std::uint32_t frames)
{
    return AEAudioBufferListMakeWithFormat(AEAudioDescription, frames);
}

// For 512 frames the canonical stereo format gives two buffers of 2048 bytes, while interleaved
// stereo float with 8 bytes per frame gives one buffer of 4096 bytes.
AudioBufferList* AEAudioBufferListMakeWithFormat(const AudioStreamBasicDescription& format, std::uint32_t frames)
{
    const bool planar = nonInterleaved(format);
    const std::uint32_t buffers = planar ? format.mChannelsPerFrame : 1;
    // The zero fill matters beyond silence: buffers not yet reached have a null mData, so the
    // release after a failed allocation below can walk the whole list.
    auto* list = static_cast<AudioBufferList*>(std::calloc(1, audioBufferListSize(buffers)));
    if (!list) return nullptr;
    list->mNumberBuffers = buffers;
    const std::size_t bytes = std::size_t(bytesPerFrame(format)) * frames;
    for (std::uint32_t i = 0; i < buffers; ++i) {
        AudioBuffer& buffer = list->mBuffers[i];
        buffer.mNumberChannels = planar ? 1 : format.mChannelsPerFrame;
        buffer.mDataByteSize = std::uint32_t(bytes);
        // No memory is requested for 0 frames, because calloc() may answer null for a size of 0
        // and that would look like a failure.
        if (bytes == 0) continue;
        buffer.mData = std::calloc(1, bytes);
        if (!buffer.mData) {
            AEAudioBufferListRelease(list);
            return nullptr;
        }
    }
    return list;
}

AudioBufferList* AEAudioBufferListMakeFromFile(const std::string& path, AudioStreamBasicDescription* format)
{
    AEAudioFileError error;
    AudioStreamBasicDescription fileFormat;
    auto file = AEAudioFileOpenForReading(path, &fileFormat, nullptr, &error);
    if (!file) {
        AELogMessage("Unable to open " + path + " for reading: " + error.description);
        return nullptr;
    }
    // Has to come before setClientFormat(), which needs a complete format. The caller's format
    // keeps this rate even if a later step fails.
    if (format->mSampleRate == 0) format->mSampleRate = file->fileSampleRate();
    if (!AELogStatus(file->setClientFormat(*format), "ExtAudioFileSetProperty", __FILE__, __LINE__)) return nullptr;

    // A header's length is outside input: never allocate beyond what the file's size can hold.
    const double claimed = std::min<double>(double(file->lengthInFrames()), double(AEAudioFilePlausibleFrames(path)));
    // The length counts frames at the file's rate, but the list is filled at the client's. A file
    // of 44,100 frames at 44,100 Hz read at 48,000 Hz needs 44100 / 44100 * 48000 = 48,000 frames.
    const double frames = std::floor(claimed / file->fileSampleRate() * format->mSampleRate);
    const auto capacity = std::uint32_t(std::clamp(frames, 0.0, double(maxFramesFromFile)));
    AudioBufferList* list = AEAudioBufferListMakeWithFormat(*format, capacity);
    if (!list) return nullptr;

    const std::uint32_t bufferCount = list->mNumberBuffers;
    AudioBufferListStorage<64> view;
    // The view has room for 64 buffers, so a format that needs more is turned down, and the new
    // list is released first.
    if (bufferCount > 64) {
        AEAudioBufferListRelease(list);
        return nullptr;
    }
    std::uint32_t position = 0;
    while (position < capacity) {
        // Reads in steps: a capacity of 10,000 frames is asked for as 4096, 4096 and 1808. The
        // chunk goes in as the wish and comes back as the frames delivered, so a short read moves
        // the position on by the right amount.
        std::uint32_t chunk = std::min(maxReadChunk, capacity - position);
        view.mNumberBuffers = bufferCount;
        AEAudioBufferListAliasWithFormat(view.list(), list, *format, position, chunk);
        if (!AELogStatus(file->read(view.list(), &chunk), "ExtAudioFileRead", __FILE__, __LINE__)) break;
        // Zero frames mean the end of the file. Without this stop the loop would not end when the
        // file holds less than the estimated capacity.
        if (chunk == 0) break;
        position += chunk;
    }
    // Cuts the byte sizes down to what was read, so the unread tail does not count as audio. The
    // memory keeps its full capacity until the release.
    AEAudioBufferListSetFramesWithFormat(list, *format, position);
    return list;
}

AudioBufferList* AEAudioBufferListDuplicate(const AudioBufferList* source)
{
    auto* list = static_cast<AudioBufferList*>(std::calloc(1, audioBufferListSize(source->mNumberBuffers)));
    if (!list) return nullptr;
    list->mNumberBuffers = source->mNumberBuffers;
    for (std::uint32_t i = 0; i < source->mNumberBuffers; ++i) {
        const AudioBuffer& from = source->mBuffers[i];
        AudioBuffer& to = list->mBuffers[i];
        to.mNumberChannels = from.mNumberChannels;
        to.mDataByteSize = from.mDataByteSize;
        // A buffer without data keeps its recorded byte size and a null pointer in the copy.
        if (from.mDataByteSize == 0 || !from.mData) continue;
        to.mData = std::malloc(from.mDataByteSize);
        if (!to.mData) {
            AEAudioBufferListRelease(list);
            return nullptr;
        }
        std::memcpy(to.mData, from.mData, from.mDataByteSize);
    }
    return list;
}

// Accepts null. The data pointers go to std::free(), so they must still be the ones that were
// allocated.
void AEAudioBufferListRelease(AudioBufferList* list)
{
    if (!list) return;
    releaseData(list);
    std::free(list);
}

// Changes the recorded sizes only and never reallocates, so a list can be shortened for one pass
// and set back to its allocated length afterwards.
void AEAudioBufferListSetFrames(AudioBufferList* list, std::uint32_t frames)
{
    for (std::uint32_t i = 0; i < list->mNumberBuffers; ++i) list->mBuffers[i].mDataByteSize = frames * floatBytes;
}

void AEAudioBufferListSetFramesWithFormat(AudioBufferList* list, const AudioStreamBasicDescription& format,
                                          std::uint32_t frames)
{
    for (std::uint32_t i = 0; i < list->mNumberBuffers; ++i)
        list->mBuffers[i].mDataByteSize = frames * bytesPerFrame(format);
}

std::uint32_t AEAudioBufferListFrames(const AudioBufferList* list, std::uint32_t* channels)
{
    if (channels) *channels = list->mNumberBuffers;
    // The first buffer speaks for the whole list; 2048 bytes are 512 frames.
    return list->mNumberBuffers == 0 ? 0 : list->mBuffers[0].mDataByteSize / floatBytes;
}

std::uint32_t AEAudioBufferListFramesWithFormat(const AudioBufferList* list, const AudioStreamBasicDescription& format,
                                                std::uint32_t* channels)
{
    if (channels) {
        *channels = nonInterleaved(format) ? list->mNumberBuffers
                                           : (list->mNumberBuffers == 0 ? 0 : list->mBuffers[0].mNumberChannels);
    }
    return list->mNumberBuffers == 0 ? 0 : list->mBuffers[0].mDataByteSize / bytesPerFrame(format);
}

void AEAudioBufferListAdvance(AudioBufferList* list, std::uint32_t frames)
{
    // Only the frame size of this description is used, so the sample rate can stay 0.
    AEAudioBufferListAdvanceWithFormat(list, AEAudioDescriptionMake(list->mNumberBuffers, 0), frames);
}

void AEAudioBufferListAdvanceWithFormat(AudioBufferList* list, const AudioStreamBasicDescription& format,
                                        std::uint32_t frames)
{
    const std::uint32_t bytes = frames * bytesPerFrame(format);
    for (std::uint32_t i = 0; i < list->mNumberBuffers; ++i) {
        AudioBuffer& buffer = list->mBuffers[i];
        buffer.mData = static_cast<char*>(buffer.mData) + bytes;
        // Stops at 0, since the unsigned subtraction would otherwise wrap around to a huge size.
        // Advancing 2048 bytes by 128 frames of 4 bytes leaves 1536.
        buffer.mDataByteSize = buffer.mDataByteSize > bytes ? buffer.mDataByteSize - bytes : 0;
    }
}

void AEAudioBufferListAlias(AudioBufferList* target, const AudioBufferList* source, std::uint32_t offset,
                            std::uint32_t length)
{
    AEAudioBufferListAliasWithFormat(target, source, AEAudioDescriptionMake(source->mNumberBuffers, 0),
                                     offset, length);
}

// Copies no samples: afterwards both lists point into the same memory, so the view is valid only
// as long as the source's data.
void AEAudioBufferListAliasWithFormat(AudioBufferList* target, const AudioBufferList* source,
                                      const AudioStreamBasicDescription& format, std::uint32_t offset,
                                      std::uint32_t length)
{
    const std::uint32_t frameBytes = bytesPerFrame(format);
    target->mNumberBuffers = source->mNumberBuffers;
    for (std::uint32_t i = 0; i < source->mNumberBuffers; ++i) {
        target->mBuffers[i].mNumberChannels = source->mBuffers[i].mNumberChannels;
        target->mBuffers[i].mData = static_cast<char*>(source->mBuffers[i].mData) + std::size_t(offset) * frameBytes;
        target->mBuffers[i].mDataByteSize = length * frameBytes;
    }
}

void AEAudioBufferListZero(AudioBufferList* list, std::uint32_t offset, std::uint32_t length)
{
    AEAudioBufferListZeroWithFormat(list, AEAudioDescriptionMake(list->mNumberBuffers, 0), offset, length);
}

void AEAudioBufferListZeroWithFormat(AudioBufferList* list, const AudioStreamBasicDescription& format,
                                     std::uint32_t offset, std::uint32_t length)
{
    const std::uint32_t frameBytes = bytesPerFrame(format);
    for (std::uint32_t i = 0; i < list->mNumberBuffers; ++i) {
        // Lists made for 0 frames have null data pointers.
        if (!list->mBuffers[i].mData) continue;
        std::memset(static_cast<char*>(list->mBuffers[i].mData) + std::size_t(offset) * frameBytes, 0,
                    std::size_t(length) * frameBytes);
    }
}

void AEAudioBufferListCopyFrames(AudioBufferList* target, const AudioBufferList* source, std::uint32_t targetOffset,
                                 std::uint32_t sourceOffset, std::uint32_t length)
{
    AEAudioBufferListCopyFramesWithFormat(target, source, AEAudioDescriptionMake(target->mNumberBuffers, 0),
                                          targetOffset, sourceOffset, length);
}

void AEAudioBufferListCopyFramesWithFormat(AudioBufferList* target, const AudioBufferList* source,
                                           const AudioStreamBasicDescription& format, std::uint32_t targetOffset,
                                           std::uint32_t sourceOffset, std::uint32_t length)
{
    // With no source buffer the index of the last one, mNumberBuffers - 1, would wrap around.
    if (source->mNumberBuffers == 0) return;
    const std::size_t frameBytes = bytesPerFrame(format);
    for (std::uint32_t i = 0; i < target->mNumberBuffers; ++i) {
        // Normally buffer i feeds buffer i. With a mono source and four target buffers, targets 0,
        // 1 and 2 receive source buffer 0 and target 3 keeps its content.
        std::uint32_t from = i;
        if (from >= source->mNumberBuffers) {
            // A mono source feeds a stereo (or three-channel) target; beyond that nothing.
            if (i > 2) break;
            from = source->mNumberBuffers - 1;
        }
        // memmove() rather than memcpy() allows the ranges to overlap, as when frames are shifted
        // within one list.
        std::memmove(static_cast<char*>(target->mBuffers[i].mData) + targetOffset * frameBytes,
                     static_cast<const char*>(source->mBuffers[from].mData) + sourceOffset * frameBytes,
                     length * frameBytes);
    }
}

// Stops at the first sample that is not zero. Negative zero compares equal to 0 and counts as
// silence, NaN does not, and a list without samples gives true.
bool AEAudioBufferListIsAllZero(const AudioBufferList* list)
{
    for (std::uint32_t i = 0; i < list->mNumberBuffers; ++i) {
        const auto* samples = static_cast<const float*>(list->mBuffers[i].mData);
        const std::uint32_t count = list->mBuffers[i].mDataByteSize / floatBytes;
        for (std::uint32_t n = 0; n < count; ++n)
            if (samples[n] != 0.0f) return false;
    }
    return true;
}

} // namespace vantle
