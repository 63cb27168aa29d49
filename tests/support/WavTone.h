// Measures a sine tone in a 16-bit WAV recording (as pw-record writes it): its level and
// pitch over the loud 10 ms blocks of the last stretch of the file, and how much of that
// stretch was loud. A loaded machine may drop a cycle or two of a live recording; the
// blocks around such a gap say nothing about the tone, the others say everything.
#pragma once

#include "tests/support/WavData.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vantle::test {

struct WavTone {
    double rms = 0;         // of channel 0, in sample units (full scale 32767)
    double hz = 0;
    double loudFraction = 0;
    bool channelsAgree = true;  // every channel carries the same samples

    static WavTone measure(const QByteArray& file, int rate, int channels, double seconds)
    {
        std::vector<std::int16_t> samples;
        const QByteArrayView data = wavData(file);
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) samples.push_back(qFromLittleEndian<qint16>(data.data() + i));
        WavTone tone;
        const std::size_t frames = samples.size() / std::size_t(channels);
        const std::size_t wanted = std::size_t(seconds * rate), block = std::size_t(rate / 100);
        if (frames < wanted || block == 0) return tone;
        // Each loud block's crossings and frames; a block that straddles a dropped cycle has
        // a jump in it and a crossing count off the others', and is left out of the pitch.
        struct Loud {
            double sum;
            std::uint64_t crossings, frames;
        };
        std::vector<Loud> loudBlocks;
        std::uint64_t blocks = 0;
        bool previousLoud = false;
        for (std::size_t start = frames - wanted; start + block <= frames; start += block, ++blocks) {
            double blockSum = 0;
            std::uint64_t blockCrossings = 0;
            for (std::size_t f = start; f < start + block; ++f) {
                const double value = samples[f * channels];
                blockSum += value * value;
                if (f > start && (samples[(f - 1) * channels] < 0) != (value < 0)) ++blockCrossings;
                for (int c = 1; c < channels; ++c)
                    if (std::abs(samples[f * channels + c] - samples[f * channels]) > 2) tone.channelsAgree = false;
            }
            const bool loud = std::sqrt(blockSum / double(block)) >= 1000;
            // Between two loud blocks the crossing at their seam counts too.
            if (loud && previousLoud && (samples[(start - 1) * channels] < 0) != (samples[start * channels] < 0)) ++blockCrossings;
            if (loud) loudBlocks.push_back({blockSum, blockCrossings, previousLoud ? block : block - 1});
            previousLoud = loud;
        }
        if (loudBlocks.empty()) return tone;
        std::vector<std::uint64_t> counts;
        for (const Loud& b : loudBlocks) counts.push_back(b.crossings);
        std::nth_element(counts.begin(), counts.begin() + counts.size() / 2, counts.end());
        const std::uint64_t median = counts[counts.size() / 2];
        double sum = 0;
        std::uint64_t crossings = 0, loudFrames = 0;
        for (const Loud& b : loudBlocks) {
            sum += b.sum;
            if (b.crossings + 1 < median || b.crossings > median + 1) continue;
            crossings += b.crossings;
            loudFrames += b.frames;
        }
        tone.rms = std::sqrt(sum / double(loudBlocks.size() * block));
        tone.hz = loudFrames ? double(crossings) / 2 / (double(loudFrames) / rate) : 0;
        tone.loudFraction = double(loudBlocks.size()) / double(blocks);
        return tone;
    }
};

} // namespace vantle::test
