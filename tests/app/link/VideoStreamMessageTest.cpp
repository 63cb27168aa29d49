/*
 * Pins the message to its exact wire bytes in both directions, and checks that near misses decode
 * to nothing.
 */
#include "app/link/VideoStreamMessage.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(VideoStreamMessage, PreferH264IsThirteenBytesOfJsonString)
{
    // fromHex skips the space; the outer 22 bytes are the JSON quotes around eleven characters.
    const QByteArray expected = QByteArray::fromHex("22707265666572 2D6832363422");
    EXPECT_EQ(encodeVideoStreamMessage(VideoStreamMessage::preferH264), expected);
    EXPECT_EQ(expected.size(), 13);
    EXPECT_EQ(decodeVideoStreamMessage(expected), VideoStreamMessage::preferH264);
}

TEST(VideoStreamMessage, AnythingElseIsNoMessage)
{
    for (const char* body : {"prefer-h264", "\"prefer-hevc\"", "\"Prefer-H264\"", "[\"prefer-h264\"]", "", "\"\""})
        EXPECT_EQ(decodeVideoStreamMessage(body), std::nullopt) << body;
}

} // namespace
} // namespace vantle
