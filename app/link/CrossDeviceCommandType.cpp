/*
 * Converts link commands to their names and to one-key JSON objects, and back. The switch in
 * rawValue() supplies the names for writing, while reading goes through the array of all commands.
 * A new command therefore needs its enumerator, a case here and an entry in that array, whose size
 * is written out.
 */
#include "app/link/CrossDeviceCommandType.h"

#include "platform/core/RawValue.h"

namespace vantle {

QString rawValue(CrossDeviceCommandType command)
{
    using C = CrossDeviceCommandType;
    // Without a default case, compilers can warn about an enumerator left out. A value outside the
    // enumeration reaches the null string at the end.
    switch (command) {
    case C::loadVideo: return QStringLiteral("loadVideo");
    case C::zoomTransform: return QStringLiteral("zoomTransform");
    case C::requestSourcesList: return QStringLiteral("requestSourcesList");
    case C::sourcesList: return QStringLiteral("sourcesList");
    case C::selectSource: return QStringLiteral("selectSource");
    case C::selectedVideo: return QStringLiteral("selectedVideo");
    case C::teleprompterText: return QStringLiteral("teleprompterText");
    case C::liveTitlesLanguagesList: return QStringLiteral("liveTitlesLanguagesList");
    case C::draftoraToolImagesList: return QStringLiteral("draftoraToolImagesList");
    case C::runningApplicationsList: return QStringLiteral("runningApplicationsList");
    case C::start: return QStringLiteral("start");
    case C::next: return QStringLiteral("next");
    case C::back: return QStringLiteral("back");
    case C::stop: return QStringLiteral("stop");
    case C::clear: return QStringLiteral("clear");
    case C::aside: return QStringLiteral("aside");
    case C::nextAction: return QStringLiteral("nextAction");
    case C::soundEffect: return QStringLiteral("soundEffect");
    }
    return {};
}

std::optional<CrossDeviceCommandType> crossDeviceCommandTypeFromRawValue(const QString& raw)
{
    return caseFromRawValue(allCrossDeviceCommandTypes, raw);
}

Json toJson(CrossDeviceCommandType command)
{
    Json object = Json::object();
    object[json::toStd(rawValue(command))] = Json::object();
    return object;
}

CrossDeviceCommandType crossDeviceCommandTypeFromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("a command must be an object");
    std::optional<CrossDeviceCommandType> found;
    int known = 0;
    for (const auto& [key, value] : json.items()) {
        const auto command = crossDeviceCommandTypeFromRawValue(QString::fromStdString(key));
        // Unknown keys are passed over before their value is looked at, so it may have any type.
        // {"next":{},"x":1} reads as next, while {"next":{},"back":{}} counts two and throws.
        if (!command) continue;
        ++known;
        if (!value.is_object()) throw CodingError("the value of command \"" + key + "\" must be an object");
        found = command;
    }
    if (known != 1) throw CodingError("Invalid number of keys found, expected one.");
    // Exactly one known key was counted, so `found` holds a command here.
    return *found;
}

} // namespace vantle
