// Where the desktop HUD gets its audio views: the virtual microphone's loudness meter in
// its horizontal style, and the audio warnings overlay. The audio controls install the
// makers at start-up; until they do, the HUD shows neither. Main thread only.
#pragma once

#include <functional>

class QWidget;

namespace vantle {

class AudioState;
class LUFSMeter;

class DesktopHUDAudioViews {
public:
    using MeterMaker = std::function<QWidget*(const LUFSMeter& meter, QWidget* parent)>;
    using WarningsMaker = std::function<QWidget*(AudioState& audioState, QWidget* parent)>;

    // An empty maker takes the view out again.
    static void setMeterMaker(MeterMaker maker);
    static void setWarningsMaker(WarningsMaker maker);
    // A new view; nullptr while no maker is installed.
    static QWidget* makeMeter(const LUFSMeter& meter, QWidget* parent);
    static QWidget* makeWarnings(AudioState& audioState, QWidget* parent);
};

} // namespace vantle
