/*
 * Pins the text forms in which camera controls and grid modes are stored, and checks that they
 * read back to the same values. Lookup by raw string answers an unknown name with an empty
 * optional, while reading from JSON throws CodingError. Maps keyed by control are written as one
 * flat array of alternating names and values, and the last tests cover its order, duplicates and
 * malformed input.
 */
#include "app/model/CameraControl.h"
#include "app/model/CameraControlMap.h"
#include "app/model/GridMode.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

TEST(CameraControlTest, WireStringsOfEveryControl)
{
    const std::pair<CameraControl, const char*> cases[] = {
        {CameraControl::zoom, "zoom"},
        {CameraControl::ev, "ev"},
        {CameraControl::focus, "focus"},
        {CameraControl::iso, "exposure"},
        {CameraControl::shutterSpeed, "shutter-speed"},
        {CameraControl::whiteBalance, "white-balance"},
        {CameraControl::torch, "torch"},
        {CameraControl::tint, "tint"},
        {CameraControl::blurRadius, "blur-radius"},
        {CameraControl::gamma, "gamma"},
    };
    // Ties the table to the full list, so a control added without a row here fails the test.
    ASSERT_EQ(std::size(cases), allCameraControls.size());
    for (const auto& [control, raw] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(rawValue(control), QLatin1String(raw));
        EXPECT_EQ(cameraControlFromRawValue(QLatin1String(raw)), control);
        EXPECT_EQ(cameraControlFromJson(toJson(control)), control);
    }
    // "iso" is only the enumerator's name; its stored string is "exposure". The other entries show
    // that case and hyphens count and that an empty string names no control.
    for (const char* unknown : {"iso", "Zoom", "shutterSpeed", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(cameraControlFromRawValue(QLatin1String(unknown)).has_value());
        EXPECT_THROW(cameraControlFromJson(Json(unknown)), CodingError);
    }
}

TEST(CameraControlTest, PresetSummaryShowsSixControlsInOrder)
{
    EXPECT_EQ(presetControls(), (std::vector<CameraControl>{CameraControl::zoom, CameraControl::ev, CameraControl::iso,
                                                            CameraControl::shutterSpeed, CameraControl::whiteBalance,
                                                            CameraControl::torch}));
}

TEST(CameraControlTest, GridModesReadOnlyTheirRawStrings)
{
    for (const char* raw : {"threeByThree", "sixByFour", "threeByThreeWithDiagonal", "square", "ovrentis"}) {
        SCOPED_TRACE(raw);
        const auto mode = gridModeFromRawValue(QLatin1String(raw));
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(rawValue(*mode), QLatin1String(raw));
    }
    EXPECT_FALSE(gridModeFromRawValue(QStringLiteral("ThreeByThree")).has_value());
    EXPECT_THROW(gridModeFromJson(Json(3)), CodingError);
}

TEST(CameraControlMapTest, WritesAFlatArrayAlternatingControlAndValue)
{
    // Filled with iso first, yet zoom must be written first: the output follows the order of the
    // controls, not of insertion.
    const CameraControlMap<float> map{{CameraControl::iso, 400.0f}, {CameraControl::zoom, 1.5f}};
    const Json written = cameraControlMapToJson(map, [](float v) { return json::fromFloat(v); });
    EXPECT_EQ(json::dump(written).toStdString(), R"(["zoom",1.5,"exposure",400.0])");
    EXPECT_EQ(cameraControlMapFromJson<float>(written, [](const Json& v) { return json::toFloat(v); }), map);
}

TEST(CameraControlMapTest, ReadsTheFlatArrayAndRejectsBrokenOnes)
{
    auto read = [](const char* text) {
        return cameraControlMapFromJson<float>(parse(text), [](const Json& v) { return json::toFloat(v); });
    };
    // An integer is accepted as a float value. The repeated "zoom" is no error: 3.0 replaces 2.0,
    // so three pairs leave two entries.
    const auto map = read(R"(["white-balance",5000,"zoom",2.0,"zoom",3.0])");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(CameraControl::whiteBalance), 5000.0f);
    EXPECT_EQ(map.at(CameraControl::zoom), 3.0f);
    EXPECT_TRUE(read("[]").empty());

    // In order: a control without a value, an unknown control, an object instead of an array, a
    // number in a control's place, and a value that is no number.
    for (const char* text : {R"(["zoom",1,"ev"])", R"(["iso",1])", R"({"zoom":1})", R"([1,"zoom"])",
                             R"(["zoom","one"])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(read(text), CodingError);
    }
}

} // namespace
