/*
 * Pins down how the json helpers, MediaTime and AffineTransform turn values into text and back,
 * and which input they refuse with CodingError. Most tests parse or build a Json, convert it to a
 * typed value, and compare the value or the dumped text exactly, so number form and key order
 * count too. The later tests concern scale: long lists must read the same as with Json::parse,
 * nesting has one limit however the text is read, and a very deep tree must be freed without
 * recursion.
 */
#include "platform/core/AffineTransform.h"
#include "platform/core/Json.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/JsonParallel.h"
#include "platform/core/MediaTime.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantle;

TEST(Json, FloatsAreWrittenShortestAndReadFromWidenedText)
{
    struct Case {
        const char* stored;
        float value;
        const char* written;
    } cases[] = {
        {"0.10000000149011612", 0.1f, "0.1"},
        {"0.1", 0.1f, "0.1"},
        {"0.75", 0.75f, "0.75"},
        {"2", 2.0f, "2.0"},
        {"-0.30000001192092896", -0.3f, "-0.3"},
    };
    for (const auto& c : cases) {
        // The first row holds 0.1f widened to a double. Narrowing gives back 0.1f, and writing it
        // must yield "0.1" rather than the long digits. The integer text "2" comes back as "2.0",
        // so a float stays recognisable as one.
        const float read = json::toFloat(json::parse(std::string(c.stored)));
        EXPECT_EQ(read, c.value) << c.stored;
        EXPECT_EQ(json::dump(json::fromFloat(read)).toStdString(), c.written) << c.stored;
    }
}

TEST(Json, IntegersAcceptIntegralDoublesOnly)
{
    EXPECT_EQ(json::toInt(Json(48)), 48);
    // 48.0 has no fraction and converts; 1.5 would lose its half, and a string is not converted
    // even when it holds digits.
    EXPECT_EQ(json::toInt(json::parse(std::string("48.0"))), 48);
    EXPECT_THROW(json::toInt(Json(1.5)), CodingError);
    EXPECT_THROW(json::toInt(Json("3")), CodingError);
}

TEST(Json, UuidsAreWrittenUpperCaseAndReadInEitherCase)
{
    const Json lower = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    const QUuid id = json::toUuid(lower);
    EXPECT_EQ(json::fromUuid(id), Json("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(json::toUuid(json::fromUuid(id)), id);
    // The third text has braces, a form QUuid itself can read, and the last is one digit short;
    // both must be refused.
    for (const char* bad : {"", "not-a-uuid", "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", "3F2504E0-4F89-11D3-9A0C-0305E82C330"})
        EXPECT_THROW(json::toUuid(Json(bad)), CodingError) << bad;
}

TEST(Json, EscapedSlashesAndNonAsciiReadBack)
{
    const Json j = json::parse(std::string(R"({"url":"https:\/\/example.com\/a b","t":"Caf\u00e9 ⌘"})"));
    EXPECT_EQ(json::toQString(j["url"]), QStringLiteral("https://example.com/a b"));
    // Escapes are not kept: the slash and the accented letter are written as plain characters.
    EXPECT_EQ(json::dump(j).toStdString(), R"({"url":"https://example.com/a b","t":"Café ⌘"})");
}

TEST(Json, DatesCountSecondsFrom2001)
{
    // 86400 seconds are one day, so 86400.5 falls half a second into 2 January. The half second
    // has to survive in both directions.
    const QDateTime d = json::toDate(Json(86400.5));
    EXPECT_EQ(d.toUTC().toString(Qt::ISODateWithMs), QStringLiteral("2001-01-02T00:00:00.500Z"));
    EXPECT_DOUBLE_EQ(json::toDouble(json::fromDate(d)), 86400.5);
}

TEST(Json, EnumPayloadRoundTrips)
{
    // The case name becomes the single key and the payload sits under "_0", which enumValue takes
    // off again. With two keys the case would be ambiguous, so that throws.
    const Json j = json::enumPayload("vesko", Json::object({{"zoom", 2}}));
    EXPECT_EQ(json::dump(j).toStdString(), R"({"vesko":{"_0":{"zoom":2}}})");
    EXPECT_EQ(json::enumCase(j), "vesko");
    EXPECT_EQ(json::enumValue(j)["zoom"], 2);
    EXPECT_THROW(json::enumValue(Json::object({{"a", 1}, {"b", 2}})), CodingError);
}

TEST(Json, MalformedTextIsACodingError)
{
    EXPECT_THROW(json::parse(QByteArray("{\"a\":")), CodingError);
    EXPECT_THROW(json::toData(Json("@@@")), CodingError);
    EXPECT_THROW(json::require(Json::object(), "cards"), CodingError);
}

TEST(MediaTime, CodesAllFourMembersAndComparesInstants)
{
    const Json stored = json::parse(std::string(R"({"epoch":0,"flags":1,"timescale":600,"value":1200})"));
    const MediaTime t = MediaTime::fromJson(stored);
    EXPECT_DOUBLE_EQ(t.seconds(), 2.0);
    // 1200/600 and 2/1 are both two seconds, so equality goes by the instant and not by the stored
    // members.
    EXPECT_EQ(t, (MediaTime{2, 1, MediaTime::Valid, 0}));
    // Members are written in a fixed order, whatever order they were read in.
    EXPECT_EQ(json::dump(t.toJson()).toStdString(), R"({"value":1200,"timescale":600,"flags":1,"epoch":0})");
    EXPECT_THROW(MediaTime::fromJson(json::parse(std::string(R"({"value":1,"timescale":600})"))), CodingError);
    // NaN yields a time marked invalid instead of an exception.
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan(""), 600).isValid());
}

TEST(AffineTransform, StoredAsSixNumbers)
{
    const AffineTransform t = AffineTransform::fromJson(json::parse(std::string("[2,0,0,2,10.5,-4]")));
    EXPECT_EQ(t, (AffineTransform{2, 0, 0, 2, 10.5, -4}));
    EXPECT_EQ(json::dump(t.toJson()).toStdString(), "[2.0,0.0,0.0,2.0,10.5,-4.0]");
    EXPECT_THROW(AffineTransform::fromJson(Json::array({1, 2, 3})), CodingError);
    double x, y;
    // A transform joined with its inverse is the identity, so the point (3, 7) must come back
    // unchanged.
    t.concatenating(t.inverted()).apply(3, 7, x, y);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 7);
}

TEST(Json, FloatsOutOfRangeAreRejectedAndNonFiniteAreNotWritten)
{
    // 1e300 is a finite double but far above the largest float, about 3.4e38.
    EXPECT_THROW(json::toFloat(Json(1e300)), CodingError);
    // JSON has no text for NaN or infinity, so zero is written in their place.
    EXPECT_EQ(json::dump(json::fromFloat(std::numeric_limits<float>::quiet_NaN())).toStdString(), "0.0");
    EXPECT_EQ(json::dump(json::fromFloat(std::numeric_limits<float>::infinity())).toStdString(), "0.0");
}

TEST(Json, ParserKeepsNumberKindsAndRefusesHostileNesting)
{
    const Json j = json::parse(std::string(R"({"i":2,"f":2.0,"big":123456789012345678901234567890,"neg":-5,"u":18446744073709551615})"));
    EXPECT_TRUE(j["i"].is_number_integer());
    EXPECT_TRUE(j["f"].is_number_float());
    // Too large for 64 bits, this integer becomes a floating-point number, while
    // 18446744073709551615, the largest unsigned 64-bit value, stays exact.
    EXPECT_TRUE(j["big"].is_number_float());
    EXPECT_EQ(j["neg"].get<int>(), -5);
    EXPECT_EQ(j["u"].get<uint64_t>(), 18446744073709551615ull);
    // Key order as written, a repeated key keeps the last value.
    EXPECT_EQ(json::dump(json::parse(std::string(R"({"b":1,"a":2,"b":3})"))).toStdString(), R"({"b":3,"a":2})");
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(json::parse(deep), CodingError);
    // The byte 0xff cannot occur in UTF-8.
    EXPECT_THROW(json::parse(std::string("{\"a\":\"\xff\"}")), CodingError);
}

TEST(Json, LongListsReadAsTheGeneralParserReadsThem)
{
    // Long lists are read in parts side by side: the parts must join in order, also for
    // lists inside such lists and around the size where the sharing out starts.
    for (const int count : {127, 128, 129, 1000}) {
        std::string text = "{\"cards\":[";
        for (int i = 0; i < count; ++i) {
            if (i) text += ',';
            // The escaped quote and the repeated key must be handled alike by both parsers,
            // wherever the list is divided.
            text += R"({"id":)" + std::to_string(i) + R"(,"f":)" + std::to_string(i) + R"(.5,"t":"c\"ard","x":1,"x":2,)"
                + R"("inner":[)";
            // With 130 numbers, each inner list is itself as long as the outer lists around the
            // threshold.
            for (int k = 0; k < 130; ++k) text += (k ? "," : "") + std::to_string(k * i);
            text += "]}";
        }
        text += "]}";
        // Json::parse reads the whole text in one go and serves as the reference.
        EXPECT_EQ(json::parse(text), Json::parse(text)) << count;
    }
}

namespace {
// `levels` lists nested in each other, after `lead` (members of an enclosing object when
// it is not empty).
std::string nestedLists(std::size_t levels, const std::string& lead = {})
{
    const std::string inner = std::string(levels, '[') + std::string(levels, ']');
    // The enclosing object counts as one level, so the lists get levels - 1: for 3 levels the
    // value of "x" is [[]]. With a lead, levels must be at least 1, as the unsigned subtraction
    // would wrap, and lead must end in a comma.
    return lead.empty() ? inner : "{" + lead + "\"x\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}
} // namespace

TEST(Json, NestingIsReadUpToTheLimitAndRefusedBeyondOnBothParsers)
{
    // A huge integer first sends the text to the general parser.
    const std::string huge = "\"n\":123456789012345678901234567890,";
    struct Case {
        const char* what;
        std::string text;
        bool reads;
    };
    const Case cases[] = {
        {"lists at the limit", nestedLists(json::maximumDepth), true},
        {"lists beyond the limit", nestedLists(json::maximumDepth + 1), false},
        {"object and lists at the limit", nestedLists(json::maximumDepth, "\"a\":1,"), true},
        {"at the limit after a huge integer", nestedLists(json::maximumDepth, huge), true},
        {"beyond the limit after a huge integer", nestedLists(json::maximumDepth + 1, huge), false},
        {"far beyond after a huge integer", nestedLists(200000, huge), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reads) {
            EXPECT_NO_THROW(json::parse(c.text));
            continue;
        }
        // Caught by hand because the message matters too: a plain syntax error would also be a
        // CodingError, but must not pass for the depth limit.
        try {
            json::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const CodingError& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper than 512 levels"), std::string::npos) << e.what();
        }
    }
}

TEST(Json, DiscardingADeepTreeDoesNotRecurse)
{
    // Trees made in memory have no depth limit; freeing one must not run the stack out.
    Json root = Json::object();
    Json* level = &root;
    for (int i = 0; i < 200000; ++i) {
        json::append(*level, "a", Json::object());
        // The pointer leads into the parent's storage and stays valid because each object gets
        // just one member.
        level = &level->back();
    }
    // Leaves root null, so its destructor at the end of the test has no nested values to free.
    json::discard(root);
    EXPECT_TRUE(root.is_null());
}
