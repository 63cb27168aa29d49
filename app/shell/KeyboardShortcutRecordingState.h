// Whether a keystroke field is capturing a shortcut right now. While it is, the menu
// commands that share their keys with shortcuts being typed stand aside.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

namespace vantle {

class KeyboardShortcutRecordingState : public ObservableObject {
    Q_OBJECT
public:
    static KeyboardShortcutRecordingState& shared();

    Published<bool> isRecording{this, false};

private:
    KeyboardShortcutRecordingState() = default;
};

} // namespace vantle
