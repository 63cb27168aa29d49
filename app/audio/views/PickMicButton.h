// The choice of the main microphone: the microphone symbol (a yellow warning, naming the
// remembered microphone, while one is remembered) and a menu whose first entry,
// "Pick Microphone...", selects nothing, followed by every available microphone (or, with
// none, a row saying so) and, while a microphone is remembered, an entry naming it that
// cannot be chosen. The button shows
// the current choice; choosing an entry makes it the selected audio source. Main thread.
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

    // The symbol shown before the choice: "mic.fill", or "exclamationmark.triangle.fill"
    // while a remembered microphone is named.
    QString imageName() const;
    // The text of the entry naming a remembered microphone that is not chosen: its first
    // 20 characters and " not found".
    static QString notFoundEntry(const QString& identifier);
    // The row that stands for the microphones while there are none.
    static QString noMicrophoneEntry();

private:
    void refresh();

    AudioPadLayout layout_;
    AudioState& audioState_;
};

} // namespace vantle
