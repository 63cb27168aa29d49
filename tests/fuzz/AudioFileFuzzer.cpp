// Audio files as the engine reads them (sound effects, music, whatever a user drops in):
// the bytes become a file in memory, opened and read to the end through the engine's
// reader, both at the file's own format and converted to the engine's stereo 48 kHz.
#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEAudioFile.h"
#include "platform/core/Log.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Reads at most this many frames of a file, so that a header claiming hours stays cheap.
constexpr std::uint32_t maximumFrames = 1 << 18;

void readThrough(const std::string& path)
{
    vantle::AudioStreamBasicDescription format;
    std::uint64_t length = 0;
    vantle::AEAudioFileError error;
    auto file = vantle::AEAudioFileOpenForReading(path, &format, &length, &error);
    if (!file) return;
    for (const double rate : {format.mSampleRate, 48000.0}) {
        const vantle::AudioStreamBasicDescription client = vantle::AEAudioDescriptionMake(rate == 48000.0 ? 2 : format.mChannelsPerFrame, rate);
        if (file->setClientFormat(client) != 0 || file->seek(0) != 0) continue;
        vantle::AudioBufferList* list = vantle::AEAudioBufferListMakeWithFormat(client, 1024);
        if (!list) return;
        for (std::uint32_t total = 0; total < maximumFrames;) {
            std::uint32_t frames = 1024;
            vantle::AEAudioBufferListSetFrames(list, 1024);
            if (file->read(list, &frames) != 0 || frames == 0) break;
            total += frames;
        }
        vantle::AEAudioBufferListRelease(list);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        vantle::setLogSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    const int fd = memfd_create("vantle-audio-fuzz", 0);
    if (fd < 0) return 0;
    if (size == 0 || write(fd, data, size) == ssize_t(size)) readThrough("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    return 0;
}
