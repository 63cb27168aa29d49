// The stored camera settings of a webcam-app camera: its device settings, a value per
// control and an automatic-mode flag per control, both keyed by the control's raw
// string. Keys are kept as they come: one that names no control survives reading and
// writing and is skipped when the settings are applied to a device.
#pragma once

#include "app/model/VeskoSettings.h"
#include "app/model/VideoSourceControlChangeJSON.h"
#include "platform/core/Published.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class VeskoSourceSettings : public ObservableObject {
    Q_OBJECT
public:
    explicit VeskoSourceSettings(std::optional<VeskoSettings> settings = std::nullopt,
                                 std::map<QString, float> controlValues = {},
                                 std::map<QString, bool> autoValues = {});

    Published<std::optional<VeskoSettings>> settings;
    Published<std::map<QString, float>> controlValues;
    Published<std::map<QString, bool>> autoValues;

    // The user set control `control` to `value`: it leaves automatic mode.
    void storeValue(const QString& control, float value);
    // The user switched control `control` to automatic mode: its value is dropped.
    void storeAutomatic(const QString& control);

    // What applying these settings sends to a device: one change per stored value of a
    // known control, tagged with the origin `vantle`.
    std::vector<VideoSourceControlChangeJSON> deviceChanges() const;

    Json toJson() const;
    static std::shared_ptr<VeskoSourceSettings> fromJson(const Json& json);
};

} // namespace vantle
