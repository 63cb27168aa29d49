/*
 * Checks reading and writing of the device settings as JSON. Eight boolean flags are required,
 * while the grid mode and the face-follow block may be absent or null; if either is present it
 * must be complete and valid, or reading throws CodingError. Output is compared as text, so member
 * order and number formatting are part of what is tested.
 */
#include "app/model/VeskoSettings.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

// The flags stand in the order toJson writes them, without spaces, so this text serves both as
// input and as expected output.
const char* flagsOnly =
    R"({"gridOnDeviceOnly":false,"batterySavingMode":true,"micEnabled":true,"teleprompterEnabled":false,)"
    R"("ndiOutputEnabled":false,"mirrorFaceCamera":true,"greenScreenEnabled":false,"portraitEffectEnabled":true})";

TEST(VeskoSettingsTest, GridAndFaceFollowAreOptional)
{
    const VeskoSettings read = VeskoSettings::fromJson(parse(flagsOnly));
    EXPECT_FALSE(read.grid);
    EXPECT_FALSE(read.faceFollow);
    EXPECT_TRUE(read.batterySavingMode);
    EXPECT_TRUE(read.portraitEffectEnabled);
    // Unset optional members are left out, not written as null.
    EXPECT_EQ(dumped(read.toJson()), flagsOnly);

    Json withNulls = parse(flagsOnly);
    withNulls["grid"] = nullptr;
    withNulls["faceFollow"] = nullptr;
    // A null member reads the same as a missing one.
    EXPECT_EQ(VeskoSettings::fromJson(withNulls), read);
}

TEST(VeskoSettingsTest, EveryFlagIsRequired)
{
    for (const char* key : {"gridOnDeviceOnly", "batterySavingMode", "micEnabled", "teleprompterEnabled",
                            "ndiOutputEnabled", "mirrorFaceCamera", "greenScreenEnabled", "portraitEffectEnabled"}) {
        SCOPED_TRACE(key);
        // Each key starts from fresh copies, so just one flag is wrong per attempt. The text
        // "true" is not converted to a boolean.
        Json missing = parse(flagsOnly);
        missing.erase(key);
        EXPECT_THROW(VeskoSettings::fromJson(missing), CodingError);
        Json wrong = parse(flagsOnly);
        wrong[key] = "true";
        EXPECT_THROW(VeskoSettings::fromJson(wrong), CodingError);
    }
}

// As the device writes it: widened floats, keys in its own order.
TEST(VeskoSettingsTest, FullSettingsReadAndWriteInOrder)
{
    Json stored = parse(flagsOnly);
    // These are floats widened to double: 0.10000000149011612 is 0.1f. They are read back into
    // floats, and the output below has the short form 0.1 again.
    stored["faceFollow"] = parse(
        R"({"maxRate":1,"minRate":0.10000000149011612,"maxScale":2,"minScale":0.5,"horizontalOffset":-0.25,)"
        R"("rate":0.30000001192092896,"scale":1.2000000476837158,"enabled":true})");
    stored["grid"] = "threeByThreeWithDiagonal";
    const VeskoSettings read = VeskoSettings::fromJson(stored);
    ASSERT_TRUE(read.faceFollow);
    EXPECT_EQ(read.grid, GridMode::threeByThreeWithDiagonal);
    EXPECT_EQ(read.faceFollow->rate, 0.3f);
    EXPECT_EQ(read.faceFollow->horizontalOffset, -0.25f);
    // The optional members precede the flags. Adding 1 to flagsOnly skips its opening brace, so
    // the flags continue the object begun in the literal.
    EXPECT_EQ(dumped(read.toJson()),
              std::string(R"({"grid":"threeByThreeWithDiagonal","faceFollow":{"enabled":true,"scale":1.2,"rate":0.3,)"
                          R"("horizontalOffset":-0.25,"minScale":0.5,"maxScale":2.0,"minRate":0.1,"maxRate":1.0},)")
                  + (flagsOnly + 1));
    EXPECT_EQ(VeskoSettings::fromJson(read.toJson()), read);
}

TEST(VeskoSettingsTest, BrokenOptionalMembersFail)
{
    Json badGrid = parse(flagsOnly);
    badGrid["grid"] = "fourByFour";
    EXPECT_THROW(VeskoSettings::fromJson(badGrid), CodingError);
    Json badFace = parse(flagsOnly);
    // Only the block as a whole is optional: once it is there, two of its eight members are not
    // enough.
    badFace["faceFollow"] = parse(R"({"enabled":true,"scale":1})");
    EXPECT_THROW(VeskoSettings::fromJson(badFace), CodingError);
}

} // namespace
