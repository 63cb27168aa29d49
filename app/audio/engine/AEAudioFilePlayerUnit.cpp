/*
 * Sound is pulled: process() asks the current Stream to render, and produce() draws file frames
 * from readRegions() and readFile(), through the rate converter when the rates differ. A preloaded
 * Stream runs that chain on the audio thread; a streamed one runs it on its decode thread and
 * render() only empties the ring. setFile() and initialization come before schedule(), which
 * builds a new Stream and publishes it through streamValue_. Successive Streams share only the
 * read-only preloaded samples.
 */
#include "app/audio/engine/AEAudioFilePlayerUnit.h"

#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEAudioFile.h"
#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AESampleRateConverter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace vantle {

namespace {

// Block size, the free space fillRing() waits for, and the level waitUntilBuffered() calls full.
// These have to agree, or that wait could ask for a level the filler never reaches.
constexpr std::uint32_t decodeChunk = 1024;
// The audio thread never signals the decoder, so the decoder polls. At 48000 Hz, 5 ms drains 240
// frames of a ring sized for 96000.
constexpr auto decodePause = std::chrono::milliseconds(5);

} // namespace

// A whole file at its own rate, channel after channel.
struct AEAudioFilePlayerUnit::Preloaded {
    std::uint32_t channels = 0;
    std::uint64_t frames = 0;
    std::vector<float> samples;
    const float* channel(std::uint32_t c) const { return samples.data() + std::size_t(c) * frames; }
};

// One schedule being played: walks the regions at the file's rate, converts to the output
// rate, and (for streamed files) runs the decode thread that fills the ring.
class AEAudioFilePlayerUnit::Stream {
public:
    Stream(const Schedule& schedule, std::shared_ptr<const Preloaded> preloaded, std::unique_ptr<AEAudioFile> file,
           std::uint32_t channels, double fileRate, double outputRate, std::uint32_t maximumFrames)
        : schedule_(schedule), preloaded_(std::move(preloaded)), file_(std::move(file)), channels_(channels)
    {
        // An empty first region has to be skipped here: readRegions() answers a region of 0 frames
        // with silence, not with a step to the next region.
        position_ = schedule_.first.frames > 0 ? schedule_.first.startFrame : schedule_.main.startFrame;
        inFirst_ = schedule_.first.frames > 0;
        if (file_) file_->seek(position_);
        converting_ = fileRate != outputRate;
        if (converting_) {
            converter_.configure(fileRate, outputRate, channels, std::max(maximumFrames, decodeChunk));
            converter_.setInput(&Stream::supply, this);
        }
        if (file_) {
            ring_ = std::make_unique<AEAudioRingBuffer>();
            ringReady_ = AEAudioRingBufferInit(ring_.get(), std::uint32_t(ringSeconds * outputRate), channels, outputRate);
            chunk_ = AEAudioBufferListMakeWithFormat(AEAudioDescriptionMake(channels, outputRate), decodeChunk);
            fillRing();  // primed before the audio thread sees it
            decoder_ = std::thread([this] { decodeLoop(); });
        }
    }

    ~Stream()
    {
        if (decoder_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                quit_ = true;
            }
            wake_.notify_all();
            // The decoder must be gone before the ring and chunk are released, because fillRing()
            // may still be writing to both.
            decoder_.join();
        }
        if (ring_ && ringReady_) AEAudioRingBufferDestroy(ring_.get());
        AEAudioBufferListRelease(chunk_);
    }

    // Audio thread. False when the ring ran short (the rest is silence).
    bool render(std::uint32_t frames, AudioBufferList* output)
    {
        if (halted_) {
            silence(output, 0, frames);
            return true;
        }
        if (!ring_) {
            produce(output, frames);
            return true;
        }
        // `got` goes in as the request and comes back as the frames delivered. If 512 are asked
        // and 300 found, 212 frames are silenced from frame 300 on and the result is false.
        std::uint32_t got = frames;
        if (ringReady_) AEAudioRingBufferDequeue(ring_.get(), &got, output, nullptr);
        else got = 0;
        if (got < frames) silence(output, got, frames - got);
        return got == frames;
    }

    // Only sets a flag, because reset() calls this on the audio thread, where joining the decoder
    // would block. The flag is never cleared; sound returns with a new Stream.
    void halt() { halted_ = true; }

    void waitUntilBuffered()
    {
        if (!ring_ || !ringReady_) return;
        std::unique_lock lock(mutex_);
        wake_.notify_all();
        filled_.wait(lock, [this] { return quit_ || AEAudioRingBufferFreeFrames(ring_.get()) < decodeChunk; });
    }

private:
    static void silence(AudioBufferList* list, std::uint32_t offset, std::uint32_t frames)
    {
        for (std::uint32_t c = 0; c < list->mNumberBuffers; ++c)
            std::memset(static_cast<float*>(list->mBuffers[c].mData) + offset, 0, frames * sizeof(float));
    }

    // Output-rate frames of the schedule into `output`.
    void produce(AudioBufferList* output, std::uint32_t frames)
    {
        if (converting_) converter_.convert(output, frames);
        else readRegions(output, frames);
    }

    // The converter's input callback. It can report the full count because readRegions() pads with
    // silence, so the converter never meets an end of input.
    static std::uint32_t supply(void* context, AudioBufferList* input, std::uint32_t frames)
    {
        static_cast<Stream*>(context)->readRegions(input, frames);
        return frames;
    }

    // File-rate frames following the regions; the main region repeats without end.
    void readRegions(AudioBufferList* output, std::uint32_t frames)
    {
        std::uint32_t done = 0;
        // One empty read is tolerated, so that a first region past the file's end still leads to
        // the main one. A second in a row gives silence; without that limit an unreadable main
        // region would loop forever.
        int emptyReads = 0;
        while (done < frames) {
            const Region& region = inFirst_ ? schedule_.first : schedule_.main;
            const std::uint64_t end = region.startFrame + region.frames;
            if (region.frames == 0 || emptyReads > 1) {
                silence(output, done, frames - done);
                return;
            }
            // The inner min keeps the unsigned subtraction from wrapping. For a main region from
            // 100 to 150, position 130 and 64 frames asked, the first pass takes 20 and returns to
            // 100; the second takes 44 and stops at 144.
            const auto want = std::uint32_t(std::min<std::uint64_t>(end - std::min(position_, end), frames - done));
            const std::uint32_t got = want == 0 ? 0 : readFile(output, done, want);
            done += got;
            position_ += got;
            if (got == 0) ++emptyReads;
            else emptyReads = 0;
            if (position_ >= end || got < want) {
                // Next region: the main one, from its start (a file shorter than it
                // claimed ends the region early).
                inFirst_ = false;
                position_ = schedule_.main.startFrame;
                // The file handle has its own read position, which must follow position_, since
                // readFile() passes no position when streaming.
                if (file_) file_->seek(position_);
            }
        }
    }

    std::uint32_t readFile(AudioBufferList* output, std::uint32_t offset, std::uint32_t frames)
    {
        if (preloaded_) {
            // This check comes first because the subtraction below is unsigned. With 1000 frames
            // and position 900, a request for 256 yields 100, and readRegions() takes the
            // shortfall as the region's end.
            if (position_ >= preloaded_->frames) return 0;
            const auto n = std::uint32_t(std::min<std::uint64_t>(frames, preloaded_->frames - position_));
            for (std::uint32_t c = 0; c < output->mNumberBuffers; ++c)
                std::memcpy(static_cast<float*>(output->mBuffers[c].mData) + offset,
                            preloaded_->channel(std::min(c, preloaded_->channels - 1)) + position_, n * sizeof(float));
            return n;
        }
        AudioBufferListStorage<64> view;
        // The view points into `output` at `offset`, so decoding lands directly behind the frames
        // already there. A read error counts as 0 frames and so falls under the emptyReads limit.
        AEAudioBufferListAliasWithFormat(view.list(), output, AEAudioDescriptionMake(channels_, 0), offset, frames);
        std::uint32_t got = frames;
        if (file_->read(view.list(), &got) != 0) return 0;
        return got;
    }

    // Space is tested before producing, because produce() advances the schedule and cannot be
    // taken back. The constructor's call finishes before the decode thread starts, so the two
    // never overlap.
    void fillRing()
    {
        if (!ringReady_) return;
        while (AEAudioRingBufferFreeFrames(ring_.get()) >= decodeChunk) {
            AEAudioBufferListSetFrames(chunk_, decodeChunk);
            produce(chunk_, decodeChunk);
            if (!AEAudioRingBufferEnqueue(ring_.get(), chunk_, nullptr, decodeChunk)) break;
        }
    }

    // Decodes with the mutex released, so the destructor can set quit_ during a long fill; its
    // join() still waits for that fill to end.
    void decodeLoop()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            lock.unlock();
            fillRing();
            lock.lock();
            filled_.notify_all();
            wake_.wait_for(lock, decodePause, [this] { return quit_; });
        }
        filled_.notify_all();
    }

    const Schedule schedule_;
    std::shared_ptr<const Preloaded> preloaded_;
    std::unique_ptr<AEAudioFile> file_;
    const std::uint32_t channels_;
    // Producer side: the audio thread (preloaded) or the decode thread (streamed).
    std::uint64_t position_ = 0;
    bool inFirst_ = false;
    bool converting_ = false;
    AESampleRateConverter converter_;
    // Streamed files.
    std::unique_ptr<AEAudioRingBuffer> ring_;
    bool ringReady_ = false;
    AudioBufferList* chunk_ = nullptr;
    std::thread decoder_;
    std::mutex mutex_;  // decode thread and main thread only
    std::condition_variable wake_, filled_;
    bool quit_ = false;
    // Audio thread only.
    bool halted_ = false;
};

AEAudioFilePlayerUnit::AEAudioFilePlayerUnit() = default;
AEAudioFilePlayerUnit::~AEAudioFilePlayerUnit() = default;

AudioComponentDescription AEAudioFilePlayerUnit::description()
{
    return AEComponentDescriptionMake(AEFourCharCodeFromString("appl"), AEFourCharCodeFromString("augn"),
                                      AEFourCharCodeFromString("afpl"));
}

// Members change only after the open succeeds, so a failed call keeps the previous file. A Stream
// already playing goes on with its own samples or file handle.
bool AEAudioFilePlayerUnit::setFile(const std::string& path)
{
    AEAudioFileError error;
    AudioStreamBasicDescription format;
    std::uint64_t length = 0;
    auto file = AEAudioFileOpenForReading(path, &format, &length, &error);
    if (!file) return false;
    path_ = path;
    fileRate_ = format.mSampleRate;
    fileChannels_ = format.mChannelsPerFrame;
    preloaded_.reset();
    // The length is the header's claim: preload only what the file's size can back.
    length = std::min(length, AEAudioFilePlausibleFrames(path));
    // Doubles keep the product from overflowing on a huge length. A minute of 48000 Hz stereo
    // takes 23040000 bytes and is preloaded; in 8 channels it takes 92160000, above the limit of
    // 67108864, and is streamed.
    const double bytes = double(length) * fileChannels_ * sizeof(float);
    if (double(length) <= preloadSeconds * fileRate_ && bytes <= maximumPreloadBytes) {
        auto preloaded = std::make_shared<Preloaded>();
        preloaded->channels = fileChannels_;
        preloaded->frames = length;
        preloaded->samples.assign(std::size_t(length) * fileChannels_, 0.0f);
        std::uint64_t position = 0;
        AudioBufferListStorage<64> view;
        while (position < length && fileChannels_ <= 64) {
            std::uint32_t chunk = std::uint32_t(std::min<std::uint64_t>(4096, length - position));
            view.mNumberBuffers = fileChannels_;
            for (std::uint32_t c = 0; c < fileChannels_; ++c) {
                view.mBuffers[c].mNumberChannels = 1;
                view.mBuffers[c].mData = preloaded->samples.data() + std::size_t(c) * length + position;
                view.mBuffers[c].mDataByteSize = chunk * sizeof(float);
            }
            if (!AE_LOG_STATUS(file->read(view.list(), &chunk), "ExtAudioFileRead") || chunk == 0) break;
            position += chunk;
        }
        // Whatever could not be decoded stays silent; the length the module uses is the file's.
        preloaded_ = std::move(preloaded);
    }
    return true;
}

// Each streamed schedule opens its own handle, so the previous decoder cannot move the new one's
// read position. Building the Stream primes the ring on the calling thread, before it is
// published.
OSStatus AEAudioFilePlayerUnit::schedule(const Schedule& schedule)
{
    if (!isInitialized()) return AEAudioUnitErrUninitialized;
    if (fileChannels_ == 0) return AEAudioUnitErrNoConnection;
    std::unique_ptr<AEAudioFile> file;
    if (!preloaded_) {
        AEAudioFileError error;
        file = AEAudioFileOpenForReading(path_, nullptr, nullptr, &error);
        if (!file) return error.code != 0 ? error.code : AEAudioUnitErrNoConnection;
    }
    const AudioStreamBasicDescription& format = streamFormat(Scope::output);
    auto stream = std::make_shared<Stream>(schedule, preloaded_, std::move(file), fileChannels_, fileRate_,
                                           format.mSampleRate, maximumFramesPerSlice());
    streamValue_.setObjectValue(std::static_pointer_cast<void>(stream));
    return 0;
}

void AEAudioFilePlayerUnit::unschedule()
{
    streamValue_.setObjectValue(nullptr);
}

OSStatus AEAudioFilePlayerUnit::reset()
{
    if (auto* stream = static_cast<Stream*>(AEManagedValueCurrentValue(&streamValue_))) stream->halt();
    return 0;
}

void AEAudioFilePlayerUnit::waitUntilBufferedForTesting() const
{
    if (auto stream = streamValue_.object<Stream>()) stream->waitUntilBuffered();
}

// With no file set, any channel count passes and schedule() refuses instead. Rates may differ,
// since the Stream converts them, but the channel counts must match.
OSStatus AEAudioFilePlayerUnit::allocate()
{
    const AudioStreamBasicDescription& format = streamFormat(Scope::output);
    return fileChannels_ == 0 || format.mChannelsPerFrame == fileChannels_ ? 0 : AEAudioUnitErrFormatNotSupported;
}

void AEAudioFilePlayerUnit::deallocate()
{
    unschedule();
}

// The timestamp is unused: playback advances by the frames rendered. A short render adds one
// underrun, however many frames were missing.
OSStatus AEAudioFilePlayerUnit::process(const AudioTimeStamp*, std::uint32_t frames, AudioBufferList* output)
{
    auto* stream = static_cast<Stream*>(AEManagedValueCurrentValue(&streamValue_));
    if (!stream) {
        for (std::uint32_t c = 0; c < output->mNumberBuffers; ++c)
            std::memset(output->mBuffers[c].mData, 0, frames * sizeof(float));
        return 0;
    }
    if (!stream->render(frames, output)) underruns_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

} // namespace vantle
