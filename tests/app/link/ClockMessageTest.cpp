/*
 * Checks the JSON form of a clock message, an object whose "time" key holds the four numbers of a
 * MediaTime. One test compares encode() and decode() against a fixed body, the other feeds
 * decode() bodies it must refuse.
 */
#include "app/link/ClockMessage.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(ClockMessage, GoldenBodyAndRoundTrip)
{
    const ClockMessage message{MediaTime{900, 600, MediaTime::Valid, 0}};
    const QByteArray body = R"({"time":{"value":900,"timescale":600,"flags":1,"epoch":0}})";
    EXPECT_EQ(message.encode(), body);
    EXPECT_EQ(ClockMessage::decode(body), message);
    // Key order carries no meaning.
    EXPECT_EQ(ClockMessage::decode(R"({"time":{"epoch":0,"flags":1,"timescale":600,"value":900}})"), message);
}

// Decoding is all or nothing, with no defaults filled in. A number sent as the string "900" and
// negative flags are refused too.
TEST(ClockMessage, EveryKeyOfTheTimeIsRequired)
{
    const char* bodies[] = {
        R"({"time":{"value":900,"timescale":600,"flags":1}})",
        R"({"time":{"value":900,"timescale":600,"epoch":0}})",
        R"({"time":{"value":900,"flags":1,"epoch":0}})",
        R"({"time":{"timescale":600,"flags":1,"epoch":0}})",
        R"({"time":{"value":"900","timescale":600,"flags":1,"epoch":0}})",
        R"({"time":{"value":900,"timescale":600,"flags":-1,"epoch":0}})",
        R"({"when":{"value":900,"timescale":600,"flags":1,"epoch":0}})",
        R"({"time":null})",
        R"(0)",
    };
    for (const char* body : bodies) EXPECT_EQ(ClockMessage::decode(body), std::nullopt) << body;
}

} // namespace
} // namespace vantle
