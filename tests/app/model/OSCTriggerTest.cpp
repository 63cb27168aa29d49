/*
 * Checks OSC triggers and the mixed list of texts and integers they send, through JSON in both
 * directions. A trigger stores its values as a plain array under "value", while a single MixedType
 * also has a keyed form that names its type. An error in one value passes up through the list and
 * the trigger to the Trigger wrapper. A process-wide application name feeds new triggers but not
 * ones that are read, so the fixture clears it around each test.
 */
#include "app/model/MixedArray.h"
#include "app/model/OSCTrigger.h"
#include "app/model/Trigger.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

// Returns the message of a CodingError so that tests can compare its text. Any other exception
// passes through and fails the test, and a read that succeeds gives a marker text that matches no
// expected message.
std::string errorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CodingError& e) {
        return e.what();
    }
    return "(no error)";
}

// The application name chosen last is process-wide; each test starts and ends without one.
class OSCTriggerTest : public ::testing::Test {
protected:
    void SetUp() override { OSCTrigger::setLastUsedAppName(std::nullopt); }
    void TearDown() override { OSCTrigger::setLastUsedAppName(std::nullopt); }
};

TEST_F(OSCTriggerTest, NewTriggerWritesOnlyPatternAndOneEmptyValue)
{
    OSCTrigger trigger;
    // Host, port and application name are left out when unset, not written as null.
    EXPECT_EQ(dumped(trigger.toJson()), R"({"addressPattern":"/camera/set","values":{"value":[""]}})");
    // The title is the pattern, a space and the values joined by a comma and a space, so a single
    // empty value leaves just the space at the end.
    EXPECT_EQ(trigger.title(), QStringLiteral("/camera/set "));

    const auto read = OSCTrigger::fromJson(trigger.toJson());
    EXPECT_EQ(read->toJson(), trigger.toJson());
    // The id is not part of the stored form, so reading the same JSON gives a trigger with an id
    // of its own.
    EXPECT_NE(read->id(), trigger.id());
}

TEST_F(OSCTriggerTest, FullTriggerWritesFiveMembersInOrder)
{
    OSCTrigger trigger(QStringLiteral("10.0.0.2"), 8000, QStringLiteral("Mixer"), QStringLiteral("/go"),
                       {MixedType::fromString(QStringLiteral("a")), MixedType::fromInt(2)});
    EXPECT_EQ(dumped(trigger.toJson()),
              R"({"host":"10.0.0.2","port":8000,"appName":"Mixer","addressPattern":"/go","values":{"value":["a",2]}})");
    EXPECT_EQ(trigger.title(), QStringLiteral("/go a, 2"));
}

// The old writer put every text before every integer, which changed the message sent
// after a save; values now keep their order, and the old files read as written.
TEST_F(OSCTriggerTest, ValuesKeepListOrderWhenWrittenAndRead)
{
    // The integer comes first on purpose: a writer that grouped the texts ahead of the integers
    // would turn 1, "b" into "b", 1.
    OSCTrigger trigger(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("/x"),
                       {MixedType::fromInt(1), MixedType::fromString(QStringLiteral("b"))});
    EXPECT_EQ(dumped(trigger.toJson()["values"]), R"({"value":[1,"b"]})");
    EXPECT_EQ(OSCTrigger::fromJson(trigger.toJson())->values.get(), trigger.values.get());

    // Texts and integers alternate, and the last number is the smallest 64-bit integer, which
    // would be lost if values passed through a narrower type or a double.
    const Json stored = parse(R"({"values":{"value":["a",2,"c",-9223372036854775808]},"addressPattern":"\/y"})");
    const auto read = OSCTrigger::fromJson(stored);
    EXPECT_EQ(read->values.get(), (QList<MixedType>{MixedType::fromString(QStringLiteral("a")), MixedType::fromInt(2),
                                                    MixedType::fromString(QStringLiteral("c")),
                                                    MixedType::fromInt(std::numeric_limits<qint64>::min())}));
    EXPECT_EQ(read->addressPattern.get(), QStringLiteral("/y"));
    EXPECT_EQ(read->toJson()["values"], stored["values"]);
}

TEST_F(OSCTriggerTest, UnreadableTriggersFail)
{
    // The values need an object with an array under "value"; a bare array fails. Optional members
    // may be absent but not of a wrong type, so a port given as "8000" or 80.5 fails the trigger.
    const char* cases[] = {
        R"({"values":{"value":[""]}})",
        R"({"addressPattern":"/a"})",
        R"({"addressPattern":"/a","values":{}})",
        R"({"addressPattern":"/a","values":{"type":[]}})",
        R"({"addressPattern":"/a","values":{"value":"a"}})",
        R"({"addressPattern":"/a","values":[""]})",
        R"({"addressPattern":null,"values":{"value":[""]}})",
        R"({"addressPattern":7,"values":{"value":[""]}})",
        R"({"addressPattern":"/a","values":{"value":[""]},"port":"8000"})",
        R"({"addressPattern":"/a","values":{"value":[""]},"port":80.5})",
        R"({"addressPattern":"/a","values":{"value":[""]},"host":1})",
        R"({"addressPattern":"/a","values":{"value":[""]},"appName":false})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(OSCTrigger::fromJson(parse(text)), CodingError);
    }
}

TEST_F(OSCTriggerTest, ValueThatIsNeitherTextNorIntegerIsAnInvalidType)
{
    // Whole numbers written with a fraction, such as 2.0, are refused, as is 9223372036854775808,
    // one more than the largest signed 64-bit integer.
    for (const char* values : {R"({"value":["a",true]})", R"({"value":[1.5]})", R"({"value":[2.0]})",
                               R"({"value":[null]})", R"({"value":[["a"]]})", R"({"value":[9223372036854775808]})"}) {
        SCOPED_TRACE(values);
        EXPECT_EQ(errorOf([&] { MixedArray::fromJson(parse(values)); }), "Invalid type");
    }
}

TEST_F(OSCTriggerTest, OptionalMembersReadAsNoneWhenMissingOrNull)
{
    const auto read = OSCTrigger::fromJson(
        parse(R"({"host":null,"port":null,"appName":null,"addressPattern":"/a","values":{"value":[]},"extra":1})"));
    EXPECT_FALSE(read->host.get());
    EXPECT_FALSE(read->port.get());
    EXPECT_FALSE(read->appName.get());
    EXPECT_TRUE(read->values.get().isEmpty());
    // With no values at all the title still ends in the space, just as with one empty value.
    EXPECT_EQ(read->title(), QStringLiteral("/a "));
}

TEST_F(OSCTriggerTest, NewTriggersStartWithTheLastChosenAppButReadOnesDoNot)
{
    OSCTrigger::setLastUsedAppName(QStringLiteral("Lights"));
    OSCTrigger made;
    EXPECT_EQ(made.appName.get(), QStringLiteral("Lights"));
    // An explicit "none" still wins over the remembered name.
    OSCTrigger explicitNone(std::nullopt, std::nullopt, std::nullopt);
    // The constructor with arguments takes "none" as given; only the one without arguments looks
    // up the remembered name.
    EXPECT_FALSE(explicitNone.appName.get());

    // The name is still "Lights" here, so this shows that a stored trigger without a name is not
    // given one when it is read.
    const auto read = OSCTrigger::fromJson(parse(R"({"addressPattern":"/a","values":{"value":[""]}})"));
    EXPECT_FALSE(read->appName.get());
}

TEST_F(OSCTriggerTest, FailureInsideTriggerWrapperFailsTheWrapper)
{
    // The two inputs differ only in the value, true against 3, so the failure must come from
    // inside the payload and reach the caller through the wrapper.
    EXPECT_THROW(Trigger::fromJson(parse(R"({"base":0,"payload":{"addressPattern":"/a","values":{"value":[true]}}})")),
                 CodingError);
    const Trigger ok = Trigger::fromJson(parse(R"({"base":0,"payload":{"addressPattern":"/a","values":{"value":[3]}}})"));
    EXPECT_EQ(ok.osc()->title(), QStringLiteral("/a 3"));
}

TEST(MixedTypeTest, KeyedFormHoldsExactlyOneCase)
{
    EXPECT_EQ(dumped(MixedType::fromString(QStringLiteral("a")).toJson()), R"({"string":{"_0":"a"}})");
    EXPECT_EQ(dumped(MixedType::fromInt(2).toJson()), R"({"int":{"_0":2}})");
    EXPECT_EQ(MixedType::fromJson(parse(R"({"int":{"_0":-4}})")), MixedType::fromInt(-4));
    // The expected value is a null string and the one read is empty; Qt compares the two as equal.
    EXPECT_EQ(MixedType::fromJson(parse(R"({"string":{"_0":""}})")), MixedType::fromString(QString()));

    for (const char* text : {R"({})", R"({"string":{"_0":"a"},"int":{"_0":1}})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf([&] { MixedType::fromJson(parse(text)); }), "Invalid number of keys found, expected one.");
    }
    // These hold one key at most but have the wrong content, an unknown type name or no object at
    // all. The bare "a" is fine inside a MixedArray but not in this keyed form.
    for (const char* text : {R"({"int":{"_0":"1"}})", R"({"string":{"_0":1}})", R"({"string":{}})",
                             R"({"double":{"_0":1.5}})", R"("a")"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(MixedType::fromJson(parse(text)), CodingError);
    }
}

} // namespace
