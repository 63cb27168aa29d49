// What the presentation shares across windows that is no presentation setting: the
// transform of the shared content, the running recording, the delay calibration, the
// tray popover's visibility and the frame-timing statistics. One process-wide instance,
// used on the main thread.
#pragma once

#include "app/services/PresentationTimestampStatistics.h"
#include "platform/core/AffineTransform.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <functional>
#include <memory>

namespace vantle {

class AudioSourceSelection;
class DelayCalculator;
class Recorder;

class AppState : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static AppState& shared();

    // The transform of the shared content in the program picture. Every assignment is
    // copied into the current card (when it shares a source), in a task of its own.
    const AffineTransform& sharedContentTransform() const { return sharedContentTransform_.get(); }
    void setSharedContentTransform(const AffineTransform& transform);
    void sinkSharedContentTransform(QObject* context, Published<AffineTransform>::Sink fn);

    // The recorder of the running or prepared recording; replacing or clearing it
    // releases the previous one, which ends that recording without keeping it.
    Published<std::shared_ptr<Recorder>> recorder{this};
    // The delay calibration in progress; none ends it.
    Published<std::shared_ptr<DelayCalculator>> delayCalculator{this};
    Published<bool> popoverVisible{this, false};

    PresentationTimestampStatistics captureCameraStats;
    PresentationTimestampStatistics virtualCameraStats;
    PresentationTimestampStatistics iPadEncoderStats;

    // Starts, on the main thread later, the copy of sharedContentTransform into the
    // current card when that card shares a source.
    void applySharedContentTransformToCurrentCard();
    // Back to the current presenting host's stored transform, else the identity.
    void resetSharedContentTransform();
    // Makes a new recorder, publishes it and starts it recording; `done` runs once it
    // is published. A recording that runs is finished and kept first; one still starting
    // is left alone and no new one is made.
    void makeRecorder(std::function<void()> done = {});
    // Starts a delay calibration of `source`: a new calculator replaces the current one
    // and records three seconds. Main thread.
    void startDelayCalculation(const AudioSourceSelection& source);

    // How recorders are made: the recording service client plugs in here. The factory
    // may hand over the recorder on any thread. An empty factory restores the stand-in.
    using RecorderFactory = std::function<void(std::function<void(std::shared_ptr<Recorder>)> made)>;
    static void setRecorderFactory(RecorderFactory factory);

private:
    AppState() = default;

    Published<AffineTransform> sharedContentTransform_{this, AffineTransform::identity()};
};

} // namespace vantle
