// The file player unit (augn/afpl/appl): plays a schedule of file regions at the output
// rate. A schedule is an optional first region followed by a main region repeated without
// end; the unit reports nothing itself, its module decides when playback ends.
//
// Decoding never runs on the audio thread. A short file (up to preloadSeconds) is decoded
// into memory once, when the file is set, and the audio thread reads that memory; a longer
// one gets a decode thread per schedule that keeps a ring of decoded audio filled, primed
// before the schedule is handed over. A schedule reaches the audio thread through a
// managed value, so rescheduling never touches what the audio thread is reading.
//
// setFile(), schedule() and unschedule() on the main thread; render() and reset() on the
// audio thread.
#pragma once

#include "app/audio/engine/AEAudioUnit.h"
#include "app/audio/engine/AEManagedValue.h"

#include <atomic>
#include <memory>
#include <string>

namespace vantle {

class AEAudioFilePlayerUnit final : public AEAudioUnit {
public:
    static constexpr double preloadSeconds = 60.0;
    static constexpr double maximumPreloadBytes = 64.0 * 1024 * 1024;
    static constexpr double ringSeconds = 2.0;

    struct Region {
        std::uint64_t startFrame = 0;  // file frames
        std::uint64_t frames = 0;
    };
    struct Schedule {
        Region first;  // played once first (frames 0: none)
        Region main;   // then repeated without end
    };

    AEAudioFilePlayerUnit();
    ~AEAudioFilePlayerUnit() override;

    static AudioComponentDescription description();

    std::uint32_t inputElementCount() const override { return 0; }

    // Main thread: the file to play (decoded into memory when short). False when it cannot
    // be read.
    bool setFile(const std::string& path);
    // Main thread: replaces what plays with `schedule`, from its start at the next render.
    OSStatus schedule(const Schedule& schedule);
    // Main thread: nothing plays until the next schedule.
    void unschedule();

    // Audio thread: forgets the schedule (silence until the next one).
    OSStatus reset() override;

    // Diagnostics: cycles that found the decode ring short (any thread).
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // Tests: blocks until the current schedule's decode ring is full again (at once for
    // preloaded files).
    void waitUntilBufferedForTesting() const;

    class Stream;
    struct Preloaded;

private:
    OSStatus allocate() override;
    void deallocate() override;
    OSStatus process(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output) override;

    std::string path_;
    double fileRate_ = 0;
    std::uint32_t fileChannels_ = 0;
    std::shared_ptr<const Preloaded> preloaded_;
    AEManagedValue streamValue_;
    std::atomic<std::uint64_t> underruns_{0};
};

} // namespace vantle
