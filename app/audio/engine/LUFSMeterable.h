// The reading side of a loudness meter: five readings in LUFS that the audio panels read
// on the main thread while the audio thread keeps measuring. Every reading is one whole
// 32-bit value (an atomic in the engine's meter), so no reader needs a lock.
#pragma once

namespace vantle {

class LUFSMeterable {
public:
    virtual ~LUFSMeterable() = default;

    virtual float integratedLoudness() const = 0;
    virtual float maximumMomentaryLoudness() const = 0;
    virtual float maximumShortTermLoudness() const = 0;
    virtual float momentaryLoudness() const = 0;
    virtual float shortTermLoudness() const = 0;
};

// Fixed readings, for a router or panel that has no live meter.
struct TestLUFSMeterable final : LUFSMeterable {
    TestLUFSMeterable(float integrated, float maximumMomentary, float maximumShortTerm, float momentary,
                      float shortTerm)
        : integrated(integrated), maximumMomentary(maximumMomentary), maximumShortTerm(maximumShortTerm),
          momentary(momentary), shortTerm(shortTerm)
    {
    }

    float integratedLoudness() const override { return integrated; }
    float maximumMomentaryLoudness() const override { return maximumMomentary; }
    float maximumShortTermLoudness() const override { return maximumShortTerm; }
    float momentaryLoudness() const override { return momentary; }
    float shortTermLoudness() const override { return shortTerm; }

    float integrated;
    float maximumMomentary;
    float maximumShortTerm;
    float momentary;
    float shortTerm;
};

} // namespace vantle
