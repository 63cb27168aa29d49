// The controls panel offscreen over a real camera-controls model: what the device
// advertised becomes rows, and what the user does reaches the model, the device and the
// store it belongs in.
#include "app/link/VeskoCameraControls.h"
#include "tests/app/link/ControlBody.h"
#include "app/link/views/VeskoControlView.h"
#include "app/link/views/VeskoControlsView.h"
#include "app/model/Card.h"
#include "app/model/VeskoSourceSettings.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/SourceSelection.h"
#include "platform/core/UndoManager.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The body of a control message as the device would send it, handed straight to the camera model
// without a socket.
QByteArray message(const char* command, const QStringList& arguments)
{
    return test::controlBody(QString::fromLatin1(command), arguments);
}

// A continuous control: the range runs from 1 to 5, with major ticks at the ends only.
const char* zoomControl =
    R"({"id":"zoom","title":"Zoom","value":1,"max":5,"min":1,"auto":false,"scale":{"minorTickValues":[],"majorTickValues":[1,5],"isDiscrete":false}})";
// A discrete control: its three minor ticks are the only values its slider can stand on.
const char* torchControl =
    R"({"id":"torch","title":"Torch","value":0,"max":1,"min":0,"auto":false,"scale":{"minorTickValues":[0,0.5,1],"majorTickValues":[],"isDiscrete":true}})";
// Has a range but neither kind of tick, the case in which a row gets no slider.
const char* focusWithoutTicks =
    R"({"id":"focus","title":"Focus","value":0,"max":1,"min":0,"auto":false,"scale":{"minorTickValues":[],"majorTickValues":[],"isDiscrete":false}})";

class VeskoControlsViewTest : public ::testing::Test {
protected:
    // What the camera sent, each body parsed.
    std::vector<Json> sent;
    // The callback appends to the vector above, which is declared first so that it is built before
    // the camera and destroyed after it.
    VeskoCameraControls camera{[this](const QByteArray& body) { sent.push_back(json::parse(body)); }};
    // The settings store is shared by the tests in this process, so the running test's name is
    // added to keep one test's stored values out of another's checks.
    const QString cameraName =
        QStringLiteral("Studio Phone ") + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());

    // Parses twice in effect: the message is already JSON, but its first argument is a string that
    // itself holds JSON. Something must have been sent before, since back() on an empty vector is
    // undefined.
    Json lastArgument() const { return json::parse(sent.back().at("stringArguments").at(0).get<std::string>()); }

    // What is stored for this camera as a source, or null while nothing has been stored; the tests
    // use the null to show that a change went elsewhere.
    std::shared_ptr<VeskoSourceSettings> storedInSource()
    {
        const auto& stored = Settings::shared().configuration(SourceSelection::veskoCamera(cameraName))->settings.get();
        return stored ? stored->veskoSettings() : nullptr;
    }
};

TEST_F(VeskoControlsViewTest, ARowPerAdvertisedControlAndASliderChangeReachesTheCamera)
{
    VeskoControlsView view(camera, cameraName, ControlValueOrigin::vantle);
    // Until the device advertises its controls, the view shows a busy bar in place of rows.
    ASSERT_NE(view.busyBar(), nullptr);
    EXPECT_TRUE(view.rows().empty());

    camera.handleControl(message("availableControls", {QString::fromLatin1(zoomControl), QString::fromLatin1(torchControl),
                                                        QString::fromLatin1(focusWithoutTicks)}));
    ASSERT_EQ(view.rows().size(), 3u);
    EXPECT_EQ(view.busyBar(), nullptr);
    EXPECT_EQ(view.rows()[0]->control().id, QStringLiteral("zoom"));
    EXPECT_EQ(view.rows()[2]->slider(), nullptr);   // nothing to slide over
    EXPECT_TRUE(view.rows()[0]->resetButton()->isHidden());

    QSlider* zoom = view.rows()[0]->slider();
    // The far end of the slider stands for the control's maximum of 5, whatever number the slider
    // itself uses there.
    zoom->setValue(zoom->maximum());
    EXPECT_EQ(camera.values->at(QStringLiteral("zoom")), 5.0f);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().at("command"), "controlChange");
    EXPECT_EQ(lastArgument(), Json::parse(R"({"control":"zoom","value":{"value":5,"origin":"vantle-settings"}})"));
    ASSERT_TRUE(storedInSource());
    EXPECT_EQ(storedInSource()->controlValues->at(QStringLiteral("zoom")), 5.0f);

    QSlider* torch = view.rows()[1]->slider();
    // A discrete slider counts ticks, not values: ticks 0, 0.5 and 1 give positions 0 to 2, so
    // position 1 below means 0.5.
    EXPECT_EQ(torch->maximum(), 2);
    torch->setValue(1);
    EXPECT_EQ(camera.values->at(QStringLiteral("torch")), 0.5f);

    // The rows refresh in place when the device reports values, without sending.
    const std::size_t before = sent.size();
    // The changed value is JSON inside a string inside the argument's JSON, hence the escaped
    // quotes. It reports torch at 1, the third tick, so the slider moves to position 2.
    camera.handleControl(message("currentValues", {QStringLiteral(
        R"({"values":[{"message-key":"torch","control-value-changed":"{\"id\":\"torch\",\"value\":{\"value\":1,\"origin\":\"device\"}}"}],"auto":[]})")}));
    EXPECT_EQ(view.rows()[1]->slider()->value(), 2);
    // A value reported by the device must not be sent back to it as if the user had changed it.
    EXPECT_EQ(sent.size(), before);
    EXPECT_FALSE(view.rows()[0]->resetButton()->isHidden());   // set by hand now
}

TEST_F(VeskoControlsViewTest, ResetAndItsUndo)
{
    UndoManager undo;
    VeskoControlsView view(camera, cameraName, ControlValueOrigin::vantle, nullptr, &undo);
    camera.handleControl(message("availableControls", {QString::fromLatin1(zoomControl)}));
    view.rows()[0]->setValue(3);
    // Clears whatever setting the value registered, so that the undo below can only take back the
    // reset.
    undo.removeAllActions();

    view.rows()[0]->reset();
    EXPECT_TRUE(camera.autoValues->at(QStringLiteral("zoom")));
    // Reset erases the value instead of writing a default, and turns auto on; the stored copy has
    // to match on both counts.
    EXPECT_EQ(camera.values->count(QStringLiteral("zoom")), 0u);
    EXPECT_EQ(lastArgument(), Json::parse(R"({"id":"zoom","value":true})"));
    EXPECT_TRUE(storedInSource()->autoValues->at(QStringLiteral("zoom")));
    EXPECT_EQ(storedInSource()->controlValues->count(QStringLiteral("zoom")), 0u);

    const std::size_t before = sent.size();
    undo.undo();
    // Order matters here: auto goes off first, then the value 3 that the reset erased is sent
    // again.
    ASSERT_EQ(sent.size(), before + 2);   // the toggle back, then the value it had
    EXPECT_EQ(json::parse(sent[before].at("stringArguments").at(0).get<std::string>()),
              Json::parse(R"({"id":"zoom","value":false})"));
    EXPECT_EQ(sent.back().at("command"), "controlChange");
    EXPECT_EQ(camera.values->at(QStringLiteral("zoom")), 3.0f);
}

TEST_F(VeskoControlsViewTest, ACardRowStoresWithTheCardButResetsWithTheSource)
{
    Card card(QString{});
    VeskoControlsView view(camera, cameraName, ControlValueOrigin::vantleCard, &card);
    camera.handleControl(message("availableControls", {QString::fromLatin1(zoomControl)}));

    view.rows()[0]->setValue(2);
    ASSERT_TRUE(card.sharedCameraSettings.get());
    EXPECT_EQ(card.sharedCameraSettings.get()->veskoSettings()->controlValues->at(QStringLiteral("zoom")), 2.0f);
    EXPECT_EQ(lastArgument().at("value").at("origin"), "vantle-card");
    // A value set from a card row stays with the card; the source's own store is still untouched.
    EXPECT_FALSE(storedInSource());

    view.rows()[0]->reset();
    // The reset is what first creates the source's record, although it came from the card's row.
    ASSERT_TRUE(storedInSource());
    EXPECT_TRUE(storedInSource()->autoValues->at(QStringLiteral("zoom")));
}

TEST_F(VeskoControlsViewTest, FaceFollowWritesAreClampedToTheDevicesBoundsEvenWhenInverted)
{
    VeskoControlsView view(camera, cameraName, ControlValueOrigin::vantle);
    // The switch exists only once the device has sent settings that include face follow.
    EXPECT_EQ(view.faceFollowSwitch(), nullptr);
    // The device sent its rate bounds the wrong way round.
    camera.handleControl(message("settings", {QStringLiteral(
        R"({"faceFollow":{"enabled":false,"scale":0.5,"rate":0.2,"horizontalOffset":0.5,"minScale":0.1,"maxScale":1,)"
        R"("minRate":0.8,"maxRate":0.1},"gridOnDeviceOnly":false,"batterySavingMode":false,"micEnabled":true,)"
        R"("teleprompterEnabled":false,"ndiOutputEnabled":false,"mirrorFaceCamera":false,"greenScreenEnabled":false,)"
        R"("portraitEffectEnabled":false})")}));
    ASSERT_NE(view.faceFollowSwitch(), nullptr);

    struct Case {
        bool rate;
        double typed;
        float kept;
    };
    // The rate bounds 0.8 and 0.1 are taken as the range 0.1 to 0.8: 5 becomes 0.8, -1 becomes 0.1
    // and 0.4 stays. The scale bounds are in order, 0.1 to 1, so 9 becomes 1 and 0 becomes 0.1.
    for (const Case c : {Case{true, 5, 0.8f}, Case{true, -1, 0.1f}, Case{true, 0.4, 0.4f}, Case{false, 9, 1.0f},
                         Case{false, 0, 0.1f}}) {
        SCOPED_TRACE(c.typed);
        QDoubleSpinBox* field = c.rate ? view.rateField() : view.scaleField();
        field->setValue(c.typed);
        // Setting the value from code doesn't emit this signal, so the test emits it to stand for
        // the user finishing the edit.
        emit field->editingFinished();
        const FaceFollow& follow = *camera.settings.get()->faceFollow;
        EXPECT_FLOAT_EQ(c.rate ? follow.rate : follow.scale, c.kept);
        // The message must carry the clamped number too, not the one typed.
        EXPECT_FLOAT_EQ(lastArgument().at("faceFollow").at(c.rate ? "rate" : "scale").get<float>(), c.kept);
    }
    view.faceFollowSwitch()->setChecked(true);
    EXPECT_EQ(lastArgument().at("faceFollow").at("enabled"), true);
    EXPECT_FALSE(storedInSource());   // face follow is the camera's only
}

} // namespace
} // namespace vantle
