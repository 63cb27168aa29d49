// The state of a level and spectrum analysis of one signal: its loudness meter, the
// transform's buffers, magnitudes and level. Nothing fills it yet; only the meter
// announces changes. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QImage>

#include <optional>
#include <vector>

namespace vantle {

class LUFSMeter;

class AudioAnalyser : public ObservableObject {
    Q_OBJECT
public:
    AudioAnalyser() = default;
    ~AudioAnalyser() override;

    Published<const LUFSMeter*> lufsMeter{this, nullptr};
    // The picture of the analysis.
    std::optional<QImage> texture;
    std::vector<float> magnitudes;
    std::vector<float> newMagnitudes;
    float rms = 0;
    float rmsDb = 0;
    // The transform's set-up; fixed once made (no transform is set up here).
    const void* const fftSetup = nullptr;
    std::vector<float> realIn;
    std::vector<float> imagIn;
    std::vector<float> realOut;
    std::vector<float> imagOut;
    float smoothing = 0;

    // Drops the meter, the picture and the six lists.
    void tearDown();
};

} // namespace vantle
