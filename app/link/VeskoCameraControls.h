// The camera state a webcam-app device reports in its control messages (its controls
// and their values, sub-sources, settings, presets and identifier), and the commands the
// program sends back to change it. A camera connection owns one: it hands every body of
// a `control` message to handleControl() and sends what the `send` hook is given as the
// body of a `control` message of its own.
//
// Main thread only: the connection queues incoming bodies there; the published members
// change only there. A body that does not decode changes nothing, element by element.
#pragma once

#include "app/link/CameraPreset.h"
#include "app/link/VeskoControlMessage.h"
#include "app/model/CameraControl.h"
#include "app/model/ControlValueOrigin.h"
#include "app/model/SlideLayout.h"
#include "app/model/VeskoSettings.h"
#include "app/model/VideoSourceControlProxy.h"
#include "app/model/VideoSourceProxy.h"
#include "app/shell/SceneLayout.h"
#include "platform/core/Json.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vantle {

class VeskoSourceSettings;

class VeskoCameraControls : public ObservableObject {
    Q_OBJECT
public:
    // `send` takes the JSON body of one outgoing control message.
    using Send = std::function<void(const QByteArray& body)>;

    explicit VeskoCameraControls(Send send, QObject* parent = nullptr);

    Published<std::vector<VideoSourceControlProxy>> controls{this};
    Published<std::vector<VideoSourceProxy>> sources{this};
    Published<std::optional<VideoSourceProxy>> selectedSource{this};
    Published<std::map<QString, float>> values{this};
    Published<std::map<QString, bool>> autoValues{this};
    Published<std::optional<VeskoSettings>> settings{this};
    Published<std::vector<CameraPreset>> presets{this};
    Published<std::optional<QString>> remoteDeviceIdentifier{this};

    // One received control body: {"command", "stringArguments", "floatArguments",
    // "intArguments"}, all four keys present.
    void handleControl(const QByteArray& body);

    // Sends `reset`, then one `controlChange` per stored value of a known control (ids
    // that name no control are skipped). Nothing when the stored record is absent. A
    // record goes once: a device that names itself again keeps the values it has.
    void replayStoredValues(const VeskoSourceSettings* stored);

    void selectSource(const QString& subSourceId);
    void selectPreset(const QString& presetId);
    // The user set a control by hand: the local copies change at once (the value, and
    // the control leaves automatic mode), then the change goes to the device.
    void setValue(CameraControl control, float value, ControlValueOrigin origin);
    // The control goes back to (or out of) the device's automatic mode; an absent value
    // removes the local value.
    void setAutomatic(const QString& controlId, bool automatic, std::optional<float> value);
    // Replaces the local settings and sends them. The device's own record is patched, so
    // keys this program does not know survive the round trip.
    void changeSettings(const VeskoSettings& changed);

    // Re-aims the device's face follow for the layout now live; nothing when both
    // layouts equal what was sent last or face follow is off. The device first moves at
    // a quick rate; half a second later the settings go again with their own rate.
    void updateLayout(std::optional<SlideLayout> layout, SceneLayout sceneLayout);
    // Sends the local settings whole, when there are any.
    void resendSettings();

    // The body of one outgoing control message: the command and its string arguments,
    // the float and integer lists null, all four keys written.
    static QByteArray encodeMessage(VeskoControlMessage command, const std::optional<QStringList>& stringArguments);

private:
    void sendCommand(VeskoControlMessage command, const std::optional<QStringList>& stringArguments);
    void sendSettings(const VeskoSettings& s);
    void applyCurrentValues(const QStringList& arguments);
    void applySettings(const QString& argument);

    Send send_;
    Json settingsObject_ = Json::object();   // the device's record as it last sent it
    std::optional<SlideLayout> currentLayout_;
    std::optional<SceneLayout> currentSceneLayout_;
    bool storedValuesReplayed_ = false;
};

} // namespace vantle
