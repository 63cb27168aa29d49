// The commands of the drawing-app link and the Stream Deck link. Each is coded as a JSON
// object with one key, the case name, holding an empty object: {"next":{}}.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <array>
#include <optional>

namespace vantle {

enum class CrossDeviceCommandType {
    loadVideo,
    zoomTransform,             // from the drawing app: a, b, c, d, tx, ty as floats
    requestSourcesList,
    sourcesList,               // the video source names as strings
    selectSource,              // strings[0]: the source name
    selectedVideo,             // strings[0]: the chosen video
    teleprompterText,          // strings[0]: the teleprompter text
    liveTitlesLanguagesList,   // language names as strings
    draftoraToolImagesList,    // one Base64 image per string
    runningApplicationsList,   // one RunningApplication JSON text per string
    start,
    next,
    back,
    stop,
    clear,
    aside,                     // to the Stream Deck: floats[0] is the aside state
    nextAction,                // to the Stream Deck: ints[0] is a NextActionButtonState
    soundEffect,               // strings[0]: the effect, floats[0]: its volume
};

inline constexpr std::array<CrossDeviceCommandType, 18> allCrossDeviceCommandTypes{
    CrossDeviceCommandType::loadVideo,
    CrossDeviceCommandType::zoomTransform,
    CrossDeviceCommandType::requestSourcesList,
    CrossDeviceCommandType::sourcesList,
    CrossDeviceCommandType::selectSource,
    CrossDeviceCommandType::selectedVideo,
    CrossDeviceCommandType::teleprompterText,
    CrossDeviceCommandType::liveTitlesLanguagesList,
    CrossDeviceCommandType::draftoraToolImagesList,
    CrossDeviceCommandType::runningApplicationsList,
    CrossDeviceCommandType::start,
    CrossDeviceCommandType::next,
    CrossDeviceCommandType::back,
    CrossDeviceCommandType::stop,
    CrossDeviceCommandType::clear,
    CrossDeviceCommandType::aside,
    CrossDeviceCommandType::nextAction,
    CrossDeviceCommandType::soundEffect};

QString rawValue(CrossDeviceCommandType command);   // the case name, "loadVideo"
std::optional<CrossDeviceCommandType> crossDeviceCommandTypeFromRawValue(const QString& raw);

Json toJson(CrossDeviceCommandType command);   // {"<case>":{}}
// Exactly one key must name a case (unknown keys are not counted), and its value must be
// an object. Throws CodingError "Invalid number of keys found, expected one." otherwise.
CrossDeviceCommandType crossDeviceCommandTypeFromJson(const Json& json);

} // namespace vantle
