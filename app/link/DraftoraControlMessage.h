// The remote commands for the drawing app that the user fires from this application
// (panel buttons, "vantle://ipad-control/..." URL commands), coded as bare JSON strings.
// Three of them take a number, sent as the first integer argument.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vantle {

enum class DraftoraControlMessage {
    clearDrawing,             // "spacebar"
    selectToolByNumber,       // "select-tool" #
    selectEraseTool,          // "erase-tool"
    selectLassoTool,          // "lasso-tool"
    selectLaserPointer,       // "laser-pointer"
    toggleLiveTitles,         // "toggle-live-titles"
    selectLanguageByNumber,   // "select-language" #
    undoDrawing,              // "undo-drawing"
    redoDrawing,              // "redo-drawing"
    backwardOneFrame,         // "backward-one-frame"
    togglePlayback,           // "toggle-playback"
    forwardOneFrame,          // "forward-one-frame"
    selectCanvas,             // "select-canvas" #, or a card's id in strings[0]

    // Older names some callers still use.
    spacebar = clearDrawing,
    selectTool = selectToolByNumber,
    eraseTool = selectEraseTool,
    lassoTool = selectLassoTool,
    laserPointer = selectLaserPointer,
    selectLanguage = selectLanguageByNumber,
};

inline constexpr std::array<DraftoraControlMessage, 13> allDraftoraControlMessages{
    DraftoraControlMessage::clearDrawing,        DraftoraControlMessage::selectToolByNumber,
    DraftoraControlMessage::selectEraseTool,     DraftoraControlMessage::selectLassoTool,
    DraftoraControlMessage::selectLaserPointer,  DraftoraControlMessage::toggleLiveTitles,
    DraftoraControlMessage::selectLanguageByNumber, DraftoraControlMessage::undoDrawing,
    DraftoraControlMessage::redoDrawing,         DraftoraControlMessage::backwardOneFrame,
    DraftoraControlMessage::togglePlayback,      DraftoraControlMessage::forwardOneFrame,
    DraftoraControlMessage::selectCanvas};

QString rawValue(DraftoraControlMessage command);
// Exact and case-sensitive ("Spacebar" is nothing).
std::optional<DraftoraControlMessage> draftoraControlMessageFromRawValue(const QString& raw);
QString title(DraftoraControlMessage command);             // "Clear Drawing"
QString systemImageName(DraftoraControlMessage command);   // "trash"
bool takesNumber(DraftoraControlMessage command);
// The URL command path: "ipad-control/<raw>", then "/<n>" when the command takes a
// number and one is given.
QString path(DraftoraControlMessage command, std::optional<qint64> number = std::nullopt);

} // namespace vantle
