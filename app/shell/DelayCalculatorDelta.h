// The two marks of a delay calibration: the frame the user marked as the clap in the
// sound and the frame in which the hands meet in the picture. The calibration window
// sets them; their difference is the picture's delay against the sound. Main thread.
#pragma once

#include "app/shell/DelayCalculatorFrameInfo.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <optional>

namespace vantle {

class DelayCalculatorDelta : public ObservableObject {
    Q_OBJECT
public:
    explicit DelayCalculatorDelta(QObject* parent = nullptr) : ObservableObject(parent) {}

    Published<std::optional<DelayCalculatorFrameInfo>> audio{this};
    Published<std::optional<DelayCalculatorFrameInfo>> video{this};

    // The picture's time less the sound's, in whole milliseconds (truncated toward zero):
    // positive when the picture comes later. None until both marks are set.
    std::optional<int> delayMilliseconds() const;
};

} // namespace vantle
