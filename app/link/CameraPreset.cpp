/*
 * Converts camera presets to and from JSON and defines when two count as the same. Reading is
 * strict for a single preset, where fromJson() throws at the first bad field, and forgiving for a
 * list, where decode() turns the exception into nothing and fromArguments() moves on. Equality and
 * hash rest on the same three fields and have to be changed together.
 */
#include "app/link/CameraPreset.h"

#include <QUuid>

#include <functional>

namespace vantle {

namespace {

// Devices tag values with origins of their own; the origin decides nothing here, so one
// this system does not know must not cost the whole preset.
ControlValueOrigin lenientOrigin(const Json& json)
{
    return controlValueOriginFromRawValue(json::toQString(json)).value_or(ControlValueOrigin::default_);
}

// SliderValueType supplies the conversion for the type, so float and MediaTime values share this
// reader.
template <typename T>
ControlValue<T> controlValueFromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("a control value must be an object");
    ControlValue<T> value;
    value.value = SliderValueType<T>::fromJson(json::require(json, "value"));
    // Only an unknown word is forgiven; the key itself must be there.
    value.origin = lenientOrigin(json::require(json, "origin"));
    return value;
}

// Leaves the origin out, because presets differing only in origins compare equal and so must hash
// equal.
template <typename T>
size_t mapHash(const CameraControlMap<ControlValue<T>>& map)
{
    // The order of the pairs does not count: sum the entries' hashes.
    size_t sum = 0;
    for (const auto& [control, value] : map) {
        const size_t key = std::hash<QString>{}(rawValue(control));
        // The control's hash is mixed into its value's hash before summing, so two controls that
        // swap their values normally change the result. Unsigned overflow just wraps.
        sum += key ^ (SliderValueType<T>::hash(value.value) + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2));
    }
    return sum;
}

} // namespace

// Gives a new preset a random id and the current time; fromJson() starts from such a preset and
// overwrites both.
CameraPreset::CameraPreset()
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()), updatedAt(QDateTime::currentDateTimeUtc())
{
}

Json CameraPreset::toJson() const
{
    Json object = json::reservedObject(7);
    json::append(object, "id", json::toStd(id));
    json::append(object, "updatedAt", json::fromDate(updatedAt));
    json::append(object, "cameraName", json::toStd(cameraName));
    json::append(object, "cameraId", json::toStd(cameraId));
    json::append(object, "imageData", json::fromData(imageData));
    json::append(object, "floatValues",
                 cameraControlMapToJson(floatValues, [](const ControlValue<float>& v) { return v.toJson(); }));
    json::append(object, "cmTimeValues",
                 cameraControlMapToJson(cmTimeValues, [](const ControlValue<MediaTime>& v) { return v.toJson(); }));
    return object;
}

QByteArray CameraPreset::encode() const
{
    return json::dump(toJson());
}

CameraPreset CameraPreset::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("a camera preset must be an object");
    CameraPreset preset;
    preset.id = json::toQString(json::require(json, "id"));
    preset.updatedAt = json::toDate(json::require(json, "updatedAt"));
    preset.cameraName = json::toQString(json::require(json, "cameraName"));
    preset.cameraId = json::toQString(json::require(json, "cameraId"));
    preset.imageData = json::toData(json::require(json, "imageData"));
    preset.floatValues = cameraControlMapFromJson<ControlValue<float>>(json::require(json, "floatValues"),
                                                                        &controlValueFromJson<float>);
    preset.cmTimeValues = cameraControlMapFromJson<ControlValue<MediaTime>>(json::require(json, "cmTimeValues"),
                                                                             &controlValueFromJson<MediaTime>);
    return preset;
}

std::optional<CameraPreset> CameraPreset::decode(const QByteArray& body)
{
    try {
        return fromJson(json::parse(body));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<CameraPreset> CameraPreset::fromArguments(const QStringList& stringArguments)
{
    std::vector<CameraPreset> presets;
    // Positions may shift: if the second of three arguments is broken, the result holds two
    // presets and the third argument's is at index 1.
    for (const QString& argument : stringArguments)
        if (auto preset = decode(argument.toUtf8())) presets.push_back(std::move(*preset));
    return presets;
}

bool operator==(const CameraPreset& a, const CameraPreset& b)
{
    // Two presets with different ids and names can therefore be equal, so a set or map keyed by
    // preset keeps just one of them.
    return a.cameraId == b.cameraId && a.floatValues == b.floatValues && a.cmTimeValues == b.cmTimeValues;
}

} // namespace vantle

size_t std::hash<vantle::CameraPreset>::operator()(const vantle::CameraPreset& preset) const
{
    size_t seed = std::hash<QString>{}(preset.cameraId);
    // Unlike the entries within a map, the two maps are mixed in a fixed order, each step
    // depending on the seed so far.
    for (const size_t part : {vantle::mapHash(preset.floatValues), vantle::mapHash(preset.cmTimeValues)})
        seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
