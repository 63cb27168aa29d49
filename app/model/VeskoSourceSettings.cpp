/*
 * Stores a value and an automatic flag per camera control and turns the stored values into changes
 * for a device. Storing a value clears the flag and storing automatic mode drops the value, so
 * after either call the control is in one mode, and deviceChanges() looks at the values alone.
 * JSON carries both maps whole, whether or not their keys name a known control.
 */
#include "app/model/VeskoSourceSettings.h"

#include "platform/core/Json.h"

namespace vantle {

namespace {
template <typename V, typename Encode>
Json mapToJson(const std::map<QString, V>& map, Encode encode)
{
    Json object = Json::object();
    for (const auto& [key, value] : map) object[key.toStdString()] = encode(value);
    return object;
}

// V cannot be deduced from the arguments, so callers name it. Iterators are used because a
// range-for over a JSON object yields the values without their keys.
template <typename V, typename Decode>
std::map<QString, V> mapFromJson(const Json& object, Decode decode)
{
    if (!object.is_object()) throw CodingError("expected an object of control entries");
    std::map<QString, V> map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert_or_assign(QString::fromStdString(it.key()), decode(it.value()));
    return map;
}
} // namespace

VeskoSourceSettings::VeskoSourceSettings(std::optional<VeskoSettings> initialSettings,
                                         std::map<QString, float> initialControlValues,
                                         std::map<QString, bool> initialAutoValues)
    : settings(this, std::move(initialSettings)),
      controlValues(this, std::move(initialControlValues)),
      autoValues(this, std::move(initialAutoValues))
{
}

void VeskoSourceSettings::storeValue(const QString& control, float value)
{
    auto values = controlValues.get();
    values[control] = value;
    controlValues.set(std::move(values));
    auto flags = autoValues.get();
    flags[control] = false;
    autoValues.set(std::move(flags));
}

void VeskoSourceSettings::storeAutomatic(const QString& control)
{
    auto values = controlValues.get();
    // Erasing a key that is not there does nothing, so this also works for a control that never
    // had a value.
    values.erase(control);
    controlValues.set(std::move(values));
    auto flags = autoValues.get();
    flags[control] = true;
    autoValues.set(std::move(flags));
}

std::vector<VideoSourceControlChangeJSON> VeskoSourceSettings::deviceChanges() const
{
    std::vector<VideoSourceControlChangeJSON> changes;
    for (const auto& [key, value] : controlValues.get()) {
        // With a known key at 1.5 and an unknown one at 2, one change comes out, carrying 1.5; no
        // values give an empty list.
        if (auto control = cameraControlFromRawValue(key))
            changes.push_back({*control, ControlValue<float>{value, ControlValueOrigin::vantle}});
    }
    return changes;
}

Json VeskoSourceSettings::toJson() const
{
    Json j = Json::object();
    j["controlValues"] = mapToJson(controlValues.get(), [](float v) { return json::fromFloat(v); });
    j["autoValues"] = mapToJson(autoValues.get(), [](bool v) { return Json(v); });
    if (settings.get()) j["settings"] = settings.get()->toJson();
    return j;
}

std::shared_ptr<VeskoSourceSettings> VeskoSourceSettings::fromJson(const Json& j)
{
    if (!j.is_object()) throw CodingError("expected a source settings object");
    auto result = std::make_shared<VeskoSourceSettings>();
    // Each of the three keys may be absent and then keeps its empty default, so {} reads as empty
    // settings.
    if (const Json* v = json::find(j, "controlValues"))
        result->controlValues.setSilently(mapFromJson<float>(*v, [](const Json& e) { return json::toFloat(e); }));
    if (const Json* v = json::find(j, "autoValues"))
        result->autoValues.setSilently(mapFromJson<bool>(*v, [](const Json& e) { return json::toBool(e); }));
    if (const Json* v = json::find(j, "settings")) result->settings.setSilently(VeskoSettings::fromJson(*v));
    return result;
}

} // namespace vantle
