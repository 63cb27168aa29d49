/*
 * Checks how a control value, a number or a media time paired with its origin, is read from JSON,
 * written back, compared and hashed. Reading goes from literal text through the parse helper into
 * fromJson, which throws CodingError when the value or the origin does not fit. Writing goes from
 * toJson through the dump helper into a text compare. Because equality looks at the value alone,
 * the reading tests check the origin separately. The tests share no state and can run in any
 * order.
 */
#include "app/model/ControlValue.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

// Comparing the written text instead of the Json tree makes key order and number formatting part
// of the expectation.
std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

TEST(ControlValueTest, BareNumberReadsIntoEverySliderType)
{
    const Json stored = parse(R"({"value":0.5,"origin":"preset"})");

    const auto time = ControlValue<MediaTime>::fromJson(stored);
    // A bare number means seconds and brings no timescale, so the reader supplies 16000: 0.5 ×
    // 16000 = 8000.
    EXPECT_EQ(time.value.value, 8000);
    EXPECT_EQ(time.value.timescale, 16000);
    EXPECT_TRUE(time.value.isValid());
    EXPECT_EQ(time.origin, ControlValueOrigin::preset);

    const auto single = ControlValue<float>::fromJson(stored);
    EXPECT_EQ(single.value, 0.5f);
    EXPECT_EQ(single.origin, ControlValueOrigin::preset);

    // A 64-bit value keeps only 32-bit precision when it fits a 32-bit float...
    EXPECT_EQ(ControlValue<double>::fromJson(parse(R"({"value":0.1,"origin":"slider"})")).value, 0.10000000149011612);
    // ...and is read as a full double when it does not.
    EXPECT_EQ(ControlValue<double>::fromJson(parse(R"({"value":1e300,"origin":"slider"})")).value, 1e300);
}

TEST(ControlValueTest, TimeAlsoReadsInItsOwnForm)
{
    const auto read =
        ControlValue<MediaTime>::fromJson(parse(R"({"origin":"device","value":{"value":1,"timescale":125,"flags":1,"epoch":0}})"));
    // The object form keeps its own timescale. 1/125 is not converted to 128/16000, which would be
    // the same instant but would change what is written back below.
    EXPECT_EQ(read.value, (MediaTime{1, 125, MediaTime::Valid, 0}));
    EXPECT_EQ(read.origin, ControlValueOrigin::device);
    // The origin came first in the input and comes last here: reading accepts either order,
    // writing has a fixed one.
    EXPECT_EQ(dumped(read.toJson()), R"({"value":{"value":1,"timescale":125,"flags":1,"epoch":0},"origin":"device"})");
}

TEST(ControlValueTest, WritesValueThenOrigin)
{
    // The float is written in its short form; widening it to double first would give
    // 0.10000000149011612.
    EXPECT_EQ(dumped(ControlValue<float>{0.1f, ControlValueOrigin::vantleCard}.toJson()),
              R"({"value":0.1,"origin":"vantle-card"})");
    EXPECT_EQ(dumped(ControlValue<double>{2.5, ControlValueOrigin::pelloryTV}.toJson()),
              R"({"value":2.5,"origin":"pellory-tv"})");
}

TEST(ControlValueTest, UnreadableValuesFail)
{
    // In turn: no origin, an unknown origin, a null origin, no value, a number given as a string,
    // and a time object that lacks its other fields. "vantle" is unknown although an enumerator
    // has that name, because its wire string is "vantle-settings".
    const char* cases[] = {
        R"({"value":0.5})",
        R"({"value":0.5,"origin":"vantle"})",
        R"({"value":0.5,"origin":null})",
        R"({"origin":"preset"})",
        R"({"value":"0.5","origin":"preset"})",
        R"({"value":{"value":1},"origin":"preset"})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ControlValue<MediaTime>::fromJson(parse(text)), CodingError);
        EXPECT_THROW(ControlValue<float>::fromJson(parse(text)), CodingError);
    }
    // Out of the 32-bit range is no 32-bit float.
    EXPECT_THROW(ControlValue<float>::fromJson(parse(R"({"value":1e300,"origin":"preset"})")), CodingError);
}

TEST(ControlValueTest, EqualityAndHashIgnoreTheOrigin)
{
    const ControlValue<float> fromDevice{1.0f, ControlValueOrigin::device};
    const ControlValue<float> fromPreset{1.0f, ControlValueOrigin::preset};
    EXPECT_EQ(fromDevice, fromPreset);
    // Equal values must hash alike, or unordered containers would miss them; a hash that mixed in
    // the origin would break this.
    EXPECT_EQ(std::hash<ControlValue<float>>{}(fromDevice), std::hash<ControlValue<float>>{}(fromPreset));
    EXPECT_NE(fromDevice, (ControlValue<float>{2.0f, ControlValueOrigin::device}));

    // Zero of either sign, and the same instant at another timescale, are equal values.
    EXPECT_EQ(std::hash<ControlValue<double>>{}({0.0, ControlValueOrigin::device}),
              std::hash<ControlValue<double>>{}({-0.0, ControlValueOrigin::device}));
    // 1/2 and 8000/16000 are the same instant with different fields, so a hash over the raw value
    // and timescale would tell them apart.
    const ControlValue<MediaTime> half{{1, 2, MediaTime::Valid, 0}, ControlValueOrigin::device};
    const ControlValue<MediaTime> halfAgain{{8000, 16000, MediaTime::Valid, 0}, ControlValueOrigin::slider};
    EXPECT_EQ(half, halfAgain);
    EXPECT_EQ(std::hash<ControlValue<MediaTime>>{}(half), std::hash<ControlValue<MediaTime>>{}(halfAgain));
}

TEST(ControlValueOriginTest, WireStringsOfEveryOrigin)
{
    const std::pair<ControlValueOrigin, const char*> cases[] = {
        {ControlValueOrigin::default_, "default"},
        {ControlValueOrigin::device, "device"},
        {ControlValueOrigin::watch, "watch"},
        {ControlValueOrigin::slider, "slider"},
        {ControlValueOrigin::preset, "preset"},
        {ControlValueOrigin::pinch, "pinch"},
        {ControlValueOrigin::pelloryTV, "pellory-tv"},
        {ControlValueOrigin::current, "current"},
        {ControlValueOrigin::draftoraCamera, "draftora-camera"},
        {ControlValueOrigin::tarquelleStudio, "tarquelle-studio"},
        {ControlValueOrigin::vantle, "vantle-settings"},
        {ControlValueOrigin::vantleCard, "vantle-card"},
    };
    // Each pair is checked both ways, so a string changed on only one side shows up.
    for (const auto& [origin, raw] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(rawValue(origin), QLatin1String(raw));
        EXPECT_EQ(controlValueOriginFromRawValue(QLatin1String(raw)), origin);
    }
    // The enumerator's spelling is not a wire string. An unknown string gives an empty optional
    // here, while fromJson turns it into a CodingError.
    EXPECT_FALSE(controlValueOriginFromRawValue(QStringLiteral("pelloryTV")).has_value());
}

} // namespace
