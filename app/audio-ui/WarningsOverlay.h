// The loudness warnings over the area it covers, for the virtual microphone's mix: it
// finds that meter in the audio model again whenever the model changes, and shows
// nothing (and runs no timer) while there is none. Main thread.
#pragma once

#include <QWidget>

namespace vantle {

class AudioState;
class LUFSWarningsOverlay;

class WarningsOverlay : public QWidget {
    Q_OBJECT
public:
    explicit WarningsOverlay(AudioState& audioState, QWidget* parent = nullptr);

    // The overlay on the virtual microphone's meter; none while that meter is missing.
    LUFSWarningsOverlay* overlay() const { return overlay_; }
    // Looks for the meter again (the model's changes do this).
    void reevaluate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AudioState& audioState_;
    LUFSWarningsOverlay* overlay_ = nullptr;
    const void* meter_ = nullptr;
};

} // namespace vantle
