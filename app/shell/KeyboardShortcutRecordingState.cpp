/*
 * Creates the shared object on first use and never deletes it, so it outlives static destruction.
 */
#include "app/shell/KeyboardShortcutRecordingState.h"

namespace vantle {

KeyboardShortcutRecordingState& KeyboardShortcutRecordingState::shared()
{
    static auto* instance = new KeyboardShortcutRecordingState;
    return *instance;
}

} // namespace vantle
