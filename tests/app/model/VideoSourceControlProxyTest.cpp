/*
 * Covers the JSON messages that describe video sources and their controls, and those that carry a
 * changed value or an on/off state. Members are read by name in whatever order they arrive but
 * written in a fixed one, and the tests compare the dumped text to hold that order. A missing or
 * mistyped member throws CodingError. Changes carry a value together with its origin and are keyed
 * either by a control id or by a known control.
 */
#include "app/model/VideoSourceControlChange.h"
#include "app/model/VideoSourceControlProxy.h"
#include "app/model/VideoSourceControlToggle.h"
#include "app/model/VideoSourceProxy.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

// The numbers are whole on purpose in places: 10 is read as a float and comes back as 10.0 in the
// expected output.
const char* sampleControl =
    R"({"id":"zoom","title":"Zoom","value":1.5,"max":10,"min":1,"auto":false,)"
    R"("scale":{"minorTickValues":[1,2,5],"majorTickValues":[1,10],"isDiscrete":true}})";

TEST(VideoSourceControlProxyTest, WritesMaxBeforeMinAndReadsBack)
{
    const auto control = VideoSourceControlProxy::fromJson(parse(sampleControl));
    EXPECT_EQ(control.id, QStringLiteral("zoom"));
    EXPECT_EQ(control.max, 10.0f);
    EXPECT_EQ(control.min, 1.0f);
    EXPECT_FALSE(control.automatic);
    EXPECT_TRUE(control.scale.isDiscrete);
    EXPECT_EQ(dumped(control.toJson()),
              R"({"id":"zoom","title":"Zoom","value":1.5,"max":10.0,"min":1.0,"auto":false,)"
              R"("scale":{"minorTickValues":[1.0,2.0,5.0],"majorTickValues":[1.0,10.0],"isDiscrete":true}})");
    // Reading the written form must give an equal object, so nothing is lost between the two
    // directions.
    EXPECT_EQ(VideoSourceControlProxy::fromJson(control.toJson()), control);
}

TEST(VideoSourceControlProxyTest, EveryMemberIsRequired)
{
    const Json full = parse(sampleControl);
    for (const char* key : {"id", "title", "value", "max", "min", "auto", "scale"}) {
        SCOPED_TRACE(key);
        Json missing = full;
        missing.erase(key);
        EXPECT_THROW(VideoSourceControlProxy::fromJson(missing), CodingError);
    }
    for (const char* key : {"minorTickValues", "majorTickValues", "isDiscrete"}) {
        SCOPED_TRACE(key);
        Json missing = full;
        // Removes a member one level down, so the nested scale has to be as complete as the
        // control around it.
        missing["scale"].erase(key);
        EXPECT_THROW(VideoSourceControlProxy::fromJson(missing), CodingError);
    }
    Json wrongType = full;
    // Zero is a number, not a boolean, and isn't accepted in place of false.
    wrongType["auto"] = 0;
    EXPECT_THROW(VideoSourceControlProxy::fromJson(wrongType), CodingError);
    wrongType = full;
    // The type check reaches the array's elements too: the array itself is fine, but its text
    // element is not.
    wrongType["scale"]["minorTickValues"] = Json::array({"1"});
    EXPECT_THROW(VideoSourceControlProxy::fromJson(wrongType), CodingError);
}

TEST(VideoSourceControlProxyTest, DiscreteSliderShowsTheFirstEqualEntry)
{
    // The value 2 stands at indexes 1 and 3, and the first match wins. A value that isn't listed,
    // such as 3, and no value at all both give 0, so position 0 doesn't prove that the first entry
    // was matched.
    SliderScaleProxy scale{{1.0f, 2.0f, 5.0f, 2.0f}, {}, true};
    EXPECT_EQ(scale.position(5.0f), 2);
    EXPECT_EQ(scale.position(2.0f), 1);
    EXPECT_EQ(scale.position(3.0f), 0);
    EXPECT_EQ(scale.position(std::nullopt), 0);
}

TEST(VideoSourceProxyTest, ThreeRequiredTextsInOrder)
{
    const VideoSourceProxy proxy{QStringLiteral("front"), QStringLiteral("Front Camera"), QStringLiteral("camera")};
    EXPECT_EQ(dumped(proxy.toJson()), R"({"id":"front","title":"Front Camera","iconName":"camera"})");
    EXPECT_EQ(VideoSourceProxy::fromJson(parse(R"({"iconName":"camera","title":"Front Camera","id":"front"})")), proxy);
    // The icon name is missing here; it has no default.
    EXPECT_THROW(VideoSourceProxy::fromJson(parse(R"({"id":"front","title":"Front Camera"})")), CodingError);
    EXPECT_NE(proxy, (VideoSourceProxy{QStringLiteral("front"), QStringLiteral("Front Camera"), QStringLiteral("x")}));
}

TEST(VideoSourceControlChangeTest, ChangeByIdAndKnownControlForms)
{
    // The time is the fraction 267/16000 of a second. It is written as its parts and not as a
    // decimal, which keeps it exact.
    const VideoSourceControlChange<MediaTime> change{QStringLiteral("shutter-speed"),
                                                     {{267, 16000, MediaTime::Valid, 0}, ControlValueOrigin::slider}};
    EXPECT_EQ(dumped(change.toJson()),
              R"({"id":"shutter-speed","value":{"value":{"value":267,"timescale":16000,"flags":1,"epoch":0},"origin":"slider"}})");
    const auto read =
        VideoSourceControlChange<MediaTime>::fromJson(parse(R"({"id":"shutter-speed","value":{"value":0.5,"origin":"pinch"}})"));
    // A plain number is accepted as seconds and put on the 16000 timescale: 0.5 × 16000 = 8000.
    // The output form above stays the four-part one.
    EXPECT_EQ(read.value.value, (MediaTime{8000, 16000, MediaTime::Valid, 0}));
    EXPECT_EQ(read.value.origin, ControlValueOrigin::pinch);
    EXPECT_THROW(VideoSourceControlChange<float>::fromJson(parse(R"({"value":{"value":1,"origin":"pinch"}})")),
                 CodingError);

    // This form names a known control under "control" instead of giving a free id. The stored
    // names differ from the enumerators: iso is written as "exposure", and the vantle origin as
    // "vantle-settings".
    const VideoSourceControlChange<float>::JSON known{CameraControl::iso, {400.0f, ControlValueOrigin::vantle}};
    EXPECT_EQ(dumped(known.toJson()), R"({"control":"exposure","value":{"value":400.0,"origin":"vantle-settings"}})");
    EXPECT_EQ(VideoSourceControlChangeJSON::fromJson(known.toJson()), known);
    // Only the stored name is understood when reading, so the enumerator's own spelling "iso" is
    // rejected.
    EXPECT_THROW(VideoSourceControlChangeJSON::fromJson(parse(R"({"control":"iso","value":{"value":1,"origin":"device"}})")),
                 CodingError);
}

TEST(VideoSourceControlToggleTest, IdAndFlagAreRequired)
{
    const VideoSourceControlToggle toggle{QStringLiteral("focus"), true};
    EXPECT_EQ(dumped(toggle.toJson()), R"({"id":"focus","value":true})");
    EXPECT_EQ(VideoSourceControlToggle::fromJson(toggle.toJson()), toggle);
    // The number 1 doesn't count as true, so a sender has to write a real boolean.
    EXPECT_THROW(VideoSourceControlToggle::fromJson(parse(R"({"id":"focus","value":1})")), CodingError);
    EXPECT_THROW(VideoSourceControlToggle::fromJson(parse(R"({"value":true})")), CodingError);
}

} // namespace
