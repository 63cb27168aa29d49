// The choice of the main microphone: a menu of the available microphones, the selected
// one checked; choosing one makes it the selected audio source. Main thread.
#pragma once

#include "app/audio/views/AudioPadLayout.h"

#include <QToolButton>

namespace vantle {

class AudioState;

class PickMicButton : public QToolButton {
    Q_OBJECT
public:
    PickMicButton(AudioPadLayout layout, AudioState& audioState, QWidget* parent = nullptr);

    // Fills the menu from the current device list (also done each time it opens).
    void rebuildMenu();

private:
    AudioPadLayout layout_;
    AudioState& audioState_;
};

} // namespace vantle
