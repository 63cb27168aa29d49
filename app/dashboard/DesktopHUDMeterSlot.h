// The place of the virtual microphone's loudness meter in the desktop HUD's control row:
// it holds the meter while a virtual microphone with a meter exists (and a meter view is
// installed) and is empty, taking no room, otherwise. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

namespace vantle {

class AudioState;
class LUFSMeter;

class DesktopHUDMeterSlot : public QWidget {
    Q_OBJECT
public:
    explicit DesktopHUDMeterSlot(AudioState& audioState, QWidget* parent = nullptr);

    // The meter view shown now; none while there is nothing to meter.
    QWidget* meterView() const { return view_; }
    // Looks at the virtual microphone again.
    void refresh();

private:
    AudioState& audioState_;
    const LUFSMeter* shownMeter_ = nullptr;
    QPointer<QWidget> view_;
};

} // namespace vantle
