// Reading the session's default-device values, which any client of the daemon can write.
#include "platform/audio/AudioDefaultMetadata.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(AudioDefaultMetadata, OnlyAJsonObjectsNameNamesADevice)
{
    struct Case {
        const char* value;
        const char* name;
    } cases[] = {
        {R"({ "name": "alsa_output.pci-0000_00_1f.3.analog-stereo" })", "alsa_output.pci-0000_00_1f.3.analog-stereo"},
        {R"({"name":"Desk \"Mic\" \u00e9"})", "Desk \"Mic\" \xc3\xa9"},
        {R"({ "name": 5 })", ""},
        {R"(["name"])", ""},
        {R"({ "other": "x" })", ""},
        {"alsa_input.usb", ""},
        {R"({ "name": "cut)", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioDefaultMetadata::nodeName(QByteArray(c.value)), QString::fromUtf8(c.name)) << c.value;
}

} // namespace
} // namespace vantle
