// A time stamp armed by one thread (the main thread) and consumed by one audio thread,
// handed over as a whole: a sequence lock keeps the reader from seeing half of an old and
// half of a new stamp, and "consumed" is a generation the reader records, so the reader
// never writes the stamp itself. The reader never waits: a read that keeps meeting a write
// in progress reports failure and is tried again at the next cycle.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <atomic>
#include <cstdint>

namespace vantle {

class AETimeStampSeqLock {
public:
    // Writer: arms `stamp` (replacing an armed one).
    void arm(const AudioTimeStamp& stamp);
    // Writer: the armed stamp is no longer wanted.
    void disarm();
    // Writer or reader: an armed stamp the reader has not consumed yet.
    bool armed() const;

    // Reader: the armed stamp (all zero when none) and its generation; false when a write
    // kept interfering.
    bool read(AudioTimeStamp* stamp, std::uint64_t* generation) const;
    // Reader: marks the stamp of `generation` as consumed.
    void consume(std::uint64_t generation);

private:
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<double> sampleTime_{0};
    std::atomic<std::uint64_t> hostTime_{0};
    std::atomic<std::uint32_t> flags_{0};
    std::atomic<std::uint64_t> armedGeneration_{0};
    std::atomic<std::uint64_t> consumedGeneration_{0};
};

} // namespace vantle
