/*
 * Reads and writes audio files through one Backend interface with three implementations:
 * libsndfile, the media layer's decoder and its encoder. Opening tries libsndfile first and falls
 * back to the decoder; creating picks the backend from the file type. Callers exchange 32-bit
 * float samples, one buffer per channel, and each backend converts between that client format and
 * the file. A file being written goes to a temporary sibling, and close() moves it into place, so
 * its status tells whether the write as a whole succeeded. Operations report an OSStatus, 0
 * meaning success.
 */
#include "app/audio/engine/AEAudioFile.h"

#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEComponentDescription.h"
#include "app/audio/engine/AELogStatus.h"
#include "platform/core/FolderEntries.h"
#include "platform/core/TemporarySibling.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFileEncoder.h"

#include <QFileInfo>

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle {

namespace {

constexpr OSStatus fileNotFound = -43;
constexpr OSStatus paramError = -50;
const OSStatus invalidFile = OSStatus(AEFourCharCodeFromString("dta?"));
const OSStatus unsupportedType = OSStatus(AEFourCharCodeFromString("typ?"));
const OSStatus unsupportedFormat = OSStatus(AEFourCharCodeFromString("fmt?"));
const OSStatus ioError = OSStatus(AEFourCharCodeFromString("ioer"));

// The sample layout the reading backends can deliver. The 64-channel limit matches the fixed
// pointer array in DecoderBackend::read(), so raise both together. A NaN rate already fails the >
// 0 test; isfinite() is there for infinity.
bool isClientFormat(const AudioStreamBasicDescription& format)
{
    return format.mFormatID == AudioStreamBasicDescription::linearPCM
           && (format.mFormatFlags & AudioStreamBasicDescription::isFloat)
           && (format.mFormatFlags & AudioStreamBasicDescription::isNonInterleaved) && format.mBitsPerChannel == 32
           && format.mChannelsPerFrame >= 1 && format.mChannelsPerFrame <= 64 && format.mSampleRate > 0
           && std::isfinite(format.mSampleRate);
}

// Maps `frames` interleaved frames of `inChannels` channels to `outChannels` interleaved
// ones: a mono target hears the average, other targets take the matching channel and
// repeat the last one.
void mapChannels(const float* in, int inChannels, float* out, int outChannels, long frames)
{
    for (long n = 0; n < frames; ++n) {
        const float* from = in + n * inChannels;
        float* to = out + n * outChannels;
        if (outChannels == 1 && inChannels > 1) {
            float sum = 0;
            for (int c = 0; c < inChannels; ++c) sum += from[c];
            to[0] = sum / float(inChannels);
            continue;
        }
        // With 2 channels in and 4 out, min(c, 1) picks 0, 1, 1, 1. With 6 in and 2 out, channels
        // 0 and 1 are kept and the others are dropped, not mixed in.
        for (int c = 0; c < outChannels; ++c) to[c] = from[std::min(c, inChannels - 1)];
    }
}

// A file being written lives beside its name until it is complete, then moves into place,
// so that a failed or interrupted write never leaves half a file under the name.
class PendingFile {
public:
    // Creating the temporary sibling can throw; makePendingFile() turns a std::runtime_error into
    // nullptr.
    explicit PendingFile(const std::string& path)
        : path_(path), temporary_(std::make_unique<TemporarySibling>(QString::fromStdString(path), TemporarySibling::Kind::File))
    {
    }
    const char* temporaryPath() const { return temporary_->path().constData(); }
    int descriptor() const { return temporary_->descriptor(); }
    // Moves it into place when `written`; otherwise (or when that fails) removes it.
    bool commit(bool written)
    {
        // Works once: the temporary is gone after the first call, whatever its outcome, so a
        // second call answers false, and temporaryPath() and descriptor() must not be used any
        // more.
        if (!temporary_) return false;
        // The data is synced before the rename, so that after a crash the final name does not
        // point at contents that never reached the disk. When `written` is false neither call
        // runs, and a file already under the name stays as it was.
        const bool moved = written && ::fsync(temporary_->descriptor()) == 0
                           && std::rename(temporary_->path().constData(), path_.c_str()) == 0;
        if (moved) temporary_->renamedAway();
        temporary_.reset();
        // The new name lives in the folder: until that is on disk too, a crash may leave
        // the old file, or none, under it.
        return moved && syncFolder(QFileInfo(QString::fromStdString(path_)).absolutePath());
    }

private:
    std::string path_;
    std::unique_ptr<TemporarySibling> temporary_;
};

} // namespace

// One open file, for reading or for writing. The constructors fill the public fields, which
// AEAudioFile hands out directly. `length` counts the file's frames when reading and the frames
// accepted so far when writing. In read(), *frames holds the wanted count on entry and the
// delivered count on success; 0 frames with status 0 means the end.
class AEAudioFile::Backend {
public:
    virtual ~Backend() = default;
    double fileRate = 0;
    std::uint32_t fileChannels = 0;
    std::uint64_t length = 0;
    bool lengthKnown = true;
    AudioStreamBasicDescription client;

    virtual OSStatus setClient(const AudioStreamBasicDescription& format) = 0;
    virtual OSStatus read(AudioBufferList* list, std::uint32_t* frames) = 0;
    virtual OSStatus seek(std::uint64_t frame) = 0;
    // These two defaults serve a backend that only reads: it refuses writes and has nothing to
    // finish on close.
    virtual OSStatus write(const AudioBufferList*, std::uint32_t) { return paramError; }
    virtual OSStatus close() { return 0; }
};

namespace {

// AIFF, AIFC, WAVE and CAF through libsndfile, resampled with libsamplerate when the
// client rate differs from the file's.
class SndfileBackend final : public AEAudioFile::Backend {
public:
    SndfileBackend(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info)
    {
        fileRate = info.samplerate;
        fileChannels = std::uint32_t(info.channels);
        length = info.frames > 0 ? std::uint64_t(info.frames) : 0;
        client = AEAudioDescriptionMake(fileChannels, fileRate);
    }
    // Writing: into a pending file that close() moves into place.
    SndfileBackend(SNDFILE* file, const SF_INFO& info, std::unique_ptr<PendingFile> pending)
        : SndfileBackend(file, info)
    {
        writing_ = true;
        pending_ = std::move(pending);
        // The delegated constructor took the length from `info`; a new file counts from zero as
        // write() adds to it.
        length = 0;
    }
    ~SndfileBackend() override
    {
        // A writer dropped without an explicit close() is still finished and moved into place
        // here, but its status is lost. After an explicit close() this does nothing more.
        close();
        if (src_) src_delete(src_);
    }

    OSStatus setClient(const AudioStreamBasicDescription& format) override
    {
        if (!isClientFormat(format)) return unsupportedFormat;
        // Writing has no rate converter or channel mapping, so the client format must match the
        // file exactly.
        if (writing_ && (format.mSampleRate != fileRate || format.mChannelsPerFrame != fileChannels))
            return unsupportedFormat;
        // A converter is tied to the channel count it was made with, so a format change needs a
        // new one. src_delete() returns null, which also clears the pointer for the case of equal
        // rates.
        if (src_) src_ = src_delete(src_);
        client = format;
        if (format.mSampleRate != fileRate) {
            int error = 0;
            // The converter pulls its input through supply() with `this` as context, so the
            // backend must stay at its address while src_ exists.
            src_ = src_callback_new(&SndfileBackend::supply, SRC_SINC_MEDIUM_QUALITY, int(format.mChannelsPerFrame),
                                    &error, this);
            if (!src_) return unsupportedFormat;
        }
        return 0;
    }

    OSStatus read(AudioBufferList* list, std::uint32_t* frames) override
    {
        if (!file_ || writing_) return paramError;
        const int channels = int(client.mChannelsPerFrame);
        const long wanted = *frames;
        interleaved_.resize(std::size_t(wanted) * std::size_t(channels));
        long got;
        if (src_) {
            // The ratio is output rate over input rate. For a 44100 Hz file and a 48000 Hz client
            // it is about 1.088, so 480 wanted frames use up about 441 file frames.
            got = src_callback_read(src_, client.mSampleRate / fileRate, wanted, interleaved_.data());
            // src_callback_read() answers 0 both at the end of the input and on an error;
            // src_error() tells them apart.
            if (got < 0 || (got == 0 && src_error(src_) != 0)) return ioError;
        } else {
            got = readMapped(interleaved_.data(), wanted);
        }
        // supply() can only hand the converter a frame count, so a file error during resampling
        // reaches the caller through this flag. Nothing clears it: once set, later reads fail too,
        // even after a seek.
        if (failed_) return ioError;
        // Client channels beyond the list's buffers are dropped, and buffers beyond the client's
        // channels are left untouched.
        const std::uint32_t buffers = std::min<std::uint32_t>(list->mNumberBuffers, client.mChannelsPerFrame);
        for (std::uint32_t c = 0; c < buffers; ++c) {
            auto* out = static_cast<float*>(list->mBuffers[c].mData);
            for (long n = 0; n < got; ++n) out[n] = interleaved_[std::size_t(n * channels + long(c))];
        }
        *frames = std::uint32_t(got);
        return 0;
    }

    OSStatus seek(std::uint64_t frame) override
    {
        if (!file_ || writing_) return paramError;
        // The position is in frames at the file's rate, not the client's. At 44100 Hz, one second
        // in is frame 44100 even when the client reads at 48000 Hz.
        if (sf_seek(file_, sf_count_t(frame), SEEK_SET) < 0) return ioError;
        // The converter holds input from before the jump; without the reset it would blend into
        // the first frames after it.
        if (src_) src_reset(src_);
        return 0;
    }

    OSStatus write(const AudioBufferList* list, std::uint32_t frames) override
    {
        if (!file_ || !writing_) return paramError;
        const int channels = int(fileChannels);
        interleaved_.resize(std::size_t(frames) * std::size_t(channels));
        for (int c = 0; c < channels; ++c) {
            // A list with fewer buffers than the file has channels repeats its last one: a mono
            // list written to a stereo file feeds buffer 0 to both sides. The list must hold at
            // least one buffer, since the subtraction is unsigned.
            const std::uint32_t from = std::min<std::uint32_t>(std::uint32_t(c), list->mNumberBuffers - 1);
            const auto* in = static_cast<const float*>(list->mBuffers[from].mData);
            for (std::uint32_t n = 0; n < frames; ++n) interleaved_[std::size_t(n) * std::size_t(channels) + std::size_t(c)] = in[n];
        }
        if (sf_writef_float(file_, interleaved_.data(), frames) != sf_count_t(frames)) {
            // A short write spoils the whole file: close() sees the flag and discards the
            // temporary instead of moving it into place.
            failed_ = true;
            return ioError;
        }
        length += frames;
        return 0;
    }

    OSStatus close() override
    {
        // Later calls, including the destructor's, repeat the first result.
        if (!file_) return closeStatus_;
        if (writing_) sf_write_sync(file_);
        // This completes the file's header, so it must come before commit(). The descriptor was
        // lent to libsndfile without ownership and stays open, which lets commit() sync it
        // afterwards.
        const int status = sf_close(file_);
        file_ = nullptr;
        if (!writing_) return 0;
        if (!pending_->commit(status == 0 && !failed_)) closeStatus_ = ioError;
        return closeStatus_;
    }

private:
    // Frames at the file's rate, already in the client's channel count.
    long readMapped(float* out, long frames)
    {
        const int inChannels = info_.channels;
        const int outChannels = int(client.mChannelsPerFrame);
        if (inChannels == outChannels) {
            const sf_count_t got = sf_readf_float(file_, out, frames);
            // Fewer frames than asked is normal at the end of the file; only a libsndfile error
            // marks the read as failed.
            if (got < frames && sf_error(file_) != SF_ERR_NO_ERROR) failed_ = true;
            return long(std::max<sf_count_t>(got, 0));
        }
        // The channel counts differ, so the file's frames are read into a block of their own first
        // and then mapped into `out`.
        fileBlock_.resize(std::size_t(frames) * std::size_t(inChannels));
        const sf_count_t got = sf_readf_float(file_, fileBlock_.data(), frames);
        if (got < frames && sf_error(file_) != SF_ERR_NO_ERROR) failed_ = true;
        mapChannels(fileBlock_.data(), inChannels, out, outChannels, long(std::max<sf_count_t>(got, 0)));
        return long(std::max<sf_count_t>(got, 0));
    }

    // The converter's input callback: hands over up to 1024 frames at the file's rate and returns
    // their count, 0 meaning the end. The converter goes on reading from the buffer after this
    // returns, so it must stay unchanged until the next call.
    static long supply(void* context, float** data)
    {
        auto* self = static_cast<SndfileBackend*>(context);
        constexpr long block = 1024;
        self->supplied_.resize(std::size_t(block) * self->client.mChannelsPerFrame);
        *data = self->supplied_.data();
        return self->readMapped(self->supplied_.data(), block);
    }

    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    SRC_STATE* src_ = nullptr;
    bool writing_ = false;
    bool failed_ = false;
    OSStatus closeStatus_ = 0;
    std::unique_ptr<PendingFile> pending_;
    // Three buffers, because one resampled read can use all of them at once: fileBlock_ for the
    // file's own channels, supplied_ for the mapped input of the converter, and interleaved_ for
    // its output. They are members so that their memory is reused from read to read.
    std::vector<float> interleaved_, fileBlock_, supplied_;
};

// Compressed music (MP3, AAC/M4A, ...) through the media layer's decoder.
class DecoderBackend final : public AEAudioFile::Backend {
public:
    explicit DecoderBackend(std::unique_ptr<AudioFileDecoder> decoder) : decoder_(std::move(decoder))
    {
        fileRate = decoder_->sampleRate();
        fileChannels = std::uint32_t(decoder_->channels());
        length = std::uint64_t(std::max<std::int64_t>(decoder_->lengthInFrames(), 0));
        // A decoder that reports no length, or a negative one, leaves `length` at 0 and marked as
        // unknown, so that 0 is not taken for an empty file.
        lengthKnown = length > 0;
        client = AEAudioDescriptionMake(fileChannels, fileRate);
    }
    OSStatus setClient(const AudioStreamBasicDescription& format) override
    {
        if (!isClientFormat(format)) return unsupportedFormat;
        // The decoder does the resampling and channel mapping itself. `client` changes only once
        // it has accepted the format, so a refused one leaves the old value in force.
        if (!decoder_->setOutput(format.mSampleRate, int(format.mChannelsPerFrame))) return unsupportedFormat;
        client = format;
        return 0;
    }
    OSStatus read(AudioBufferList* list, std::uint32_t* frames) override
    {
        float* channels[64] = {};
        const std::uint32_t count = client.mChannelsPerFrame;
        // The decoder fills every client channel; a list with fewer buffers gets the rest
        // into scratch.
        scratch_.resize(std::size_t(*frames) * count);
        // For 2 client channels, a list with 1 buffer and 512 frames, channel 0 goes straight to
        // the caller's buffer and channel 1 to scratch_ + 512.
        for (std::uint32_t c = 0; c < count; ++c)
            channels[c] = c < list->mNumberBuffers ? static_cast<float*>(list->mBuffers[c].mData)
                                                   : scratch_.data() + std::size_t(c) * *frames;
        const long got = decoder_->read(channels, long(*frames));
        if (got < 0) {
            *frames = 0;
            return invalidFile;
        }
        *frames = std::uint32_t(got);
        return 0;
    }
    OSStatus seek(std::uint64_t frame) override
    {
        return decoder_->seek(std::int64_t(frame)) ? 0 : ioError;
    }

private:
    std::unique_ptr<AudioFileDecoder> decoder_;
    std::vector<float> scratch_;
};

// AAC in MPEG-4 audio through the media layer's encoder.
class EncoderBackend final : public AEAudioFile::Backend {
public:
    EncoderBackend(std::unique_ptr<AudioFileEncoder> encoder, std::unique_ptr<PendingFile> pending, double inputRate,
                   std::uint32_t channels)
        : encoder_(std::move(encoder)), pending_(std::move(pending))
    {
        // The encoder may choose a file rate other than the input rate. The client format keeps
        // the input rate, since that is what write() takes.
        fileRate = encoder_->fileSampleRate();
        fileChannels = channels;
        client = AEAudioDescriptionMake(channels, inputRate);
    }
    ~EncoderBackend() override { close(); }
    OSStatus setClient(const AudioStreamBasicDescription& format) override
    {
        // The format is fixed at creation, so this only confirms it. Just the rate and channel
        // count are compared; write() reads the buffers as float in any case.
        return format.mSampleRate == client.mSampleRate && format.mChannelsPerFrame == client.mChannelsPerFrame
                   ? 0
                   : unsupportedFormat;
    }
    OSStatus read(AudioBufferList*, std::uint32_t*) override { return paramError; }
    OSStatus seek(std::uint64_t) override { return paramError; }
    OSStatus write(const AudioBufferList* list, std::uint32_t frames) override
    {
        // close() clears pending_, so a write after it is refused before the released encoder is
        // touched.
        if (!pending_) return paramError;
        const float* channels[64] = {};
        // As in SndfileBackend::write(), the last buffer stands in for missing ones, and the list
        // needs at least one.
        for (std::uint32_t c = 0; c < fileChannels; ++c)
            channels[c] = static_cast<const float*>(list->mBuffers[std::min(c, list->mNumberBuffers - 1)].mData);
        if (!encoder_->write(channels, long(frames))) return ioError;
        length += frames;
        return 0;
    }
    OSStatus close() override
    {
        if (!pending_) return closeStatus_;
        // The order matters: finish() completes the file, the encoder is released, and only then
        // is the temporary synced and renamed. If finish() fails, commit() removes the temporary.
        const bool written = encoder_->finish();
        encoder_.reset();
        if (!pending_->commit(written)) closeStatus_ = ioError;
        pending_.reset();
        return closeStatus_;
    }

private:
    std::unique_ptr<AudioFileEncoder> encoder_;
    std::unique_ptr<PendingFile> pending_;
    OSStatus closeStatus_ = 0;
};

std::unique_ptr<PendingFile> makePendingFile(const std::string& path)
{
    try {
        return std::make_unique<PendingFile>(path);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// Callers may pass no error object; the status is then only logged.
void setError(AEAudioFileError* error, OSStatus code, std::string description)
{
    if (error) *error = {code, std::move(description)};
}

} // namespace

// The factories below pass a backend that is never null, which the forwarding methods rely on:
// none of them checks.
AEAudioFile::AEAudioFile(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}
AEAudioFile::~AEAudioFile() = default;

double AEAudioFile::fileSampleRate() const { return backend_->fileRate; }
std::uint32_t AEAudioFile::fileChannels() const { return backend_->fileChannels; }
std::uint64_t AEAudioFile::lengthInFrames() const { return backend_->length; }
bool AEAudioFile::lengthKnown() const { return backend_->lengthKnown; }
AudioStreamBasicDescription AEAudioFile::clientFormat() const { return backend_->client; }
OSStatus AEAudioFile::setClientFormat(const AudioStreamBasicDescription& format) { return backend_->setClient(format); }
OSStatus AEAudioFile::read(AudioBufferList* list, std::uint32_t* frames) { return backend_->read(list, frames); }
OSStatus AEAudioFile::seek(std::uint64_t fileFrame) { return backend_->seek(fileFrame); }
OSStatus AEAudioFile::write(const AudioBufferList* list, std::uint32_t frames) { return backend_->write(list, frames); }
OSStatus AEAudioFile::close() { return backend_->close(); }

namespace {

std::unique_ptr<AEAudioFile::Backend> createM4ABackend(const std::string& path, double sampleRate,
                                                       std::uint32_t channelCount, AEAudioFileError* error)
{
    // The temporary comes first because the encoder writes to its path. On the failure returns
    // below, `pending` goes out of scope and takes the temporary with it.
    auto pending = makePendingFile(path);
    if (!pending) {
        AE_LOG_STATUS(ioError, "ExtAudioFileCreateWithURL");
        setError(error, ioError, "Couldn't open the output file");
        return nullptr;
    }
    AudioFileEncoder::Failure failure = AudioFileEncoder::Failure::none;
    std::string why;
    auto encoder = AudioFileEncoder::create(pending->temporaryPath(), sampleRate, int(channelCount), &failure, &why);
    if (!encoder) {
        // Only a failure to open the file is reported as an I/O error; other reasons are reported
        // as an unsupported format, with the code as a number and as its four characters.
        if (failure == AudioFileEncoder::Failure::file) {
            AE_LOG_STATUS(ioError, "ExtAudioFileCreateWithURL");
            setError(error, ioError, "Couldn't open the output file");
        } else {
            char text[128];
            std::snprintf(text, sizeof text, "Couldn't prepare the output format (error %d/%4.4s)",
                          int(unsupportedFormat), AEStringFromFourCharCode(std::uint32_t(unsupportedFormat)).c_str());
            AE_LOG_STATUS(unsupportedFormat, "AudioFormatGetProperty(kAudioFormatProperty_FormatInfo)");
            setError(error, unsupportedFormat, text);
        }
        return nullptr;
    }
    return std::make_unique<EncoderBackend>(std::move(encoder), std::move(pending), sampleRate, channelCount);
}

} // namespace

std::unique_ptr<AEAudioFile> AEAudioFileCreateForWriting(const std::string& path, int fileType, double sampleRate,
                                                         std::uint32_t channelCount, AEAudioFileError* error)
{
    // M4A goes to the encoder with its rate unrounded; the types below go to libsndfile, which
    // takes whole rates.
    if (AEAudioFileType(fileType) == AEAudioFileType::M4A) {
        auto backend = createM4ABackend(path, sampleRate, channelCount, error);
        return backend ? std::unique_ptr<AEAudioFile>(new AEAudioFile(std::move(backend))) : nullptr;
    }
    int format = 0;
    switch (AEAudioFileType(fileType)) {
    case AEAudioFileType::AIFFInt16: format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16; break;
    case AEAudioFileType::AIFFInt24: format = SF_FORMAT_AIFF | SF_FORMAT_PCM_24; break;
    case AEAudioFileType::AIFFFloat32:
    case AEAudioFileType::AIFFFloat32Alt: format = SF_FORMAT_AIFF | SF_FORMAT_FLOAT; break;
    case AEAudioFileType::WAVInt24: format = SF_FORMAT_WAV | SF_FORMAT_PCM_24; break;
    case AEAudioFileType::WAVInt16:
    // A type number not listed here is written as 16-bit WAVE.
    default: format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    }
    SF_INFO info{};
    info.samplerate = int(std::lround(sampleRate));
    info.channels = int(channelCount);
    info.format = format;
    // Checked before the temporary is made, so bad arguments touch nothing on disk.
    // sf_format_check() also refuses combinations the container cannot hold.
    if (info.samplerate <= 0 || channelCount == 0 || channelCount > 64 || !sf_format_check(&info)) {
        AE_LOG_STATUS(paramError, "ExtAudioFileCreateWithURL");
        setError(error, paramError, "Couldn't open the output file");
        return nullptr;
    }
    auto pending = makePendingFile(path);
    if (!pending) {
        AE_LOG_STATUS(ioError, "ExtAudioFileCreateWithURL");
        setError(error, ioError, "Couldn't open the output file");
        return nullptr;
    }
    // SF_FALSE leaves the descriptor with the pending file, which needs it after sf_close() to
    // sync the data.
    SNDFILE* file = sf_open_fd(pending->descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!file) {
        AE_LOG_STATUS(ioError, "ExtAudioFileCreateWithURL");
        setError(error, ioError, "Couldn't open the output file");
        return nullptr;
    }
    // Without clipping, samples beyond full scale wrap around when converted to integers: 1.2 in a
    // 16-bit file would turn negative instead of stopping at 32767.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    auto backend = std::make_unique<SndfileBackend>(file, info, std::move(pending));
    // Uses the rounded rate, because the writer demands an exact match: a request for 44100.4
    // makes a 44100 Hz file, and 44100.4 itself would be refused.
    const OSStatus status = backend->setClient(AEAudioDescriptionMake(channelCount, info.samplerate));
    if (status != 0) {
        AE_LOG_STATUS(status, "ExtAudioFileSetProperty");
        setError(error, status, "Couldn't configure the file writer");
        return nullptr;  // the pending file goes with the backend
    }
    return std::unique_ptr<AEAudioFile>(new AEAudioFile(std::move(backend)));
}

// Judges by the size on disk alone, at 64 frames per byte, without opening the audio: 1000 bytes
// give 64000. The answer is 0 for an empty file as well as for one that cannot be examined.
std::uint64_t AEAudioFilePlausibleFrames(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_size < 0) return 0;
    return std::uint64_t(info.st_size) * 64;
}

std::unique_ptr<AEAudioFile> AEAudioFileOpenForReading(const std::string& path,
                                                       AudioStreamBasicDescription* clientFormat,
                                                       std::uint64_t* lengthInFrames, AEAudioFileError* error)
{
    std::unique_ptr<AEAudioFile::Backend> backend;
    if (::access(path.c_str(), R_OK) != 0) {
        // errno is read at once, before another call can change it. A file that exists but may not
        // be read counts as an I/O error, not as missing.
        const OSStatus status = errno == ENOENT ? fileNotFound : ioError;
        AE_LOG_STATUS(status, "ExtAudioFileOpenURL");
        setError(error, status, "Couldn't open source file");
        return nullptr;
    }
    SF_INFO info{};
    // libsndfile opens files without close-on-exec; a program started while this one is
    // open would hold it, so the descriptor is ours and the file is handed over on it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // It closes the descriptor itself when it cannot read the file, as well as at sf_close.
    if (SNDFILE* file = descriptor >= 0 ? sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE) : nullptr) {
        if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0) {
            // The descriptor was handed over with SF_TRUE, so this closes it too.
            sf_close(file);
            AE_LOG_STATUS(invalidFile, "ExtAudioFileGetProperty(kExtAudioFileProperty_FileDataFormat)");
            setError(error, invalidFile, "Couldn't read source file");
            return nullptr;
        }
        backend = std::make_unique<SndfileBackend>(file, info);
    } else {
        std::string why;
        // Reached when libsndfile does not know the format, and also when the descriptor could not
        // be opened; the decoder opens the path anew.
        auto decoder = AudioFileDecoder::open(path, &why);
        if (!decoder) {
            AE_LOG_STATUS(invalidFile, "ExtAudioFileOpenURL");
            setError(error, invalidFile, "Couldn't open source file");
            return nullptr;
        }
        if (decoder->channels() > 64) {
            AE_LOG_STATUS(invalidFile, "ExtAudioFileGetProperty(kExtAudioFileProperty_FileDataFormat)");
            setError(error, invalidFile, "Couldn't read source file");
            return nullptr;
        }
        backend = std::make_unique<DecoderBackend>(std::move(decoder));
    }
    const AudioStreamBasicDescription format = AEAudioDescriptionMake(backend->fileChannels, backend->fileRate);
    // Starts with the file's own rate and channel count, so a libsndfile file needs no converter.
    // The call is needed for the decoder as well: its constructor only records the format, and
    // setClient() is what tells the decoder to deliver it.
    if (const OSStatus status = backend->setClient(format); status != 0) {
        AE_LOG_STATUS(status, "ExtAudioFileGetProperty(kExtAudioFileProperty_ClientDataFormat)");
        setError(error, status, "Couldn't configure file for reading");
        return nullptr;
    }
    if (clientFormat) *clientFormat = format;
    // May be 0 for a decoded file whose length is unknown; lengthKnown() on the returned object
    // tells.
    if (lengthInFrames) *lengthInFrames = backend->length;
    return std::unique_ptr<AEAudioFile>(new AEAudioFile(std::move(backend)));
}

} // namespace vantle
