// A camera set-up the webcam app keeps (control values and a thumbnail), as it sends it
// in its list of presets. The program only shows presets and asks the device to apply
// one; it never makes them.
#pragma once

#include "app/model/CameraControlMap.h"
#include "app/model/ControlValue.h"
#include "platform/core/MediaTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vantle {

struct CameraPreset {
    QString id;
    QDateTime updatedAt;
    QString cameraName;
    QString cameraId;
    QByteArray imageData;
    CameraControlMap<ControlValue<float>> floatValues;
    CameraControlMap<ControlValue<MediaTime>> cmTimeValues;

    // The same camera with the same values: id, date, name and picture take no part,
    // nor do the values' origins.
    friend bool operator==(const CameraPreset& a, const CameraPreset& b)
    {
        return a.cameraId == b.cameraId && a.floatValues == b.floatValues && a.cmTimeValues == b.cmTimeValues;
    }

    Json toJson() const;
    // All seven keys are required and every control must be known; throws CodingError.
    static CameraPreset fromJson(const Json& json);
};

} // namespace vantle
