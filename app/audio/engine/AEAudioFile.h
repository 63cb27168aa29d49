// Audio files for the engine: reading AIFF, AIFC, WAVE and CAF (and, through the media
// layer's decoder, compressed music such as MP3 and AAC/M4A) into 32-bit float
// non-interleaved buffer lists at a chosen rate, and writing the file types below.
// Opening, creating, reading and writing are for the main thread or a worker thread,
// never for the render thread.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vantle {

// Why an audio file call failed: a platform status and a sentence for the user.
struct AEAudioFileError {
    OSStatus code = 0;
    std::string description;
};

// The file types AEAudioFileCreateForWriting writes.
enum class AEAudioFileType : int {
    AIFFInt16 = 0,       // AIFF, 16-bit big-endian integer
    AIFFInt24 = 1,       // AIFF, 24-bit big-endian integer
    AIFFFloat32 = 2,     // AIFC, 32-bit big-endian float
    WAVInt16 = 3,        // WAVE, 16-bit little-endian integer
    WAVInt24 = 4,        // WAVE, 24-bit little-endian integer
    AIFFFloat32Alt = 5,  // as 2
    M4A = 6,             // MPEG-4 audio (AAC), rate limited to 48000
};

class AEAudioFile {
public:
    class Backend;
    ~AEAudioFile();
    AEAudioFile(const AEAudioFile&) = delete;
    AEAudioFile& operator=(const AEAudioFile&) = delete;

    // The file's own rate and channel count (and, for a file being read, its length).
    double fileSampleRate() const;
    std::uint32_t fileChannels() const;
    std::uint64_t lengthInFrames() const;
    // False when the container does not say how long it is (lengthInFrames() is then 0).
    bool lengthKnown() const;

    // The format reads deliver and writes take: float, non-interleaved.
    AudioStreamBasicDescription clientFormat() const;
    // Changes the client format's rate and channel count (a different rate resamples,
    // channels are mixed down or up). Fails (status and false) for other formats.
    OSStatus setClientFormat(const AudioStreamBasicDescription& format);

    // Reads up to *frames client frames into `list` (whose buffers have room for them);
    // *frames becomes the frames read, 0 at the end. A decoding error answers non-zero.
    OSStatus read(AudioBufferList* list, std::uint32_t* frames);
    // Positions reading at a frame of the file (at the file's rate).
    OSStatus seek(std::uint64_t fileFrame);

    // Appends `frames` client frames.
    OSStatus write(const AudioBufferList* list, std::uint32_t frames);
    // Finishes a written file (also done by the destructor); a failure here means the file
    // is incomplete.
    OSStatus close();

private:
    friend std::unique_ptr<AEAudioFile> AEAudioFileCreateForWriting(const std::string&, int, double, std::uint32_t,
                                                                     AEAudioFileError*);
    friend std::unique_ptr<AEAudioFile> AEAudioFileOpenForReading(const std::string&, AudioStreamBasicDescription*,
                                                                  std::uint64_t*, AEAudioFileError*);
    explicit AEAudioFile(std::unique_ptr<Backend> backend);
    std::unique_ptr<Backend> backend_;
};

// Creates or overwrites `path` as `fileType` (an AEAudioFileType value; unknown values
// write WAVE 16-bit) with the client format of `channelCount` channels at `sampleRate`.
// nullptr and `error` filled on failure.
std::unique_ptr<AEAudioFile> AEAudioFileCreateForWriting(const std::string& path, int fileType, double sampleRate,
                                                         std::uint32_t channelCount, AEAudioFileError* error);

// Opens `path` for reading with the client format set to the file's channel count and rate;
// returns that format in `clientFormat` and the length in `lengthInFrames` (both optional).
std::unique_ptr<AEAudioFile> AEAudioFileOpenForReading(const std::string& path,
                                                       AudioStreamBasicDescription* clientFormat,
                                                       std::uint64_t* lengthInFrames, AEAudioFileError* error);

// The most frames a file of this size can plausibly decode to (its bytes × 64, the
// densest compression in use), for sizing buffers from a header's claims; 0 when the
// file cannot be looked at.
std::uint64_t AEAudioFilePlausibleFrames(const std::string& path);

} // namespace vantle
