// The `hevcParameterSet` body: its one key, Base64 entries, and the bodies it refuses.
#include "app/link/H265ParameterSet.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The byte arrays are given explicit lengths because the first set contains a zero byte, at which
// a plain C string would end.
TEST(H265ParameterSet, TwoSetsAreOneObjectWithOneKeyAndComeBackTheSame)
{
    const H265ParameterSet sets{{QByteArray("\x67\x64\x00\x28", 4), QByteArray("\x68\xee\x3c\x80", 4)}};
    const QByteArray body = sets.encode();
    const Json value = json::parse(body);
    ASSERT_TRUE(value.is_object());
    ASSERT_EQ(value.size(), 1u);
    ASSERT_EQ(value.at("parameters").size(), 2u);
    // Four bytes make one full group of three, 67 64 00 as "Z2QA", and one byte left over, 28 as
    // "KA" with two padding signs.
    EXPECT_EQ(value.at("parameters")[0].get<std::string>(), "Z2QAKA==");   // padded standard Base64
    EXPECT_EQ(H265ParameterSet::decode(body), sets);
    EXPECT_EQ(H265ParameterSet::describe(sets.parameters), QStringLiteral("[4 bytes, 4 bytes]"));
}

TEST(H265ParameterSet, ReadsOnlyParametersAndRefusesWhatIsNoParameterSetBody)
{
    EXPECT_EQ(H265ParameterSet::decode(R"({"other":1,"parameters":["AAAAAWc="]})")->parameters,
              QList<QByteArray>{QByteArray("\x00\x00\x00\x01\x67", 5)});
    struct Case {
        const char* what;
        QByteArray body;
    };
    // The long entry is valid Base64, since 71680 characters divide by four, so only the size
    // limit can refuse it. "**==" has a proper length too and fails on its characters alone.
    const Case refused[] = {
        {"no parameters key", R"({"sets":[]})"},
        {"parameters not an array", R"({"parameters":"AAAA"})"},
        {"an entry that is no string", R"({"parameters":[1]})"},
        {"broken Base64", R"({"parameters":["**=="]})"},
        {"no object", R"(["AAAA"])"},
        {"no JSON", "{\"parameters\":["},
        {"a body over 64 KiB", "{\"parameters\":[\"" + QByteArray(70 * 1024, 'A') + "\"]}"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(H265ParameterSet::decode(c.body, &error).has_value());
        // A refusal must also fill in the error text, not just return nothing.
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace vantle
