// Camera presets as the webcam app sends them: seven keys, maps as alternating arrays.
#include "app/link/CameraPreset.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vantle {
namespace {

// In the two maps a key is followed by its value in one flat array, so "zoom" at index 0 belongs
// to the object at index 1.
const char* const golden =
    R"({"id":"6F1C3B0E-2D4A-4E0B-9C55-1A2B3C4D5E6F","updatedAt":100.5,"cameraName":"Studio iPhone",)"
    R"("cameraId":"cam-1","imageData":"iVBORw==","floatValues":["zoom",{"value":1.5,"origin":"slider"}],)"
    R"("cmTimeValues":["shutter-speed",{"value":{"value":1,"timescale":60,"flags":1,"epoch":0},"origin":"preset"}]})";

// updatedAt counts seconds from the start of 2001 in UTC: 100.5 is one minute and 40.5 seconds,
// hence 00:01:40.500. The image travels as Base64. Encoding must give back the same text byte for
// byte, which also fixes the key order.
TEST(CameraPreset, GoldenBodyRoundTrips)
{
    const auto preset = CameraPreset::decode(golden);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->id, "6F1C3B0E-2D4A-4E0B-9C55-1A2B3C4D5E6F");
    EXPECT_EQ(preset->updatedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC));
    EXPECT_EQ(preset->cameraName, "Studio iPhone");
    EXPECT_EQ(preset->imageData, QByteArray::fromHex("89504E47"));
    ASSERT_EQ(preset->floatValues.size(), 1u);
    EXPECT_EQ(preset->floatValues.at(CameraControl::zoom).value, 1.5f);
    EXPECT_EQ(preset->floatValues.at(CameraControl::zoom).origin, ControlValueOrigin::slider);
    EXPECT_EQ(preset->cmTimeValues.at(CameraControl::shutterSpeed).value.timescale, 60);
    EXPECT_EQ(preset->encode(), QByteArray(golden));
}

TEST(CameraPreset, EmptyMapsDecode)
{
    const auto preset = CameraPreset::decode(
        R"({"id":"a","updatedAt":0,"cameraName":"n","cameraId":"c","imageData":"","floatValues":[],"cmTimeValues":[]})");
    ASSERT_TRUE(preset);
    EXPECT_TRUE(preset->floatValues.empty());
    EXPECT_TRUE(preset->cmTimeValues.empty());
}

// One unreadable argument must not cost the others. Of the seven strings, good and strangeOrigin
// survive, in the order given. The odd one ends in a key without a value, and an unknown control
// name refuses its whole preset, unlike an unknown origin.
TEST(CameraPreset, BrokenPresetsAreSkippedAlone)
{
    const QString good = QString::fromUtf8(golden);
    QString odd = good;
    // replace() leaves the string alone when the text is not found. If golden changes and these
    // patterns do not, the variants stay valid and the count below is no longer 2.
    odd.replace(R"("floatValues":["zoom",{"value":1.5,"origin":"slider"}])",
                R"("floatValues":["zoom",{"value":1.5,"origin":"slider"},"ev"])");
    QString noImage = good;
    noImage.replace(R"("imageData":"iVBORw==",)", "");
    QString unknownControl = good;
    unknownControl.replace(R"(["zoom",)", R"(["iris",)");
    QString badBase64 = good;
    badBase64.replace("iVBORw==", "not base64!");
    QString strangeOrigin = good;
    strangeOrigin.replace(R"("origin":"slider")", R"("origin":"apple-watch-2")");

    const auto presets = CameraPreset::fromArguments({good, odd, noImage, unknownControl, badBase64, "[]", strangeOrigin});
    ASSERT_EQ(presets.size(), 2u);
    // An origin this system does not know costs nothing.
    EXPECT_EQ(presets[1].floatValues.at(CameraControl::zoom).origin, ControlValueOrigin::default_);
}

// Two presets are equal when cameraId and the control values match; id, name, picture, date and
// the origin of a value do not count. The hash must ignore the same fields, or equal presets could
// land in different buckets of an unordered_set.
TEST(CameraPreset, EqualityIsCameraAndValuesOnly)
{
    CameraPreset a = *CameraPreset::decode(golden);
    CameraPreset b = a;
    b.id = "other";
    b.cameraName = "other name";
    b.imageData = "other picture";
    b.updatedAt = b.updatedAt.addDays(3);
    b.floatValues[CameraControl::zoom].origin = ControlValueOrigin::device;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<CameraPreset>{}(a), std::hash<CameraPreset>{}(b));

    CameraPreset c = a;
    c.floatValues[CameraControl::ev] = ControlValue<float>{0.5f, ControlValueOrigin::vantle};
    CameraPreset d = c;
    d.floatValues[CameraControl::ev].value = 0.25f;
    CameraPreset e = a;
    e.cameraId = "cam-2";
    EXPECT_NE(a, c);
    EXPECT_NE(c, d);
    EXPECT_NE(a, e);
    // Five presets go in and four stay, since a and b are equal. c adds a control, d changes its
    // value from 0.5 to 0.25, and e has another camera.
    const std::unordered_set<CameraPreset> set{a, b, c, d, e};
    EXPECT_EQ(set.size(), 4u);
}

// A default-constructed preset already carries a parsable UUID. fromString() returns a null UUID
// for malformed text, so the second check catches that.
TEST(CameraPreset, NewPresetHasAnUpperCaseId)
{
    const CameraPreset preset;
    EXPECT_EQ(preset.id, preset.id.toUpper());
    EXPECT_FALSE(QUuid::fromString(preset.id).isNull());
}

} // namespace
} // namespace vantle
