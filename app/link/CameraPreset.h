// One named camera set-up of a webcam-app device as it travels over the link: the
// control values it applies and a thumbnail. The application only reads them, from the
// device's availablePresets message (one JSON text per string argument).
#pragma once

#include "app/model/CameraControlMap.h"
#include "app/model/ControlValue.h"
#include "platform/core/MediaTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantle {

struct CameraPreset {
    QString id;            // an upper-case UUID text by default
    QDateTime updatedAt;   // now by default
    QString cameraName;
    QString cameraId;
    QByteArray imageData;  // the thumbnail's encoded image, untrusted
    CameraControlMap<ControlValue<float>> floatValues;
    CameraControlMap<ControlValue<MediaTime>> cmTimeValues;

    CameraPreset();

    // All seven keys; the maps as arrays alternating a control's raw text and its value.
    Json toJson() const;
    QByteArray encode() const;
    // All seven keys are required; a map needs an even length and known controls. An
    // origin this system does not know reads as the default one (origins never decide
    // anything here). Throws CodingError.
    static CameraPreset fromJson(const Json& json);
    static std::optional<CameraPreset> decode(const QByteArray& body);
    // The presets of an availablePresets message, in argument order, skipping those
    // that do not decode.
    static std::vector<CameraPreset> fromArguments(const QStringList& stringArguments);

    // The same camera with the same values (origins ignored); id, date, name and
    // thumbnail play no part.
    friend bool operator==(const CameraPreset& a, const CameraPreset& b);
};

} // namespace vantle

template <>
struct std::hash<vantle::CameraPreset> {
    size_t operator()(const vantle::CameraPreset& preset) const;
};
