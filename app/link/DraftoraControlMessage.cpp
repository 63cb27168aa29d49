#include "app/link/DraftoraControlMessage.h"

#include <array>
#include <utility>

namespace vantle {

namespace {

constexpr std::array<std::pair<DraftoraControlMessage, const char*>, 13> words{{
    {DraftoraControlMessage::spacebar, "spacebar"},
    {DraftoraControlMessage::selectTool, "select-tool"},
    {DraftoraControlMessage::eraseTool, "erase-tool"},
    {DraftoraControlMessage::lassoTool, "lasso-tool"},
    {DraftoraControlMessage::laserPointer, "laser-pointer"},
    {DraftoraControlMessage::toggleLiveTitles, "toggle-live-titles"},
    {DraftoraControlMessage::selectLanguage, "select-language"},
    {DraftoraControlMessage::undoDrawing, "undo-drawing"},
    {DraftoraControlMessage::redoDrawing, "redo-drawing"},
    {DraftoraControlMessage::backwardOneFrame, "backward-one-frame"},
    {DraftoraControlMessage::togglePlayback, "toggle-playback"},
    {DraftoraControlMessage::forwardOneFrame, "forward-one-frame"},
    {DraftoraControlMessage::selectCanvas, "select-canvas"},
}};

} // namespace

QString rawValue(DraftoraControlMessage command)
{
    if (command == DraftoraControlMessage::clearDrawing) return QStringLiteral("clear-drawing");
    for (const auto& [value, word] : words)
        if (value == command) return QString::fromLatin1(word);
    return {};
}

std::optional<DraftoraControlMessage> draftoraControlMessageFromRawValue(const QString& raw)
{
    for (const auto& [value, word] : words)
        if (raw == QLatin1String(word)) return value;
    return std::nullopt;
}

} // namespace vantle
