// Non-interleaved float buffers for the engine tests: `channels` channels of `frames`
// frames, owned here, with an AudioBufferList over them.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <cstdint>
#include <vector>

namespace vantle::test {

class TestBufferList {
public:
    TestBufferList(std::uint32_t channels, std::uint32_t frames, float fill = 0.0f)
        : m_samples(channels, std::vector<float>(frames, fill))
    {
        m_storage.mNumberBuffers = channels;
        for (std::uint32_t c = 0; c < channels; ++c) {
            m_storage.mBuffers[c].mNumberChannels = 1;
            // Four bytes per float sample: 256 frames make 1024 bytes.
            m_storage.mBuffers[c].mDataByteSize = frames * 4;
            m_storage.mBuffers[c].mData = m_samples[c].data();
        }
    }
    // A copied list would still point at the samples of the object it came from.
    TestBufferList(const TestBufferList&) = delete;
    TestBufferList& operator=(const TestBufferList&) = delete;

    AudioBufferList* list() { return m_storage.list(); }
    // The vector is open to change, but it must not reallocate, since mData keeps the address
    // taken in the constructor. Assigning the same number of samples is fine.
    std::vector<float>& channel(std::uint32_t c) { return m_samples[c]; }
    float& at(std::uint32_t c, std::uint32_t frame) { return m_samples[c][frame]; }
    std::uint32_t channels() const { return std::uint32_t(m_samples.size()); }
    std::uint32_t frames() const { return m_samples.empty() ? 0 : std::uint32_t(m_samples[0].size()); }

    // Channel c, frame n holds `base + c * 100000 + n`.
    void fillCounting(float base)
    {
        // With base 0, channel 2, frame 5 holds 200005. Values stay unique across channels up to
        // 100000 frames, and whole numbers stay exact in a float up to 16,777,216.
        for (std::uint32_t c = 0; c < channels(); ++c)
            for (std::uint32_t n = 0; n < frames(); ++n) m_samples[c][n] = base + float(c) * 100000.0f + float(n);
    }

private:
    std::vector<std::vector<float>> m_samples;
    // Room for 32 buffers, which limits `channels`.
    AudioBufferListStorage<32> m_storage;
};

} // namespace vantle::test
