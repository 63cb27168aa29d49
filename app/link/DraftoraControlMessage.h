// The control commands of the companion drawing app, by the words the app and the URL
// commands use for them.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

enum class DraftoraControlMessage {
    spacebar,
    selectTool,
    eraseTool,
    lassoTool,
    laserPointer,
    toggleLiveTitles,
    selectLanguage,
    undoDrawing,
    redoDrawing,
    backwardOneFrame,
    togglePlayback,
    forwardOneFrame,
    selectCanvas,
    clearDrawing,   // sent by presentation control only; no URL command names it
};

// "spacebar", "select-tool", ... "select-canvas".
QString rawValue(DraftoraControlMessage command);
// Nothing for a word that names no command (nor for clearDrawing, which no URL names).
std::optional<DraftoraControlMessage> draftoraControlMessageFromRawValue(const QString& raw);

} // namespace vantle
