// Control messages as bytes on the wire, for each command set, and what readers of this
// system refuse.
#include "app/link/BasicControlMessage.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantle {
namespace {

using X = CrossDeviceCommandType;
using D = DraftoraControlMessage;
using V = VeskoControlMessage;

// Each case pins the exact text that encode() writes. The four keys keep a fixed order, a list
// that was not given is written as null, and a list given empty is written as [], so the two stay
// distinct on the wire. Commands of X are written as an object holding an empty object, such as
// {"next":{}}, while those of D and V are plain strings.
TEST(BasicControlMessage, GoldenBodies)
{
    struct Case {
        BasicControlMessage message;
        QByteArray body;
    };
    // The wire text of a D command can differ from its enumerator: selectToolByNumber goes out as
    // "select-tool" and clearDrawing as "spacebar", so renaming an enumerator must not touch its
    // text. The last case guards float formatting: 0.1f must come out as 0.1, not as the longer
    // digits it gets when widened to double.
    const Case cases[] = {
        {BasicControlMessage(X::next),
         R"({"command":{"next":{}},"stringArguments":null,"floatArguments":null,"intArguments":null})"},
        {BasicControlMessage(X::soundEffect, QStringList{"Applause"}, QList<float>{0.5f}),
         R"({"command":{"soundEffect":{}},"stringArguments":["Applause"],"floatArguments":[0.5],"intArguments":null})"},
        {BasicControlMessage(X::nextAction, std::nullopt, std::nullopt, QList<qint64>{2}),
         R"({"command":{"nextAction":{}},"stringArguments":null,"floatArguments":null,"intArguments":[2]})"},
        {BasicControlMessage(D::selectToolByNumber, std::nullopt, std::nullopt, QList<qint64>{3}),
         R"({"command":"select-tool","stringArguments":null,"floatArguments":null,"intArguments":[3]})"},
        {BasicControlMessage(D::clearDrawing),
         R"({"command":"spacebar","stringArguments":null,"floatArguments":null,"intArguments":null})"},
        {BasicControlMessage(V::selectedSource, QStringList{"back-wide"}),
         R"({"command":"selectedSource","stringArguments":["back-wide"],"floatArguments":null,"intArguments":null})"},
        {BasicControlMessage(V::reset, QStringList{}, QList<float>{}, QList<qint64>{}),
         R"({"command":"reset","stringArguments":[],"floatArguments":[],"intArguments":[]})"},
        {BasicControlMessage(X::zoomTransform, std::nullopt, QList<float>{0.1f, -2.25f}),
         R"({"command":{"zoomTransform":{}},"stringArguments":null,"floatArguments":[0.1,-2.25],"intArguments":null})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message.encode(), c.body);
        std::optional<BasicControlMessage> back;
        // command() is a variant over the command sets. The visitor takes the type of the enum it
        // holds and passes that to decode(), so each body is read back with the set it was written
        // from. If decoding fails, back stays empty and the comparison with the message below
        // fails.
        std::visit(
            [&](auto command) {
                back = BasicControlMessage::decode<decltype(command)>(c.body);
            },
            c.message.command());
        EXPECT_EQ(back, c.message) << c.body.toStdString();
    }
}

// JSON has no notation for NaN or infinity. One such value drops the whole floatArguments key,
// including the valid 1.5 beside it, while the other keys are still written. Since a reader needs
// every key, null included, the body is then refused rather than read as a message without floats.
TEST(BasicControlMessage, NonFiniteFloatLeavesOnlyItsKeyOutAndIsRefused)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const BasicControlMessage message(X::aside, QStringList{"a"}, QList<float>{1.5f, bad}, QList<qint64>{7});
        const QByteArray body = message.encode();
        EXPECT_EQ(body, R"({"command":{"aside":{}},"stringArguments":["a"],"intArguments":[7]})");
        QString error;
        EXPECT_EQ(BasicControlMessage::decode<X>(body, &error), std::nullopt);
        // The error text has to name the missing key, so a log shows which argument list was lost.
        EXPECT_TRUE(error.contains("floatArguments")) << error.toStdString();
    }
}

TEST(BasicControlMessage, RefusesWhatIsNotAWholeMessage)
{
    // Each body breaks one rule: a key is absent, a list has the wrong type or a wrong element, or
    // the top level is no object. Two cases sit at numeric limits: 1e39 is valid JSON but exceeds
    // the largest float, about 3.4e38, and 9223372036854775808 is 2^63, one more than a qint64 can
    // hold. Both must be refused, not rounded or wrapped.
    const char* bodies[] = {
        R"({"command":{"next":{}},"stringArguments":null,"floatArguments":null})",               // no intArguments
        R"({"stringArguments":null,"floatArguments":null,"intArguments":null})",                // no command
        R"({"command":{"next":{}},"stringArguments":"x","floatArguments":null,"intArguments":null})",
        R"({"command":{"next":{}},"stringArguments":[1],"floatArguments":null,"intArguments":null})",
        R"({"command":{"next":{}},"stringArguments":null,"floatArguments":["x"],"intArguments":null})",
        R"({"command":{"next":{}},"stringArguments":null,"floatArguments":[1e39],"intArguments":null})",
        R"({"command":{"next":{}},"stringArguments":null,"floatArguments":null,"intArguments":[1.5]})",
        R"({"command":{"next":{}},"stringArguments":null,"floatArguments":null,"intArguments":[9223372036854775808]})",
        R"({"command":"next","stringArguments":null,"floatArguments":null,"intArguments":null})",  // bare string
        R"([])",
        R"(not json)",
        "",
    };
    for (const char* body : bodies) EXPECT_EQ(BasicControlMessage::decode<X>(body), std::nullopt) << body;
}

// The bytes do not say which set they belong to, so the caller picks it through the template
// argument. "reset" is read as V, but D refuses it and so does X, which expects an object instead
// of a string.
TEST(BasicControlMessage, CommandMustBelongToTheLinksSet)
{
    const QByteArray vesko = BasicControlMessage(V::reset).encode();
    EXPECT_TRUE(BasicControlMessage::decode<V>(vesko));
    EXPECT_FALSE(BasicControlMessage::decode<D>(vesko));
    EXPECT_FALSE(BasicControlMessage::decode<X>(vesko));
    // Case-sensitive raw texts.
    EXPECT_FALSE(BasicControlMessage::decode<D>(
        R"({"command":"Spacebar","stringArguments":null,"floatArguments":null,"intArguments":null})"));
    EXPECT_FALSE(BasicControlMessage::decode<V>(
        R"({"command":"Reset","stringArguments":null,"floatArguments":null,"intArguments":null})"));
}

// Keys are found by name, so their order is free and an unknown one is ignored. "\/" is a legal
// JSON escape for a slash and must arrive as "a/b".
TEST(BasicControlMessage, ExtraKeysAndEscapedSlashesAreRead)
{
    const auto message = BasicControlMessage::decode<V>(
        R"({"intArguments":null,"extra":1,"floatArguments":null,"stringArguments":["a\/b"],"command":"selectPreset"})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->commandAs<V>(), V::selectPreset);
    EXPECT_EQ(message->stringArguments(), QStringList{"a/b"});
}

// The two lists are compared by index, so names must follow the order of allVeskoControlMessages.
// A new command needs its text at the same position here.
TEST(BasicControlMessage, VeskoCommandsAreTheirCaseNames)
{
    const char* names[] = {"availableControls", "availableSources",      "currentValues",  "currentAutoToggles",
                           "settings",          "controlChange",         "controlToggle",  "selectedSource",
                           "remoteDeviceIdentifier", "reset",            "availablePresets", "selectPreset"};
    // Stops the test on a size mismatch, because the loop below would otherwise read past the end
    // of names.
    ASSERT_EQ(std::size(names), allVeskoControlMessages.size());
    for (size_t i = 0; i < allVeskoControlMessages.size(); ++i) {
        EXPECT_EQ(rawValue(allVeskoControlMessages[i]), names[i]);
        EXPECT_EQ(veskoControlMessageFromRawValue(names[i]), allVeskoControlMessages[i]);
    }
    EXPECT_EQ(veskoControlMessageFromRawValue("availablecontrols"), std::nullopt);
}

} // namespace
} // namespace vantle
