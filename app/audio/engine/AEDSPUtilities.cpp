/*
 * Applies gains, mixes and crossfades non-interleaved float buffers, converts between fader
 * positions and decibels, and finds peaks in a value array. Small helpers do the per-channel
 * loops; the glide functions decide how many frames to ramp, run the ramp and give the rest of the
 * block a constant gain. Glide state lives with the caller: the current gain goes in by pointer,
 * comes back advanced, and must be passed on to the next block for the level to stay continuous.
 * The one piece of state shared between calls is the fallback table for sine ramps.
 */
#include "app/audio/engine/AEDSPUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vantle {

namespace {

float* channelData(const AudioBufferList* list, std::uint32_t channel)
{
    return static_cast<float*>(list->mBuffers[channel].mData);
}

void scale(const float* input, float gain, std::uint32_t frames, float* output)
{
    for (std::uint32_t n = 0; n < frames; ++n) output[n] = input[n] * gain;
}

void clear(float* output, std::uint32_t frames)
{
    std::memset(output, 0, std::size_t(frames) * sizeof(float));
}

// output[n] = input[n] × (gain + n × step); returns the gain after the last frame.
float ramp(const float* input, float gain, float step, std::uint32_t frames, float* output)
{
    // The gain is computed from n rather than accumulated, so rounding does not build up over the
    // block. From gain 0 with step 0.25, four frames get 0, 0.25, 0.5 and 0.75, and the returned
    // 1.0 belongs to the next block's first frame.
    for (std::uint32_t n = 0; n < frames; ++n) output[n] = input[n] * (gain + float(n) * step);
    return gain + float(frames) * step;
}

// Applies a constant gain to every channel (nothing for unity, a clear below ε).
void applyGain(const AudioBufferList* input, std::uint32_t frames, const AudioBufferList* output, float gain)
{
    // Unity within ε needs no arithmetic: the samples are copied, except where input and output
    // share a channel's memory, which memcpy must not be given.
    if (std::fabs(gain - 1.0f) <= AEDSPEpsilon) {
        if (input != output) {
            for (std::uint32_t c = 0; c < std::min(input->mNumberBuffers, output->mNumberBuffers); ++c)
                if (channelData(input, c) != channelData(output, c))
                    std::memcpy(channelData(output, c), channelData(input, c), std::size_t(frames) * sizeof(float));
        }
        return;
    }
    AEDSPScaleByGain(input, frames, output, gain);
}

// Gain table for AEDSPScaleBySineRamp, overwritten by each call that passes no scratch.
float sineScratch[8192];

} // namespace

void AEDSPScaleByGain(const AudioBufferList* input, std::uint32_t frames, const AudioBufferList* output, float gain)
{
    const std::uint32_t channels = std::min(input->mNumberBuffers, output->mNumberBuffers);
    for (std::uint32_t c = 0; c < channels; ++c) {
        if (gain < AEDSPEpsilon) {
            clear(channelData(output, c), frames);
        } else {
            scale(channelData(input, c), gain, frames, channelData(output, c));
        }
    }
}

void AEDSPScaleByRamp(const AudioBufferList* input, float* start, std::uint32_t frames, const AudioBufferList* output,
                      float step)
{
    const std::uint32_t channels = std::min(input->mNumberBuffers, output->mNumberBuffers);
    if (channels == 2) {
        // Both channels in one pass, as one interleaved ramp would.
        const float* left = channelData(input, 0);
        const float* right = channelData(input, 1);
        float* outLeft = channelData(output, 0);
        float* outRight = channelData(output, 1);
        const float gain = *start;
        for (std::uint32_t n = 0; n < frames; ++n) {
            const float g = gain + float(n) * step;
            outLeft[n] = left[n] * g;
            outRight[n] = right[n] * g;
        }
        *start = gain + float(frames) * step;
        return;
    }
    // Each channel ramps from the same *start, so the end gain is held aside until the loop is
    // over; writing it back inside would start the second channel where the first ended. With no
    // channels *start is unchanged.
    float end = *start;
    for (std::uint32_t c = 0; c < channels; ++c) end = ramp(channelData(input, c), *start, step, frames, channelData(output, c));
    *start = end;
}

void AEDSPScaleBySineRamp(const AudioBufferList* list, float* start, std::uint32_t frames, float* scratch, float step)
{
    float* gains = scratch ? scratch : sineScratch;
    const std::uint32_t limit = scratch ? frames : std::min<std::uint32_t>(frames, std::size(sineScratch));
    // The ramped value is a position on a quarter sine, not a gain: 0 is silence, 1 is full level
    // and 0.5 gives sin(π/4) ≈ 0.707. The table is filled once and reused for all channels, while
    // *start advances linearly as a position.
    for (std::uint32_t n = 0; n < limit; ++n) gains[n] = std::sin(float(M_PI / 2.0) * (*start + float(n) * step));
    for (std::uint32_t c = 0; c < list->mNumberBuffers; ++c) {
        float* data = channelData(list, c);
        for (std::uint32_t n = 0; n < limit; ++n) data[n] *= gains[n];
    }
    *start += float(frames) * step;
}

// The ramp length is worked out afresh on each call from the distance still to go. Gliding 0 to 1
// with step 1/8192, a 512-frame cap and 256-frame blocks, the first block covers half a ramp and
// ends at 0.5, the next at 0.75, then 0.875, so the approach flattens out. Once the distance is
// 1/32 the ramp is 256 frames long and the sixth block lands on the target.
void AEDSPGlideGain(const AudioBufferList* input, float* currentGain, std::uint32_t frames,
                    std::uint32_t maxRampFrames, const AudioBufferList* output, float targetGain, float rampStep)
{
    // A zero or infinite step means no glide: with the current gain already at the target, the
    // difference is zero and the block takes the constant path.
    if (rampStep == 0.0f || std::isinf(rampStep)) *currentGain = targetGain;
    const float difference = targetGain - *currentGain;
    std::uint32_t rampFrames = 0;
    if (rampStep != 0.0f && !std::isinf(rampStep)) {
        const double exact = std::fabs(double(difference)) / std::fabs(double(rampStep));
        // Converting a double beyond the 32-bit range to an unsigned integer is undefined, so the
        // length saturates first.
        rampFrames = exact >= double(std::numeric_limits<std::uint32_t>::max()) ? std::numeric_limits<std::uint32_t>::max()
                                                                                : std::uint32_t(std::lround(exact));
        if (maxRampFrames > 0) rampFrames = std::min(rampFrames, maxRampFrames);
    }
    // A distance of less than half a step rounds to zero frames, and the gain snaps to the target.
    if (rampFrames == 0) {
        *currentGain = targetGain;
        applyGain(input, frames, output, targetGain);
        return;
    }
    // The step follows from the rounded and capped length, not from rampStep, so that the ramp
    // ends on the target: 0 to 1 in 512 frames moves by 1/512 per frame.
    const float step = difference / float(rampFrames);
    const std::uint32_t ramped = std::min(rampFrames, frames);
    AEDSPScaleByRamp(input, currentGain, ramped, output, step);
    // Storing the target itself drops the ramp's rounding error, so the next call sees no
    // difference. If the block ended first, the gain reached so far stays in place for the next
    // call.
    if (ramped == rampFrames) {
        *currentGain = targetGain;
        if (frames > ramped && std::fabs(targetGain - 1.0f) > AEDSPEpsilon) {
            // Temporary lists that point into the same sample memory, offset past the ramp, let
            // the constant-gain function handle the remaining frames.
            AudioBufferListStorage<32> inTail{};
            AudioBufferListStorage<32> outTail{};
            const std::uint32_t channels = std::min<std::uint32_t>(32, std::min(input->mNumberBuffers, output->mNumberBuffers));
            inTail.mNumberBuffers = outTail.mNumberBuffers = channels;
            for (std::uint32_t c = 0; c < channels; ++c) {
                inTail.mBuffers[c] = {1, (frames - ramped) * 4, channelData(input, c) + ramped};
                outTail.mBuffers[c] = {1, (frames - ramped) * 4, channelData(output, c) + ramped};
            }
            AEDSPScaleByGain(inTail.list(), frames - ramped, outTail.list(), targetGain);
        } else if (frames > ramped && input != output) {
            for (std::uint32_t c = 0; c < std::min(input->mNumberBuffers, output->mNumberBuffers); ++c)
                if (channelData(input, c) != channelData(output, c))
                    std::memcpy(channelData(output, c) + ramped, channelData(input, c) + ramped,
                                std::size_t(frames - ramped) * sizeof(float));
        }
    }
}

void AEDSPGlideGainMono(const float* input, float* currentGain, std::uint32_t frames, float* output, float targetGain)
{
    const float difference = targetGain - *currentGain;
    // The length is truncated here, not rounded: a change of 0.01 gives 81.92 and so 81 frames,
    // and a change below 1/8192 gives none and is applied at once.
    const std::uint32_t rampFrames
        = std::uint32_t(std::min(std::fabs(double(difference)) * 8192.0, double(AEDSPGlideMaxRampFrames)));
    if (rampFrames == 0) {
        *currentGain = targetGain;
        if (targetGain < AEDSPEpsilon) {
            clear(output, frames);
        } else if (std::fabs(targetGain - 1.0f) > AEDSPEpsilon) {
            scale(input, targetGain, frames, output);
        } else if (input != output) {
            std::memcpy(output, input, std::size_t(frames) * sizeof(float));
        }
        return;
    }
    const float step = difference / float(rampFrames);
    const std::uint32_t ramped = std::min(rampFrames, frames);
    *currentGain = ramp(input, *currentGain, step, ramped, output);
    if (ramped == rampFrames) {
        *currentGain = targetGain;
        if (frames > ramped) {
            if (std::fabs(targetGain - 1.0f) > AEDSPEpsilon) {
                scale(input + ramped, targetGain, frames - ramped, output + ramped);
            } else if (input != output) {
                std::memcpy(output + ramped, input + ramped, std::size_t(frames - ramped) * sizeof(float));
            }
        }
    }
}

// Turns volume and balance into one gain per side, glides the two independently, then derives the
// volume and balance reached from the resulting gains. Balance attenuates the opposite side only:
// volume 0.8 with balance 0.5 gives left 0.4 and right 0.8.
void AEDSPGlideVolumeAndBalance(const AudioBufferList* input, float targetVolume, float* currentVolume,
                                float targetBalance, float* currentBalance, std::uint32_t frames,
                                const AudioBufferList* output)
{
    float volume = currentVolume ? *currentVolume : targetVolume;
    float balance = currentBalance ? *currentBalance : targetBalance;
    // The current balance counts as well as the target, so a glide back to the centre stays on
    // this path until it is finished.
    if (input->mNumberBuffers == 2 && output->mNumberBuffers >= 2
        && (std::fabs(targetBalance) >= AEDSPEpsilon || std::fabs(balance) >= AEDSPEpsilon)) {
        const auto leftOf = [](float v, float b) { return v * (b > 0 ? 1.0f - b : 1.0f); };
        const auto rightOf = [](float v, float b) { return v * (b < 0 ? 1.0f + b : 1.0f); };
        float left = leftOf(volume, balance);
        float right = rightOf(volume, balance);
        AEDSPGlideGainMono(channelData(input, 0), &left, frames, channelData(output, 0), leftOf(targetVolume, targetBalance));
        AEDSPGlideGainMono(channelData(input, 1), &right, frames, channelData(output, 1),
                           rightOf(targetVolume, targetBalance));
        // The inverse of leftOf and rightOf: the louder side is the volume and the quieter side's
        // ratio gives the balance. Left 0.4 and right 0.8 yield volume 0.8 and balance 1 − 0.5 =
        // 0.5.
        const float m = std::max(left, right);
        volume = m;
        // With both sides silent there is no ratio to take, and dividing by m would give NaN; the
        // balance falls back to the centre.
        if (m == 0.0f) {
            balance = 0.0f;
        } else if (left / m < 1.0f) {
            balance = 1.0f - left / m;
        } else if (right / m < 1.0f) {
            balance = -(1.0f - right / m);
        } else {
            balance = 0.0f;
        }
    } else {
        AEDSPGlideGain(input, &volume, frames, AEDSPGlideMaxRampFrames, output, targetVolume, AEDSPGlideRampStep);
    }
    if (currentVolume) *currentVolume = volume;
    if (currentBalance) *currentBalance = balance;
}

void AEDSPMixChannels(const float* a, const float* b, float gainA, float gainB, std::uint32_t frames, float* output)
{
    if (gainA == 1.0f && gainB == 1.0f) {
        for (std::uint32_t n = 0; n < frames; ++n) output[n] = a[n] + b[n];
    } else {
        for (std::uint32_t n = 0; n < frames; ++n) output[n] = a[n] * gainA + b[n] * gainB;
    }
}

void AEDSPMixLists(const AudioBufferList* a, const AudioBufferList* b, float gainA, float gainB, bool monoToStereo,
                   std::uint32_t frames, const AudioBufferList* output)
{
    if (output->mNumberBuffers == 0) return;
    if (frames == 0) frames = output->mBuffers[0].mDataByteSize / 4;
    const auto sourceChannel = [&](const AudioBufferList* list, std::uint32_t i) -> const float* {
        if (!list || list->mNumberBuffers == 0) return nullptr;
        if (list->mNumberBuffers > i) return channelData(list, i);
        // A mono source feeds both sides of a stereo output when the caller asks for it.
        if (monoToStereo && list->mNumberBuffers == 1 && output->mNumberBuffers == 2) return channelData(list, 0);
        return nullptr;
    };
    for (std::uint32_t i = 0; i < output->mNumberBuffers; ++i) {
        float* out = channelData(output, i);
        const float* fromA = sourceChannel(a, i);
        const float* fromB = sourceChannel(b, i);
        // An output channel for which neither list has a source is left untouched, not cleared.
        if (fromA && fromB) {
            AEDSPMixChannels(fromA, fromB, gainA, gainB, frames, out);
        } else if (fromA || fromB) {
            const float* from = fromA ? fromA : fromB;
            const float gain = fromA ? gainA : gainB;
            if (gain == 1.0f) {
                if (from != out) std::memcpy(out, from, std::size_t(frames) * sizeof(float));
            } else {
                scale(from, gain, frames, out);
            }
        }
    }
    if (output->mNumberBuffers == 1) {
        // Sum the further channels of a stereo (or wider) input into the single output.
        float* out = channelData(output, 0);
        // A list with a channel 1 also has a channel 0, so the output has already been written by
        // the loop above and can be added to. The sum is not averaged: left and right at 0.5 with
        // gain 1 give 1.0.
        for (const auto& [list, gain] : {std::pair{a, gainA}, std::pair{b, gainB}}) {
            if (!list) continue;
            for (std::uint32_t c = 1; c < list->mNumberBuffers; ++c) {
                const float* from = channelData(list, c);
                for (std::uint32_t n = 0; n < frames; ++n) out[n] += from[n] * gain;
            }
        }
    }
}

void AEDSPCrossfade(const AudioBufferList* a, const AudioBufferList* b, const AudioBufferList* output,
                    std::uint32_t frames)
{
    if (a->mNumberBuffers != b->mNumberBuffers || a->mNumberBuffers != output->mNumberBuffers || frames == 0) return;
    // Dividing by frames − 1 brings the weight to 1 on the last frame: five frames get 0, 0.25,
    // 0.5, 0.75 and 1. A single frame would divide by zero, so it uses 1 and yields `a`.
    const float denominator = frames > 1 ? float(frames - 1) : 1.0f;
    for (std::uint32_t c = 0; c < output->mNumberBuffers; ++c) {
        const float* from = channelData(a, c);
        const float* to = channelData(b, c);
        float* out = channelData(output, c);
        for (std::uint32_t n = 0; n < frames; ++n) out[n] = from[n] + (to[n] - from[n]) * (float(n) / denominator);
    }
}

// Three straight segments: minimum to knee up to position 0.2, knee to 0 dB up to unity, then 0 dB
// to the maximum. With −60, −20 and +6 dB, position 0.1 gives −40, 0.5 gives −10 and 0.9 gives +3.
double AEDSPDecibelsFromFaderPosition(double position, double minimumDb, double kneeDb, double maximumDb)
{
    if (position <= 0.0) return -std::numeric_limits<double>::infinity();
    // Without headroom above 0 dB the top segment vanishes and unity sits at 1.0. Positions up to
    // 1 then return before the last line, whose divisor would be zero.
    const double unity = maximumDb > 0.0 ? 0.8 : 1.0;
    if (position <= 0.2) return minimumDb + (kneeDb - minimumDb) * (position / 0.2);
    if (position <= unity) return kneeDb + (0.0 - kneeDb) * ((position - 0.2) / (unity - 0.2));
    return maximumDb * ((position - unity) / (1.0 - unity));
}

// Inverts the three segments above; with the same −60, −20 and +6 dB, −10 gives 0.5 and +3 gives
// 0.9. Clamping sends −∞ to the minimum, hence to position 0 when the knee lies above it.
double AEDSPFaderPositionFromDecibels(double decibels, double minimumDb, double kneeDb, double maximumDb)
{
    if (maximumDb == 0.0 && decibels >= 0.0) return 1.0;
    decibels = std::clamp(decibels, minimumDb, maximumDb);
    const double unity = maximumDb > 0.0 ? 0.8 : 1.0;
    // A knee equal to the minimum leaves the first segment without height, so its upper end is
    // returned instead of dividing by zero.
    if (decibels <= kneeDb) return kneeDb == minimumDb ? 0.2 : 0.2 * (decibels - minimumDb) / (kneeDb - minimumDb);
    if (decibels <= 0.0) return 0.2 + (unity - 0.2) * (decibels - kneeDb) / (0.0 - kneeDb);
    return unity + (1.0 - unity) * decibels / maximumDb;
}

// Scans with hysteresis: a value must rise more than riseThreshold above the lowest one seen to
// become a candidate, and drop more than fallThreshold below the candidate to confirm it. For 0,
// 3, 5, 4, 1 with both thresholds 1, index 1 becomes the candidate, index 2 replaces it, 4 is not
// low enough, and 1 confirms index 2. A candidate still unconfirmed at `end`, which is itself not
// visited, is not reported.
int AEDSPLocatePeaks(const float* values, int start, int end, int minimumSpacing, bool sortByHeight, int* peaks,
                     int maximumPeaks, float riseThreshold, float fallThreshold)
{
    if (maximumPeaks <= 0 || start == end) return 0;
    const int direction = end >= start ? 1 : -1;
    std::vector<int> all;  // only with sortByHeight
    int found = 0;
    float minimum = values[start];
    int candidate = -1;
    float candidateValue = 0.0f;
    // Far enough from real indices that the first peak passes the spacing test, and halved so that
    // the subtraction there does not overflow.
    int lastPeak = std::numeric_limits<int>::min() / 2;
    // Returns whether to go on scanning. A peak too close to the last accepted one is dropped even
    // if it is higher, and the scan continues; false means that `peaks` is full.
    const auto accept = [&](int index) {
        if (minimumSpacing > 0 && std::abs(index - lastPeak) < minimumSpacing) return true;
        lastPeak = index;
        if (sortByHeight) {
            if (all.size() == all.capacity()) all.reserve(all.size() + 128);
            all.push_back(index);
            return true;
        }
        peaks[found++] = index;
        return found < maximumPeaks;
    };
    for (int i = start; i != end; i += direction) {
        const float v = values[i];
        if (candidate < 0) {
            if (v < minimum) minimum = v;
            if (v - minimum > riseThreshold) {
                candidate = i;
                candidateValue = v;
            }
        } else if (v > candidateValue) {
            candidate = i;
            candidateValue = v;
        } else if (candidateValue - v > fallThreshold) {
            // The current value becomes the new minimum, so the next peak has to rise from here.
            if (!accept(candidate)) return found;
            candidate = -1;
            minimum = v;
        }
    }
    if (!sortByHeight) return found;
    // By height the whole range is scanned before the limit applies, so the highest peaks are
    // kept; equal heights stay in scan order.
    std::stable_sort(all.begin(), all.end(), [values](int x, int y) { return values[x] > values[y]; });
    for (int index : all) {
        if (found >= maximumPeaks) break;
        peaks[found++] = index;
    }
    return found;
}

} // namespace vantle
