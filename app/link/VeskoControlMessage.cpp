/*
 * Translates link commands to their wire names and back. Both directions depend on lists kept by
 * hand, so a new command needs its case in the switch here and its entry in
 * allVeskoControlMessages.
 */
#include "app/link/VeskoControlMessage.h"

#include "platform/core/RawValue.h"

namespace vantle {

QString rawValue(VeskoControlMessage command)
{
    // Without a default label, compilers that check enum switches can point out a command that has
    // no name yet.
    switch (command) {
    case VeskoControlMessage::availableControls: return QStringLiteral("availableControls");
    case VeskoControlMessage::availableSources: return QStringLiteral("availableSources");
    case VeskoControlMessage::currentValues: return QStringLiteral("currentValues");
    case VeskoControlMessage::currentAutoToggles: return QStringLiteral("currentAutoToggles");
    case VeskoControlMessage::settings: return QStringLiteral("settings");
    case VeskoControlMessage::controlChange: return QStringLiteral("controlChange");
    case VeskoControlMessage::controlToggle: return QStringLiteral("controlToggle");
    case VeskoControlMessage::selectedSource: return QStringLiteral("selectedSource");
    case VeskoControlMessage::remoteDeviceIdentifier: return QStringLiteral("remoteDeviceIdentifier");
    case VeskoControlMessage::reset: return QStringLiteral("reset");
    case VeskoControlMessage::availablePresets: return QStringLiteral("availablePresets");
    case VeskoControlMessage::selectPreset: return QStringLiteral("selectPreset");
    }
    // Reached only by a value outside the enumerators, which gives an empty text.
    return {};
}

std::optional<VeskoControlMessage> veskoControlMessageFromRawValue(const QString& raw)
{
    // The search covers the array's commands, so one left out of it could be sent but not
    // recognised when received.
    return caseFromRawValue(allVeskoControlMessages, raw);
}

} // namespace vantle
