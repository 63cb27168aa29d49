// The one-key object form of the drawing-app and Stream Deck commands.
#include "app/link/CrossDeviceCommandType.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Pins the JSON form of the commands in both directions. The first test walks the whole command
// list, writes each value and reads it back; the second feeds the reader hand-written JSON and
// checks which objects it takes and which it refuses with a CodingError.
TEST(CrossDeviceCommandType, EveryCaseIsAnObjectWithItsNameHoldingAnEmptyObject)
{
    const char* names[] = {"loadVideo",    "zoomTransform", "requestSourcesList",      "sourcesList",
                           "selectSource", "selectedVideo", "teleprompterText",        "liveTitlesLanguagesList",
                           "draftoraToolImagesList",        "runningApplicationsList", "start",
                           "next",         "back",          "stop",                    "clear",
                           "aside",        "nextAction",    "soundEffect"};
    // Names and commands are paired by position, so the sizes must agree before the loop indexes
    // both. A command added or moved in the list needs the same change here.
    ASSERT_EQ(std::size(names), allCrossDeviceCommandTypes.size());
    for (size_t i = 0; i < std::size(names); ++i) {
        const CrossDeviceCommandType command = allCrossDeviceCommandTypes[i];
        EXPECT_EQ(rawValue(command), names[i]);
        EXPECT_EQ(json::dump(toJson(command)), QByteArray("{\"") + names[i] + "\":{}}");
        EXPECT_EQ(crossDeviceCommandTypeFromJson(toJson(command)), command);
    }
}

TEST(CrossDeviceCommandType, ExactlyOneKnownKeyDecides)
{
    // Keys that name no command are not counted; the value's own keys are ignored.
    EXPECT_EQ(crossDeviceCommandTypeFromJson(json::parse(std::string(R"({"future":{},"back":{"x":1}})"))),
              CrossDeviceCommandType::back);

    // Each of these gives a count other than one: two known keys, no key, an unknown key, and
    // "Next", which is as unknown as "future" because case matters.
    const char* refused[] = {R"({"next":{},"back":{}})", R"({})", R"({"future":{}})", R"({"Next":{}})"};
    for (const char* text : refused) {
        try {
            crossDeviceCommandTypeFromJson(json::parse(std::string(text)));
            ADD_FAILURE() << text << " was read";
        } catch (const CodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << text;
        }
    }
    // Wrong shapes fail too, with their own reason.
    for (const char* text : {R"({"next":1})", R"("next")", R"([{"next":{}}])"})
        EXPECT_THROW(crossDeviceCommandTypeFromJson(json::parse(std::string(text))), CodingError) << text;
}

} // namespace
} // namespace vantle
