/*
 * Pins the JSON body of a running application byte for byte, reads it back, and checks which
 * departures from it the decoder tolerates.
 */
#include "app/link/RunningApplication.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(RunningApplication, GoldenBodyAndRoundTrip)
{
    const RunningApplication application{"Firefox", "org.mozilla.firefox", true, false};
    // Compared as bytes, so the order of the keys and the absence of spaces count as well.
    const QByteArray body = R"({"name":"Firefox","bundleId":"org.mozilla.firefox","sharingAudio":true,"sharingWindow":false})";
    EXPECT_EQ(application.encode(), body);
    EXPECT_EQ(RunningApplication::decode(body), application);
}

TEST(RunningApplication, ExtraKeysAreIgnoredMissingOnesRefused)
{
    EXPECT_TRUE(RunningApplication::decode(
        R"({"name":"A","bundleId":"b","sharingAudio":false,"sharingWindow":true,"pid":12})"));
    // Types are strict: 0 does not pass for false, nor null for an empty name.
    for (const char* body : {R"({"name":"A","bundleId":"b","sharingAudio":false})",
                             R"({"name":"A","bundleId":"b","sharingAudio":0,"sharingWindow":true})",
                             R"({"name":null,"bundleId":"b","sharingAudio":false,"sharingWindow":true})"})
        EXPECT_EQ(RunningApplication::decode(body), std::nullopt) << body;
}

} // namespace
} // namespace vantle
