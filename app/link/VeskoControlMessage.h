// The commands of the webcam-app link, each coded as a bare JSON string of its name.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vantle {

enum class VeskoControlMessage {
    availableControls,
    availableSources,
    currentValues,
    currentAutoToggles,
    settings,
    controlChange,
    controlToggle,
    selectedSource,
    remoteDeviceIdentifier,
    reset,
    availablePresets,
    selectPreset,
};

inline constexpr std::array<VeskoControlMessage, 12> allVeskoControlMessages{
    VeskoControlMessage::availableControls,      VeskoControlMessage::availableSources,
    VeskoControlMessage::currentValues,          VeskoControlMessage::currentAutoToggles,
    VeskoControlMessage::settings,               VeskoControlMessage::controlChange,
    VeskoControlMessage::controlToggle,          VeskoControlMessage::selectedSource,
    VeskoControlMessage::remoteDeviceIdentifier, VeskoControlMessage::reset,
    VeskoControlMessage::availablePresets,       VeskoControlMessage::selectPreset};

QString rawValue(VeskoControlMessage command);   // the case name
// Exact and case-sensitive; nothing for any other text.
std::optional<VeskoControlMessage> veskoControlMessageFromRawValue(const QString& raw);

} // namespace vantle
