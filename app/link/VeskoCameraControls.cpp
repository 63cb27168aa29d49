/*
 * Keeps a local picture of one webcam device and turns changes to it into outgoing control
 * messages. Incoming bodies enter through handleControl, which decodes them and updates the
 * published members; outgoing ones leave through sendCommand, which encodes a command with its
 * string arguments and hands the bytes to the send hook. Control values live in two maps keyed by
 * control id, one for numbers and one for automatic mode. Settings live twice, as a typed record
 * and as the device's raw JSON, and patched merges the first into the second.
 */
#include "app/link/VeskoCameraControls.h"

#include "app/link/BasicControlMessage.h"

#include "app/model/VeskoSourceSettings.h"
#include "app/model/SliderValueType.h"
#include "app/model/VideoSourceControlChangeJSON.h"
#include "app/model/VideoSourceControlToggle.h"
#include "platform/core/Log.h"

#include <QTimer>

#include <cmath>

namespace vantle {

namespace {

// Each argument decoded on its own; one that does not decode is left out.
template <typename T, typename Decode>
std::vector<T> decodeEach(const QStringList& arguments, Decode decode)
{
    // Order is kept but positions are not: of three arguments whose second fails, the third lands
    // at index 1.
    std::vector<T> decoded;
    for (const QString& argument : arguments) {
        try {
            decoded.push_back(decode(json::parse(argument.toUtf8())));
        } catch (const CodingError&) {
        } catch (const Json::exception&) {
        }
    }
    return decoded;
}

QString text(const Json& record) { return QString::fromUtf8(json::dump(record)); }

// The device's own record with the fields this program knows replaced by `s`; every
// other key, at the top and inside face follow, stays as the device sent it.
Json patched(Json device, const VeskoSettings& s)
{
    // Writing a member by key needs an object, so any other kind of JSON value is replaced by an
    // empty one.
    if (!device.is_object()) device = Json::object();
    const Json known = s.toJson();
    // A key that toJson leaves out is not visited by the loop below, so the device's old entry has
    // to be erased here or it would be sent back unchanged.
    for (const char* key : {"grid", "faceFollow"})
        if (!known.contains(key)) device.erase(key);
    for (const auto& [key, value] : known.items()) {
        Json& slot = device[key];
        // Merges one level deep: a device value of {"a":1,"b":2} and a known value of {"b":3} give
        // {"a":1,"b":3}. A slot that was missing starts as null and takes the whole value instead.
        if (key == "faceFollow" && slot.is_object() && value.is_object()) {
            for (const auto& [k, v] : value.items()) slot[k] = v;
        } else {
            slot = value;
        }
    }
    return device;
}

} // namespace

VeskoCameraControls::VeskoCameraControls(Send send, QObject* parent) : ObservableObject(parent), send_(std::move(send)) {}

QByteArray VeskoCameraControls::encodeMessage(VeskoControlMessage command, const std::optional<QStringList>& stringArguments)
{
    return BasicControlMessage(command, stringArguments).encode();
}

void VeskoCameraControls::sendCommand(VeskoControlMessage command, const std::optional<QStringList>& stringArguments)
{
    // With an empty hook the command is dropped, while the callers' changes to the local copies
    // still stand.
    if (send_) send_(encodeMessage(command, stringArguments));
}

void VeskoCameraControls::handleControl(const QByteArray& body)
{
    const std::optional<BasicControlMessage> message = BasicControlMessage::decode<VeskoControlMessage>(body);
    if (!message) return;
    const std::optional<QStringList>& arguments = message->stringArguments();
    switch (*message->commandAs<VeskoControlMessage>()) {
    case VeskoControlMessage::availableControls:
        // The list is replaced whole: an empty argument list clears it, an absent one leaves it as
        // it was. The next two cases follow the same rule.
        if (arguments) controls = decodeEach<VideoSourceControlProxy>(*arguments, VideoSourceControlProxy::fromJson);
        break;
    case VeskoControlMessage::availableSources:
        if (arguments) sources = decodeEach<VideoSourceProxy>(*arguments, VideoSourceProxy::fromJson);
        break;
    case VeskoControlMessage::availablePresets:
        if (arguments) presets = CameraPreset::fromArguments(*arguments);
        break;
    case VeskoControlMessage::currentValues:
        if (arguments && !arguments->isEmpty()) applyCurrentValues(*arguments);
        break;
    case VeskoControlMessage::settings:
        if (arguments && !arguments->isEmpty()) applySettings(arguments->first());
        break;
    case VeskoControlMessage::selectedSource:
        if (arguments && !arguments->isEmpty()) {
            // A list of one borrows decodeEach's error handling; if the record does not decode,
            // the result is empty and the earlier selection stays.
            std::vector<VideoSourceProxy> chosen = decodeEach<VideoSourceProxy>({arguments->first()}, VideoSourceProxy::fromJson);
            if (!chosen.empty()) selectedSource = std::move(chosen.front());
        }
        break;
    case VeskoControlMessage::remoteDeviceIdentifier:
        if (arguments && !arguments->isEmpty()) remoteDeviceIdentifier = arguments->first();
        break;
    case VeskoControlMessage::currentAutoToggles:
    case VeskoControlMessage::controlChange:
    case VeskoControlMessage::controlToggle:
    case VeskoControlMessage::reset:
    case VeskoControlMessage::selectPreset:
        break;
    }
    // The rest are the program's own to send, or commands it does not act on.
}

void VeskoCameraControls::applySettings(const QString& argument)
{
    try {
        Json device = json::parse(argument.toUtf8());
        // Decoding comes before both assignments, so a failure leaves the old raw record and the
        // old settings in step. It also has to precede the move, since it still reads the parsed
        // record.
        VeskoSettings decoded = VeskoSettings::fromJson(device);
        settingsObject_ = std::move(device);
        settings = std::move(decoded);
    } catch (const CodingError&) {
    } catch (const Json::exception&) {
    }
}

// Works at two levels of strictness: a wrong overall shape rejects the whole message, while a
// single entry that does not decode is skipped. Only the first argument is read.
void VeskoCameraControls::applyCurrentValues(const QStringList& arguments)
{
    Json record;
    try {
        record = json::parse(arguments.first().toUtf8());
    } catch (const CodingError&) {
        return;
    }
    if (!record.is_object()) return;
    const Json* valueList = json::find(record, "values");
    const Json* autoList = json::find(record, "auto");
    // Both lists are required, and every element must map text to text.
    const auto textMaps = [](const Json* list) {
        if (!list || !list->is_array()) return false;
        for (const Json& element : *list) {
            if (!element.is_object()) return false;
            for (const auto& [key, value] : element.items())
                if (!value.is_string()) return false;
        }
        return true;
    };
    // This check must come before entry is used: entry reads the inner value as a string and
    // catches only CodingError, so a value of another type would throw out of the method.
    if (!textMaps(valueList) || !textMaps(autoList)) return;

    // The entry under `inner` of one element, decoded; nothing when either key is
    // missing or the inner text does not decode.
    const auto entry = [](const Json& element, const char* inner) -> std::optional<std::pair<QString, Json>> {
        const Json* key = json::find(element, "message-key");
        const Json* change = json::find(element, inner);
        if (!key || !change) return std::nullopt;
        try {
            return std::pair{json::toQString(*key), json::parse(change->get<std::string>())};
        } catch (const CodingError&) {
            return std::nullopt;
        }
    };

    // Starting from the current map keeps controls the message does not mention. The members are
    // assigned at the end, once both lists have been read.
    std::map<QString, float> newValues = values.get();
    for (const Json& element : *valueList) {
        const auto found = entry(element, "control-value-changed");
        if (!found) continue;
        // Only the number inside the change's value is read: the device tags it with
        // origins of its own that this program need not know.
        const Json* value = found->second.is_object() ? json::find(found->second, "value") : nullptr;
        // The number sits two levels down: a change of {"value":{"value":0.5}} yields 0.5. If
        // either level is missing or is not an object, the pointer is null and the entry is
        // skipped.
        const Json* number = value && value->is_object() ? json::find(*value, "value") : nullptr;
        if (!number) continue;
        try {
            // The right side is evaluated before the subscript, so a throw adds no zero entry for
            // a new control. When a control appears twice, the later element wins.
            newValues[found->first] = SliderValueType<float>::fromJson(*number);
        } catch (const CodingError&) {
        }
    }
    std::map<QString, bool> newAuto = autoValues.get();
    for (const Json& element : *autoList) {
        const auto found = entry(element, "control-value-toggled");
        if (!found) continue;
        try {
            newAuto[found->first] = VideoSourceControlToggle::fromJson(found->second).value;
        } catch (const CodingError&) {
        } catch (const Json::exception&) {
        }
    }
    values = std::move(newValues);
    autoValues = std::move(newAuto);
}

void VeskoCameraControls::replayStoredValues(const VeskoSourceSettings* stored)
{
    if (!stored || storedValuesReplayed_) return;
    // Set only once a record exists, so a call with null leaves the replay open for a later one.
    storedValuesReplayed_ = true;
    sendCommand(VeskoControlMessage::reset, std::nullopt);
    for (const auto& [id, value] : stored->controlValues.get()) {
        const std::optional<CameraControl> control = cameraControlFromRawValue(id);
        if (!control) {
            logLine(QStringLiteral("Skipping stored value of unknown camera control ") + id);
            continue;
        }
        // The replay goes to the device alone; the local values are not touched here.
        VideoSourceControlChangeJSON change{*control, {value, ControlValueOrigin::vantle}};
        sendCommand(VeskoControlMessage::controlChange, QStringList{text(change.toJson())});
    }
}

void VeskoCameraControls::selectSource(const QString& subSourceId)
{
    // The local selection does not change here, but when the device reports one. The same command
    // carries an id on the way out and a whole source record on the way in.
    sendCommand(VeskoControlMessage::selectedSource, QStringList{subSourceId});
}

void VeskoCameraControls::selectPreset(const QString& presetId)
{
    sendCommand(VeskoControlMessage::selectPreset, QStringList{presetId});
}

void VeskoCameraControls::setValue(CameraControl control, float value, ControlValueOrigin origin)
{
    if (!std::isfinite(value)) return;   // no reader takes a non-finite number
    const QString id = rawValue(control);
    std::map<QString, float> newValues = values.get();
    newValues[id] = value;
    values = std::move(newValues);
    std::map<QString, bool> newAuto = autoValues.get();
    // Leaving automatic mode is recorded locally; the only message sent is the value change.
    newAuto[id] = false;
    autoValues = std::move(newAuto);
    VideoSourceControlChangeJSON change{control, {value, origin}};
    sendCommand(VeskoControlMessage::controlChange, QStringList{text(change.toJson())});
}

void VeskoCameraControls::setAutomatic(const QString& controlId, bool automatic, std::optional<float> value)
{
    std::map<QString, bool> newAuto = autoValues.get();
    newAuto[controlId] = automatic;
    autoValues = std::move(newAuto);
    std::map<QString, float> newValues = values.get();
    if (value)
        newValues[controlId] = *value;
    else
        newValues.erase(controlId);
    values = std::move(newValues);
    // The message carries the id and the flag; a value passed in stays in the local map and is not
    // sent.
    sendCommand(VeskoControlMessage::controlToggle, QStringList{text(VideoSourceControlToggle{controlId, automatic}.toJson())});
}

void VeskoCameraControls::sendSettings(const VeskoSettings& s)
{
    try {
        // patched works on a copy of the raw record, so sending does not alter what is remembered.
        // updateLayout relies on this for its temporary rate.
        sendCommand(VeskoControlMessage::settings, QStringList{text(patched(settingsObject_, s))});
    } catch (const Json::exception&) {
        // A record that cannot be written is not sent.
    }
}

void VeskoCameraControls::changeSettings(const VeskoSettings& changed)
{
    settings = changed;
    // The raw record follows the typed settings, so that later patches start from what was last
    // set here.
    settingsObject_ = patched(settingsObject_, changed);
    sendSettings(changed);
}

void VeskoCameraControls::resendSettings()
{
    if (settings.get()) sendSettings(*settings.get());
}

void VeskoCameraControls::updateLayout(std::optional<SlideLayout> layout, SceneLayout sceneLayout)
{
    // No layout remembered equals no layout given; the scene layout must have been sent.
    if (currentLayout_ == layout && currentSceneLayout_ == sceneLayout) return;
    const std::optional<VeskoSettings> read = settings.get();
    // Returning here does not remember the layouts, so the same pair is tried again on a later
    // call, once face follow is on.
    if (!read || !read->faceFollow || !read->faceFollow->enabled) return;

    // The centre is the default; only the main camera scene with a left or right slide layout
    // shifts it, by 0.15 either way.
    float offset = 0.5f;
    if (sceneLayout == SceneLayout::mainCamera && layout == SlideLayout::left) offset = 0.65f;
    if (sceneLayout == SceneLayout::mainCamera && layout == SlideLayout::right) offset = 0.35f;

    // This copy, with the new offset and the rate as it was, becomes the local settings, which the
    // delayed resend sends.
    VeskoSettings published = *read;
    published.faceFollow->horizontalOffset = offset;
    settings = published;
    settingsObject_ = patched(settingsObject_, published);

    VeskoSettings aimed = *read;
    aimed.faceFollow->enabled = true;
    // The quick rate exists only in the message: with a maxRate of 2 it is 1.3, while the local
    // settings keep their own rate.
    aimed.faceFollow->rate = 0.65f * read->faceFollow->maxRate;
    aimed.faceFollow->horizontalOffset = offset;
    sendSettings(aimed);
    // The settings are read when the timer fires, so a change made in between is what goes out.
    // Passing this as context drops the timer if the object is destroyed first.
    QTimer::singleShot(500, this, [this] { resendSettings(); });

    currentLayout_ = layout;
    currentSceneLayout_ = sceneLayout;
}

} // namespace vantle
