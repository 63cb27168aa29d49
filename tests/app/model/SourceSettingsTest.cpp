/*
 * Checks how source settings are read from stored JSON, changed in memory and written back. The
 * JSON names one kind, "vesko", whose payload sits under "_0" and fills a shared
 * VeskoSourceSettings object with a map of control values, a map of automatic flags and an
 * optional settings record. Reading is tolerant of unknown keys and nulls but throws CodingError
 * for wrong types. Stored values are keyed by plain strings and become typed camera controls when
 * deviceChanges is asked for them.
 */
#include "app/model/SourceSettings.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

// Returns a fixed text when nothing was thrown, so that a missing error shows up as a readable
// mismatch and not as an empty string.
std::string errorOf(const char* text)
{
    try {
        SourceSettings::fromJson(parse(text));
    } catch (const CodingError& e) {
        return e.what();
    }
    return "(no error)";
}

// Missing maps read as empty and are written out even so, while missing settings stay absent and
// get no key.
TEST(SourceSettingsTest, EmptyPayloadReadsAsDefaultsAndWritesBothMaps)
{
    const SourceSettings read = SourceSettings::fromJson(parse(R"({"vesko":{"_0":{}}})"));
    const auto& vesko = read.veskoSettings();
    EXPECT_FALSE(vesko->settings.get());
    EXPECT_TRUE(vesko->controlValues.get().empty());
    EXPECT_TRUE(vesko->autoValues.get().empty());
    EXPECT_EQ(dumped(read.toJson()), R"({"vesko":{"_0":{"controlValues":{},"autoValues":{}}}})");
}

TEST(SourceSettingsTest, ExactlyOneKindMustBeNamed)
{
    EXPECT_EQ(errorOf("{}"), "Invalid number of keys found, expected one.");
    // An unknown kind is not counted as a key, so this fails with the same message as an empty
    // object.
    EXPECT_EQ(errorOf(R"({"other":{"_0":{}}})"), "Invalid number of keys found, expected one.");

    // An unknown member next to the kind is ignored and not written back.
    const SourceSettings read = SourceSettings::fromJson(parse(R"({"future":1,"vesko":{"_0":{}}})"));
    EXPECT_FALSE(read.toJson().contains("future"));
}

// A stored entry as the original wrote it: widened floats, "settings" before the maps,
// and a key that names no control.
TEST(SourceSettingsTest, ReadsStoredEntriesAndKeepsUnknownKeys)
{
    // The text has "settings" first and "controlValues" last, so the order checked on the written
    // form below can't simply be carried over from the input.
    const SourceSettings read = SourceSettings::fromJson(parse(
        R"({"vesko":{"_0":{"settings":{"gridOnDeviceOnly":false,"batterySavingMode":false,"micEnabled":true,)"
        R"("teleprompterEnabled":false,"ndiOutputEnabled":false,"mirrorFaceCamera":false,"greenScreenEnabled":false,)"
        R"("portraitEffectEnabled":false},"autoValues":{"focus":true,"exposure":false},)"
        R"("controlValues":{"zoom":1.2000000476837158,"exposure":400,"future-control":7}}}})"));
    const auto& vesko = read.veskoSettings();
    ASSERT_TRUE(vesko->settings.get());
    EXPECT_TRUE(vesko->settings.get()->micEnabled);
    // 1.2000000476837158 is what the float 1.2f looks like once widened to a double. Narrowing it
    // gives back the same float, so the exact comparison holds.
    EXPECT_EQ(vesko->controlValues.get().at(QStringLiteral("zoom")), 1.2f);
    EXPECT_EQ(vesko->controlValues.get().at(QStringLiteral("future-control")), 7.0f);
    EXPECT_EQ(vesko->autoValues.get().at(QStringLiteral("focus")), true);

    const Json written = read.toJson()["vesko"]["_0"];
    // The value is written as the short 1.2, not with its widened digits, and the keys come out in
    // alphabetical order.
    EXPECT_EQ(dumped(written["controlValues"]), R"({"exposure":400.0,"future-control":7.0,"zoom":1.2})");
    EXPECT_EQ(written.begin().key(), "controlValues");
    EXPECT_TRUE(written.contains("settings"));

    // Applying them to a device skips the unknown key and tags the rest as ours.
    const auto changes = vesko->deviceChanges();
    // Three values are stored and two changes come out; the automatic flags add none here. The
    // stored key "exposure" stands for the iso control, so the key and the control's name can't be
    // used interchangeably.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].control, CameraControl::iso);
    EXPECT_EQ(changes[0].value.value, 400.0f);
    EXPECT_EQ(changes[0].value.origin, ControlValueOrigin::vantle);
    EXPECT_EQ(changes[1].control, CameraControl::zoom);
}

// One bad member anywhere in the payload rejects all of it; good members next to it are not kept.
// A settings record with just one of its flags is refused too, and "_0" itself must be an object,
// so null is not allowed there.
TEST(SourceSettingsTest, MalformedMembersFailTheWholeRead)
{
    const char* cases[] = {
        R"({"vesko":{}})",
        R"({"vesko":{"_0":null}})",
        R"({"vesko":{"_0":[]}})",
        R"({"vesko":"x"})",
        R"({"vesko":{"_0":{"controlValues":{"zoom":"1"}}}})",
        R"({"vesko":{"_0":{"controlValues":[]}}})",
        R"({"vesko":{"_0":{"autoValues":{"zoom":1}}}})",
        R"({"vesko":{"_0":{"settings":{"gridOnDeviceOnly":false}}}})",
        R"([])",
    };
    for (const char* text : cases) {
        // Adds the JSON text to any failure in this round of the loop.
        SCOPED_TRACE(text);
        EXPECT_THROW(SourceSettings::fromJson(parse(text)), CodingError);
    }
    // Null members read as absent.
    const SourceSettings read =
        SourceSettings::fromJson(parse(R"({"vesko":{"_0":{"controlValues":null,"autoValues":null,"settings":null}}})"));
    EXPECT_TRUE(read.veskoSettings()->controlValues.get().empty());
}

// Each control is either automatic or has a stored value, and the two store methods keep both maps
// in step. Storing a value also sets the automatic flag to false; going automatic sets it to true
// and removes the value, so the old 2.0 is not kept for later.
TEST(SourceSettingsTest, AutomaticModeDropsTheValueAndSettingAValueLeavesIt)
{
    auto vesko = std::make_shared<VeskoSourceSettings>();
    // Has to be attached before the first change in order to count it.
    QSignalSpy changes(vesko.get(), &ObservableObject::willChange);
    vesko->storeValue(QStringLiteral("zoom"), 2.0f);
    EXPECT_EQ(vesko->controlValues.get().at(QStringLiteral("zoom")), 2.0f);
    EXPECT_EQ(vesko->autoValues.get().at(QStringLiteral("zoom")), false);

    vesko->storeAutomatic(QStringLiteral("zoom"));
    EXPECT_FALSE(vesko->controlValues.get().contains(QStringLiteral("zoom")));
    EXPECT_EQ(vesko->autoValues.get().at(QStringLiteral("zoom")), true);

    vesko->storeValue(QStringLiteral("zoom"), 3.0f);
    EXPECT_EQ(vesko->controlValues.get().at(QStringLiteral("zoom")), 3.0f);
    EXPECT_EQ(vesko->autoValues.get().at(QStringLiteral("zoom")), false);
    // The number of signals is left open: what matters is that observers hear of the changes.
    EXPECT_GT(changes.count(), 0);
}

// Copying SourceSettings copies the pointer and not the object behind it, so an edit through one
// copy shows in the other. Code that needs settings of its own has to make a new
// VeskoSourceSettings.
TEST(SourceSettingsTest, CopiesShareTheSettingsObject)
{
    const SourceSettings original = SourceSettings::vesko(std::make_shared<VeskoSourceSettings>());
    const SourceSettings copy = original;
    copy.veskoSettings()->storeValue(QStringLiteral("ev"), -1.0f);
    EXPECT_EQ(original.veskoSettings()->controlValues.get().at(QStringLiteral("ev")), -1.0f);
}

} // namespace
