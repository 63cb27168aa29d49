#include "app/shell/InstanceRequest.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(InstanceRequestTest, RequestsKeepOnlyAbsolutePathsAndVantleURLs)
{
    const InstanceRequest sent{
        {QStringLiteral("/home/me/Talk.vantle"), QStringLiteral("relative/Talk.vantle"), QStringLiteral("/a/../b/Notes.tarquelle"),
         // Resource paths, which Qt counts as absolute, the first cleaned into a relative one.
         QStringLiteral(":a/../b/Notes.tarquelle"), QStringLiteral(":/Talk.vantle")},
        {QStringLiteral("vantle://card/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"), QStringLiteral("https://example.org"),
         QStringLiteral("vantle://camera/Studio%20Cam"), QStringLiteral("vantle://camera/100%"),
         QStringLiteral("vantle://NEXT")}};
    const QByteArray frame = sent.frame();
    ASSERT_GE(frame.size(), InstanceRequest::headerSize);
    EXPECT_EQ(InstanceRequest::bodyLength(frame), quint32(frame.size() - InstanceRequest::headerSize));
    const auto received = InstanceRequest::decode(frame.mid(InstanceRequest::headerSize));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->documentPaths, (QStringList{QStringLiteral("/home/me/Talk.vantle"), QStringLiteral("/b/Notes.tarquelle")}));
    // URLs arrive as they were written: the command word keeps its letter case.
    EXPECT_EQ(received->urlTexts, (QStringList{QStringLiteral("vantle://card/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"),
                                               QStringLiteral("vantle://camera/Studio%20Cam"), QStringLiteral("vantle://NEXT")}));
}

TEST(InstanceRequestTest, MalformedRequestsAreRefused)
{
    const char* bodies[] = {"", "[]", "{\"documents\":\"/x\"}", "{\"urls\":{}}", "{\"documents\":[", "\xff\xfe"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(InstanceRequest::decode(QByteArray(body)));
    }
    // Unknown members and non-text entries are ignored, not fatal.
    const auto request = InstanceRequest::decode("{\"documents\":[1,null,\"/x.vantle\"],\"extra\":true}");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->documentPaths, QStringList{QStringLiteral("/x.vantle")});
}

} // namespace
} // namespace vantle
