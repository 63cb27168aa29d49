/*
 * Checks the JSON form of a colour in both directions: the text written for a valid colour, the
 * looser inputs still read, and the inputs refused. Refusals go through errorOf, which turns the
 * thrown CodingError into text so that one loop can compare them.
 */
#include "app/shell/CodableColor.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string errorOf(const Json& j)
{
    try {
        CodableColor::fromJson(j);
    } catch (const CodingError& e) {
        return e.what();
    }
    // Reached when nothing was thrown, so a wrongly accepted input fails the comparison.
    return "(no error)";
}

TEST(CodableColorTest, ComponentObjectRoundTrips)
{
    const CodableColor colour(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(json::dump(colour.toJson()).toStdString(), R"({"red":0.2,"green":0.4,"blue":0.6,"alpha":0.8})");
    EXPECT_EQ(CodableColor::fromJson(colour.toJson()).wrappedValue, colour.wrappedValue);
}

TEST(CodableColorTest, ReadsLenientForms)
{
    // Key order does not matter, and a missing alpha means opaque.
    EXPECT_EQ(CodableColor::fromJson(parse(R"({"blue":0,"green":1,"red":0})")).wrappedValue, QColor(0, 255, 0));
    // Components are clamped to 0...1: red 2 reads as 1, green -1 as 0.
    EXPECT_EQ(CodableColor::fromJson(parse(R"({"red":2,"green":-1,"blue":0.5,"alpha":1})")).wrappedValue,
              QColor::fromRgbF(1.0f, 0.0f, 0.5f));
    EXPECT_EQ(CodableColor::fromJson(parse(R"("#00ff00")")).wrappedValue, QColor(0, 255, 0));
    // Another system's colour format is no colour in ours.
    const Json other = json::fromData(QByteArrayLiteral("bplist00\xd4\x01\x02\x03\x04\x05\x06"));
    for (const Json& j : {other, parse("1"), parse(R"({"red":1,"green":1})"), parse(R"({"red":null,"green":1,"blue":1})"),
                          parse(R"("not a colour")")}) {
        SCOPED_TRACE(j.dump());
        EXPECT_EQ(errorOf(j), "Invalid color");
    }
}

TEST(CodableColorTest, InvalidColourCannotBeWritten)
{
    EXPECT_THROW(CodableColor(QColor()).toJson(), CodingError);
}

} // namespace
