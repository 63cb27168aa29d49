// A record of the audio clock for diagnosing sync: the input buffers' time stamps against
// the playhead, the frames scheduled and the longest processing interval, with a
// tab-separated timing report. Every field announces its change. Main thread.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vantle {

class AudioDebugTimeline : public ObservableObject {
    Q_OBJECT
public:
    AudioDebugTimeline() = default;

    Published<std::vector<AudioTimeStamp>> routerBuffers{this};
    Published<AudioTimeStamp> playheadPosition{this};
    Published<std::vector<AudioTimeStamp>> capturedBuffers{this};
    Published<double> numberOfFramesScheduled{this, 0};
    Published<std::uint32_t> mainInputFramesScheduled{this, 0};
    Published<std::optional<double>> maxProcessingInterval{this};
    Published<std::vector<std::pair<QString, double>>> resetsHistory{this};

    // Header row, playhead row and one "Input" row per router buffer, in the locale's
    // number format.
    QString timingReport() const;
    // The figures the timeline view shows above the report.
    QString summary() const;
    // The chart values of the first router buffer against the playhead (none without one).
    struct ChartValues {
        double sampleTime;
        double hostTime;
    };
    std::optional<ChartValues> firstBufferChart() const;

    // The host-time cell of a buffer: playhead minus buffer with its sign, never overflowing.
    static QString hostTimeCell(std::uint64_t buffer, std::uint64_t playhead);
};

} // namespace vantle
