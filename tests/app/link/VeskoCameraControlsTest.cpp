// The camera controls against a webcam-app device over loopback: what the device reports
// lands in the published state, and every change goes out as the device expects it.
#include "app/link/ControlSlider.h"
#include "app/link/VeskoCameraControls.h"
#include "app/model/VeskoSourceSettings.h"
#include "tests/app/link/WebcamPeerLink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::argumentRecords;

// Builds the text of one control as the device reports it. The scale is inserted unquoted, so it
// must be a JSON object itself. Value, min and max are the same for every control, which leaves
// the scale as the only source of different slider ranges.
QString controlText(const char* id, const char* title, const char* scale)
{
    return QStringLiteral(R"({"id":"%1","title":"%2","value":1,"max":10,"min":1,"auto":false,"scale":%3})")
        .arg(QLatin1String(id), QLatin1String(title), QLatin1String(scale));
}

// Builds the text of one preset. Its float values are a flat array in which a control name and its
// value alternate, so a usable array has an even length.
QString presetText(const char* id, const char* floatValues)
{
    return QStringLiteral(R"({"id":"%1","updatedAt":700000000,"cameraName":"Back Wide","cameraId":"wide",)"
                          R"("imageData":"","floatValues":%2,"cmTimeValues":[]})")
        .arg(QLatin1String(id), QLatin1String(floatValues));
}

// Settings with two keys the tests treat as the device's own, one at the top level and one inside
// faceFollow. The stored rate of 0.2 and offset of 0.5 are what the layout test starts from.
const char* faceFollowSettings =
    R"({"grid":"threeByThree","faceFollow":{"enabled":true,"scale":0.5,"rate":0.2,"horizontalOffset":0.5,"minScale":0.1,)"
    R"("maxScale":1,"minRate":0.1,"maxRate":0.8,"peerOnlyFollowKey":7},"gridOnDeviceOnly":false,)"
    R"("batterySavingMode":false,"micEnabled":true,"teleprompterEnabled":false,"ndiOutputEnabled":false,)"
    R"("mirrorFaceCamera":false,"greenScreenEnabled":false,"portraitEffectEnabled":false,"peerOnlyKey":"kept"})";

// Joins a camera end and a fake device over a connection. The camera is declared first because the
// device needs its port, and members are destroyed in reverse, so the device goes before the
// camera does.
class VeskoCameraControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test body runs only after the camera has accepted the device; if that takes over ten
        // seconds, the failed assertion in SetUp keeps the body from running.
        peer = std::make_unique<test::FakeWebcamPeer>(camera.port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return camera.accepted(); }, 10000));
    }

    // Sends from the device and waits until the camera has changed because of it.
    void deliver(const QString& command, const std::optional<QStringList>& arguments)
    {
        // The spy exists before the message is sent, and wait() runs the event loop until the next
        // change. A failed assertion leaves only this helper, so the calling test carries on after
        // it.
        QSignalSpy changed(&camera.controls, &ObservableObject::changed);
        peer->send(command, arguments);
        ASSERT_TRUE(changed.wait(10000)) << command.toStdString();
    }

    // A message the camera must ignore, proven by a later one arriving first.
    void deliverIgnored(const QByteArray& body)
    {
        // Messages on one connection arrive in order. Once the change made by the marker is seen,
        // the body sent before it has been dealt with, which a fixed delay could not prove.
        peer->sendBody(body);
        deliver(QStringLiteral("remoteDeviceIdentifier"), QStringList{QStringLiteral("marker")});
    }

    test::CameraEnd camera;
    std::unique_ptr<test::FakeWebcamPeer> peer;
};

TEST_F(VeskoCameraControlsTest, ControlChangeGoesToTheDeviceWithItsOrigin)
{
    // A control that is not valid JSON is skipped by itself: of three arguments two remain, and
    // torch moves up to index 1.
    deliver(QStringLiteral("availableControls"),
            QStringList{controlText("zoom", "Zoom", R"({"minorTickValues":[],"majorTickValues":[1,10],"isDiscrete":false})"),
                        QStringLiteral("{not json"),
                        controlText("torch", "Torch", R"({"minorTickValues":[0,1],"majorTickValues":[],"isDiscrete":true})")});
    ASSERT_EQ(camera.controls.controls->size(), 2u);   // the broken one is left out
    EXPECT_EQ(camera.controls.controls->at(1).id, QStringLiteral("torch"));

    // The origin decides the text the device gets: vantle goes out as "vantle-settings",
    // vantleCard as "vantle-card".
    camera.controls.setValue(CameraControl::zoom, 1.5f, ControlValueOrigin::vantle);
    camera.controls.setValue(CameraControl::ev, -0.5f, ControlValueOrigin::vantleCard);
    ASSERT_TRUE(peer->waitForMessages(2));

    const Json& first = peer->received[0];
    EXPECT_EQ(first.at("command"), "controlChange");
    // Argument lists that are not used are sent as null, not left out; at() would throw if the key
    // were missing.
    EXPECT_TRUE(first.at("floatArguments").is_null());
    EXPECT_TRUE(first.at("intArguments").is_null());
    EXPECT_EQ(argumentRecords(first).at(0), Json::parse(R"({"control":"zoom","value":{"value":1.5,"origin":"vantle-settings"}})"));
    EXPECT_EQ(argumentRecords(peer->received[1]).at(0),
              Json::parse(R"({"control":"ev","value":{"value":-0.5,"origin":"vantle-card"}})"));
    // The device has sent nothing back, so this value comes from setValue itself, which also marks
    // the control as not automatic.
    EXPECT_EQ(camera.controls.values->at(QStringLiteral("zoom")), 1.5f);
    EXPECT_FALSE(camera.controls.autoValues->at(QStringLiteral("zoom")));
}

TEST_F(VeskoCameraControlsTest, ResetHandsTheControlBackAndUndoTakesItAgain)
{
    camera.controls.setValue(CameraControl::iso, 400, ControlValueOrigin::vantle);
    camera.controls.setAutomatic(QStringLiteral("exposure"), true, std::nullopt);
    EXPECT_TRUE(camera.controls.autoValues->at(QStringLiteral("exposure")));
    // Turning a control automatic removes its value from the published ones. count() is used
    // because at() would throw for a key that is gone.
    EXPECT_EQ(camera.controls.values->count(QStringLiteral("exposure")), 0u);
    camera.controls.setAutomatic(QStringLiteral("exposure"), false, 400.0f);
    ASSERT_TRUE(peer->waitForMessages(3));
    EXPECT_EQ(peer->received[1].at("command"), "controlToggle");
    EXPECT_EQ(argumentRecords(peer->received[1]).at(0), Json::parse(R"({"id":"exposure","value":true})"));
    // Taking the control back sends only the switch to false. The 400 passed along is not in this
    // record; it is put back into the published values, as checked below.
    EXPECT_EQ(argumentRecords(peer->received[2]).at(0), Json::parse(R"({"id":"exposure","value":false})"));
    EXPECT_EQ(camera.controls.values->at(QStringLiteral("exposure")), 400.0f);
}

TEST_F(VeskoCameraControlsTest, CurrentValuesCarryJsonInsideTheirTexts)
{
    // Each change is a text that holds JSON of its own, hence the escaped quotes. An entry is
    // filed under its message-key, not the inner id: the first one says "ignored" inside and still
    // sets zoom. A bad entry is passed over without losing the rest of the list.
    const QString values = QStringLiteral(
        R"({"values":[{"message-key":"zoom","control-value-changed":"{\"id\":\"ignored\",\"value\":{\"value\":2.5,\"origin\":\"device\"}}"},)"
        R"({"control-value-changed":"{\"id\":\"ev\",\"value\":{\"value\":1,\"origin\":\"device\"}}"},)"
        R"({"message-key":"focus","control-value-changed":"not json"},)"
        R"({"message-key":"gamma","control-value-changed":"{\"id\":\"gamma\",\"value\":{\"value\":0.8,\"origin\":\"another-app-origin\"}}"}],)"
        R"("auto":[{"message-key":"exposure","control-value-toggled":"{\"id\":\"exposure\",\"value\":true}"}]})");
    deliver(QStringLiteral("currentValues"), QStringList{values});

    EXPECT_EQ(camera.controls.values->at(QStringLiteral("zoom")), 2.5f);
    EXPECT_EQ(camera.controls.values->count(QStringLiteral("ev")), 0u);      // no message key
    EXPECT_EQ(camera.controls.values->count(QStringLiteral("focus")), 0u);   // undecodable change
    EXPECT_TRUE(camera.controls.autoValues->at(QStringLiteral("exposure")));
    // An origin this program does not know comes from the device: the value still counts.
    EXPECT_EQ(camera.controls.values->count(QStringLiteral("gamma")), 1u)
        << "a device-side origin must not reject the value";
}

TEST_F(VeskoCameraControlsTest, ControlsWithBrokenRangesGiveValidSliders)
{
    struct Case {
        const char* id;
        const char* scale;
        ControlSlider::Kind kind;
        float lower;
        float upper;
    };
    // A continuous slider runs from the lowest to the highest major tick, whatever their order: 8,
    // 0, -8 gives -8 to 8. A discrete one uses the minor ticks and counts positions, so three
    // ticks give 0 to 2 and one tick gives 0 to 0. Torch has only major ticks although it is
    // discrete, and so gets no slider.
    const Case cases[] = {
        {"zoom", R"({"minorTickValues":[],"majorTickValues":[1,5,10],"isDiscrete":false})", ControlSlider::Kind::continuous, 1, 10},
        {"ev", R"({"minorTickValues":[],"majorTickValues":[8,0,-8],"isDiscrete":false})", ControlSlider::Kind::continuous, -8, 8},
        {"focus", R"({"minorTickValues":[],"majorTickValues":[],"isDiscrete":false})", ControlSlider::Kind::none, 0, 0},
        {"torch", R"({"minorTickValues":[],"majorTickValues":[0,1],"isDiscrete":true})", ControlSlider::Kind::none, 0, 0},
        {"tint", R"({"minorTickValues":[3],"majorTickValues":[],"isDiscrete":true})", ControlSlider::Kind::discrete, 0, 0},
        {"gamma", R"({"minorTickValues":[0.5,1,2],"majorTickValues":[],"isDiscrete":true})", ControlSlider::Kind::discrete, 0, 2},
    };
    QStringList arguments;
    for (const Case& c : cases) arguments.append(controlText(c.id, c.id, c.scale));
    deliver(QStringLiteral("availableControls"), arguments);
    // The loop pairs controls with rows by index, so a dropped control must end the test here.
    ASSERT_EQ(camera.controls.controls->size(), std::size(cases));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].id);
        const ControlSlider slider = ControlSlider::forControl(camera.controls.controls->at(i));
        EXPECT_EQ(slider.kind, cases[i].kind);
        EXPECT_LE(slider.lower, slider.upper);
        EXPECT_EQ(slider.lower, cases[i].lower);
        EXPECT_EQ(slider.upper, cases[i].upper);
        // Only a continuous slider clamps within its own bounds; a discrete one turns a position
        // into a tick, so its value cannot be compared with lower and upper.
        if (slider.kind == ControlSlider::Kind::continuous) {
            EXPECT_EQ(slider.valueAt(slider.upper + 100), slider.upper);
            EXPECT_EQ(slider.valueAt(slider.lower - 100), slider.lower);
        }
    }
    // A discrete slider shows a value that is no tick at the first position, and maps
    // positions past its end onto the last tick.
    const ControlSlider gamma = ControlSlider::forControl(camera.controls.controls->at(5));
    // The ticks are 0.5, 1 and 2. 1.5 is none of them and shows at position 0, 2 is at position 2,
    // and position 7 gives the last tick, 2.
    EXPECT_EQ(gamma.positionOf(1.5f), 0);
    EXPECT_EQ(gamma.positionOf(2.0f), 2);
    EXPECT_EQ(gamma.valueAt(7), 2.0f);
}

// Bounds given the wrong way round are swapped: 0.8 and 0.1 clamp 0.05 to 0.1 and 0.9 to 0.8. A
// NaN bound still leaves a usable range, and a NaN value becomes the lower bound. As NaN equals
// nothing, not even itself, the comparisons also show that none comes out.
TEST(BoundedRangeTest, InvertedAndNonFiniteBoundsStillClamp)
{
    EXPECT_EQ(BoundedRange::between(0.8f, 0.1f).clamp(0.05f), 0.1f);
    EXPECT_EQ(BoundedRange::between(0.8f, 0.1f).clamp(0.9f), 0.8f);
    EXPECT_EQ(BoundedRange::between(NAN, 1).clamp(5), 1.0f);
    EXPECT_EQ(BoundedRange::between(0, 1).clamp(NAN), 0.0f);
}

TEST_F(VeskoCameraControlsTest, PresetsTheDeviceSavedAreListedAndRecalled)
{
    // A preset is taken whole or not at all: B2 ends in a name without a value and C3 names an
    // unknown control, so both are dropped, while D4 with no values is valid.
    deliver(QStringLiteral("availablePresets"),
            QStringList{presetText("A1", R"(["zoom",{"value":2,"origin":"preset"},"ev",{"value":-1,"origin":"preset"}])"),
                        presetText("B2", R"(["zoom",{"value":2,"origin":"preset"},"ev"])"),   // odd length
                        presetText("C3", R"(["warp",{"value":1,"origin":"preset"}])"),        // no such control
                        presetText("D4", "[]")});
    ASSERT_EQ(camera.controls.presets->size(), 2u);
    EXPECT_EQ(camera.controls.presets->at(0).id, QStringLiteral("A1"));
    EXPECT_EQ(camera.controls.presets->at(0).floatValues.at(CameraControl::ev).value, -1.0f);
    EXPECT_EQ(camera.controls.presets->at(1).id, QStringLiteral("D4"));

    // Recalling a preset sends just its id, not the values it holds.
    camera.controls.selectPreset(camera.controls.presets->at(0).id);
    ASSERT_TRUE(peer->waitForMessages(1));
    EXPECT_EQ(peer->received[0].at("command"), "selectPreset");
    EXPECT_EQ(peer->received[0].at("stringArguments"), Json::parse(R"(["A1"])"));

    // A list without arguments leaves the presets; an empty one clears them.
    deliverIgnored(test::controlBody(QStringLiteral("availablePresets"), std::nullopt));
    EXPECT_EQ(camera.controls.presets->size(), 2u);
    deliver(QStringLiteral("availablePresets"), QStringList{});
    EXPECT_TRUE(camera.controls.presets->empty());
}

TEST_F(VeskoCameraControlsTest, StoredValuesReplayOnConnectSkippingUnknownControls)
{
    // The changes are expected with white-balance ahead of zoom, which is not the order written
    // here. The unknown warp-drive is skipped without stopping the values after it.
    VeskoSourceSettings stored(std::nullopt, {{QStringLiteral("zoom"), 2.0f}, {QStringLiteral("warp-drive"), 9.0f},
                                              {QStringLiteral("white-balance"), 5600.0f}});
    camera.controls.replayStoredValues(&stored);
    camera.controls.replayStoredValues(nullptr);   // a camera without stored settings sends nothing
    // Closes the sequence with a message of a known kind. One reset, two changes and this one make
    // four, so the exact count below shows that neither warp-drive nor the null settings sent
    // anything.
    camera.controls.selectSource(QStringLiteral("marker"));
    ASSERT_TRUE(peer->waitForMessages(4));
    ASSERT_EQ(peer->received.size(), 4u);

    // The reset comes ahead of all stored values and carries no arguments.
    EXPECT_EQ(peer->received[0].at("command"), "reset");
    EXPECT_TRUE(peer->received[0].at("stringArguments").is_null());
    std::vector<Json> changes;
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(peer->received[i].at("command"), "controlChange");
        changes.push_back(argumentRecords(peer->received[i]).at(0));
    }
    EXPECT_EQ(changes[0], Json::parse(R"({"control":"white-balance","value":{"value":5600,"origin":"vantle-settings"}})"));
    EXPECT_EQ(changes[1], Json::parse(R"({"control":"zoom","value":{"value":2,"origin":"vantle-settings"}})"));
    EXPECT_EQ(peer->received[3].at("command"), "selectedSource");
}

TEST_F(VeskoCameraControlsTest, SettingsKeepTheDevicesOwnKeys)
{
    deliver(QStringLiteral("settings"), QStringList{QString::fromUtf8(faceFollowSettings)});
    ASSERT_TRUE(camera.controls.settings.get());
    // The edit is made on a copy of what the device reported. Settings built from scratch would
    // lack the device's extra keys, which are expected back at both levels below.
    VeskoSettings changed = *camera.controls.settings.get();
    changed.faceFollow->enabled = false;
    changed.micEnabled = false;
    camera.controls.changeSettings(changed);
    ASSERT_TRUE(peer->waitForMessages(1));

    const Json sent = argumentRecords(peer->received[0]).at(0);
    EXPECT_EQ(sent.at("peerOnlyKey"), "kept");
    EXPECT_EQ(sent.at("faceFollow").at("peerOnlyFollowKey"), 7);
    EXPECT_EQ(sent.at("faceFollow").at("enabled"), false);
    EXPECT_EQ(sent.at("micEnabled"), false);
    EXPECT_EQ(sent.at("grid"), "threeByThree");
}

TEST_F(VeskoCameraControlsTest, FaceFollowIsReAimedOnceForEachNewLayout)
{
    deliver(QStringLiteral("settings"), QStringList{QString::fromUtf8(faceFollowSettings)});
    // This layout moves the offset from 0.5 to 0.65. The first message carries a rate of about
    // 0.52 to get there, the second the same offset with the stored rate of 0.2, so the faster
    // rate does not stay on the device.
    camera.controls.updateLayout(SlideLayout::left, SceneLayout::mainCamera);
    ASSERT_TRUE(peer->waitForMessages(2));   // the quick move, then the stored rate again
    const Json quick = argumentRecords(peer->received[0]).at(0);
    EXPECT_FLOAT_EQ(quick.at("faceFollow").at("horizontalOffset").get<float>(), 0.65f);
    EXPECT_FLOAT_EQ(quick.at("faceFollow").at("rate").get<float>(), 0.65f * 0.8f);
    const Json settled = argumentRecords(peer->received[1]).at(0);
    EXPECT_FLOAT_EQ(settled.at("faceFollow").at("horizontalOffset").get<float>(), 0.65f);
    EXPECT_FLOAT_EQ(settled.at("faceFollow").at("rate").get<float>(), 0.2f);

    // Had this repeated call sent anything, the message at index 2 would carry the offset 0.65 and
    // not the 0.5 of the next layout.
    camera.controls.updateLayout(SlideLayout::left, SceneLayout::mainCamera);   // unchanged: nothing
    camera.controls.updateLayout(SlideLayout::right, SceneLayout::contentWithPictureInPicture);
    ASSERT_TRUE(peer->waitForMessages(4));
    EXPECT_FLOAT_EQ(argumentRecords(peer->received[2]).at(0).at("faceFollow").at("horizontalOffset").get<float>(), 0.5f);
}

TEST_F(VeskoCameraControlsTest, MalformedBodiesChangeNothing)
{
    // One source is in place first, because several bodies below carry an empty source list: if
    // one were accepted, the count would fall from 1 to 0.
    deliver(QStringLiteral("availableSources"),
            QStringList{QStringLiteral(R"({"id":"wide","title":"Wide","iconName":"camera"})")});
    // The last two bodies have a valid outer form and fail only inside their argument text:
    // settings with nothing but a grid, and a message-key that is a number.
    const QByteArray bodies[] = {
        "",
        "[]",
        R"({"command":"availableSources","stringArguments":[],"floatArguments":null})",   // a key missing
        R"({"command":"noSuchCommand","stringArguments":[],"floatArguments":null,"intArguments":null})",
        R"({"command":"availableSources","stringArguments":"x","floatArguments":null,"intArguments":null})",
        R"({"command":"availableSources","stringArguments":[],"floatArguments":["x"],"intArguments":null})",
        R"({"command":"settings","stringArguments":["{\"grid\":\"threeByThree\"}"],"floatArguments":null,"intArguments":null})",
        R"({"command":"currentValues","stringArguments":["{\"values\":[{\"message-key\":3}],\"auto\":[]}"],"floatArguments":null,"intArguments":null})",
    };
    // Each body is followed by its own marker, which also shows that the connection still works
    // after it.
    for (const QByteArray& body : bodies) deliverIgnored(body);
    EXPECT_EQ(camera.controls.sources->size(), 1u);
    // Settings stay null until the device has sent a complete set, so code that reads them has to
    // check first.
    EXPECT_FALSE(camera.controls.settings.get());
    EXPECT_TRUE(camera.controls.values->empty());
}

} // namespace
} // namespace vantle
