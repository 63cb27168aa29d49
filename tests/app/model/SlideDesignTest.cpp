// Slide designs: stored form with its lenient style, identity by name, built-ins.
#include "app/model/SlideDesign.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantle {
namespace {

using Style = SlideDesign::BackgroundStyle;
using Color = SlideDesign::Color;

// Turns a literal into the Json value that fromJson takes, so each case can be written in the form
// a design has when stored.
Json parse(const char* text) { return json::parse(std::string(text)); }

TEST(SlideDesign, ReadsANameOnlyDesignWithStartingValues)
{
    const auto design = SlideDesign::fromJson(parse(R"({"name":"Plain"})"));
    EXPECT_EQ(design->name.get(), "Plain");
    EXPECT_FALSE(design->backgroundColor.get());
    EXPECT_EQ(design->backgroundStyle.get(), Style::transparent);
    // The padding is a starting value of the object itself: the stored text carries no such key,
    // and would not be listened to if it did.
    EXPECT_EQ(design->padding.get(), 40.0);
}

// A style that can't be recognised falls back to transparent where a bad name or colour throws. An
// unknown word, a different letter case, a number and null all take that path, so a design with an
// unfamiliar style still loads with its name intact.
TEST(SlideDesign, BackgroundStyleIsReadLeniently)
{
    struct Case {
        const char* json;
        Style expected;
    };
    const Case cases[] = {
        {R"({"name":"A","backgroundStyle":"union"})", Style::union_},
        {R"({"name":"A","backgroundStyle":"individual"})", Style::individual},
        {R"({"name":"A","backgroundStyle":"striped"})", Style::transparent},
        {R"({"name":"A","backgroundStyle":"Union"})", Style::transparent},
        {R"({"name":"A","backgroundStyle":2})", Style::transparent},
        {R"({"name":"A","backgroundStyle":null})", Style::transparent},
    };
    for (const Case& c : cases) EXPECT_EQ(SlideDesign::fromJson(parse(c.json))->backgroundStyle.get(), c.expected) << c.json;
}

// The name must be present and a string. A colour, when given, must be an object holding all four
// components as numbers: a missing alpha, the string "0" or an array rejects the whole design.
TEST(SlideDesign, NameAndColourMustBeWellFormed)
{
    const char* cases[] = {
        R"({"backgroundStyle":"union"})",
        R"({"name":7})",
        R"({"name":null})",
        R"({"name":"A","backgroundColor":{"red":0,"green":0,"blue":0}})",
        R"({"name":"A","backgroundColor":{"red":0,"green":"0","blue":0,"alpha":1}})",
        R"({"name":"A","backgroundColor":[0,0,0,1]})",
        R"("A")",
    };
    for (const char* c : cases) EXPECT_THROW(SlideDesign::fromJson(parse(c)), CodingError) << c;

    // Null counts as no colour, unlike an incomplete colour object, which throws.
    const auto noColour = SlideDesign::fromJson(parse(R"({"name":"A","backgroundColor":null})"));
    EXPECT_FALSE(noColour->backgroundColor.get());
    const auto extraKeys = SlideDesign::fromJson(
        parse(R"({"name":"A","padding":12,"backgroundColor":{"red":1,"green":0.5,"blue":0,"alpha":1,"space":"p3"}})"));
    // The parentheses around the braced Color are needed because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(extraKeys->backgroundColor.get(), (Color{1, 0.5, 0, 1}));
    // The stored 12 is ignored along with the unknown "space" key, so the padding keeps its
    // starting 40.
    EXPECT_EQ(extraKeys->padding.get(), 40.0);
}

// An absent colour leaves its key out instead of writing null. The comparison is made on the
// dumped text, which pins the key order as well as the values.
TEST(SlideDesign, WritesNameColourAndStyleInOrder)
{
    const SlideDesign plain("Plain", std::nullopt, Style::transparent);
    EXPECT_EQ(json::dump(plain.toJson()).toStdString(), R"({"name":"Plain","backgroundStyle":"transparent"})");

    SlideDesign coloured("Union", Color{0.25, 0.5, 0.75, 1}, Style::union_);
    // Set away from the starting value to show that padding is not stored: the written text has no
    // key for it, and reading it back gives 40, not 20.
    coloured.padding = 20;
    EXPECT_EQ(json::dump(coloured.toJson()).toStdString(),
              R"({"name":"Union","backgroundColor":{"red":0.25,"green":0.5,"blue":0.75,"alpha":1.0},)"
              R"("backgroundStyle":"union"})");
    const auto read = SlideDesign::fromJson(coloured.toJson());
    EXPECT_EQ(read->padding.get(), 40.0);
    EXPECT_EQ(read->backgroundColor.get(), coloured.backgroundColor.get());
    EXPECT_EQ(read->backgroundStyle.get(), Style::union_);
}

TEST(SlideDesign, AColourThatIsNotANumberStillWritesAReadableDesign)
{
    // JSON has no way to write NaN, and the reader refuses a component that isn't a number. The
    // design therefore has to be written with a usable number in that place: red comes back as 0
    // while the other components survive.
    const SlideDesign broken("Broken", Color{std::nan(""), 0.5, 0, 1}, Style::individual);
    const auto read = SlideDesign::fromJson(json::parse(json::dump(broken.toJson())));
    EXPECT_EQ(read->backgroundColor.get(), (Color{0, 0.5, 0, 1}));
}

// Colour and style play no part in equality, but letter case does: "Union" and "union" are two
// designs. Checks that need the colour or style to match must compare those fields themselves.
TEST(SlideDesign, DesignsAreEqualByName)
{
    const SlideDesign black("Union", Color{0, 0, 0, 1}, Style::union_);
    const SlideDesign red("Union", Color{1, 0, 0, 1}, Style::individual);
    EXPECT_TRUE(black == red);
    // Equal designs must hash alike, or a hash container could hold both as separate keys.
    EXPECT_EQ(qHash(black), qHash(red));
    EXPECT_FALSE(black == SlideDesign("union", Color{0, 0, 0, 1}, Style::union_));
}

TEST(SlideDesign, BuiltInDesigns)
{
    const auto& options = SlideDesign::options();
    // Stops the test here if the list has another length, since the lines below index into it.
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0]->name.get(), "Rarodede");
    EXPECT_FALSE(options[0]->backgroundColor.get());
    EXPECT_EQ(options[0]->backgroundStyle.get(), Style::transparent);
    EXPECT_EQ(options[1]->name.get(), "Individual");
    EXPECT_EQ(options[1]->backgroundColor.get(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(options[1]->backgroundStyle.get(), Style::individual);
    EXPECT_EQ(options[2]->name.get(), "Union");
    EXPECT_EQ(options[2]->backgroundColor.get(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(options[2]->backgroundStyle.get(), Style::union_);

    const auto fallback = SlideDesign::defaultDesign();
    // These two lines compare pointers: repeated calls hand out one object, and that object is not
    // the first entry of the options. The line after them compares the designs themselves, which
    // are equal by name.
    EXPECT_EQ(fallback, SlideDesign::defaultDesign());
    EXPECT_NE(fallback, options[0]);
    EXPECT_TRUE(*fallback == *options[0]);
    EXPECT_EQ(fallback->padding.get(), 40.0);
}

// The built-in designs are shared objects, so an edit made directly on one would show wherever it
// is used. A copy can be changed freely, and it still equals its original because the name is
// unchanged.
TEST(SlideDesign, CopyIsIndependent)
{
    const auto original = SlideDesign::options()[2];
    const auto copy = original->copy();
    copy->backgroundColor = Color{1, 0, 0, 1};
    copy->backgroundStyle = Style::individual;
    EXPECT_EQ(original->backgroundColor.get(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(original->backgroundStyle.get(), Style::union_);
    EXPECT_TRUE(*copy == *original);
}

TEST(SlideDesignColor, ConvertsPlatformColoursToSrgb)
{
    EXPECT_EQ(Color::fromColor(QColor(Qt::black)), (Color{0, 0, 0, 1}));
    // Hue 0 at full saturation and value is pure red, so the conversion has to give 1, 0, 0
    // whatever colour model the QColor was made in.
    const auto fromHsv = Color::fromColor(QColor::fromHsvF(0, 1, 1, 0.5f));
    ASSERT_TRUE(fromHsv);
    EXPECT_DOUBLE_EQ(fromHsv->red, 1);
    EXPECT_DOUBLE_EQ(fromHsv->green, 0);
    EXPECT_DOUBLE_EQ(fromHsv->blue, 0);
    // QColor keeps its channels as 16-bit integers, so 0.5 comes back as about 0.500008 and needs
    // a tolerance.
    EXPECT_NEAR(fromHsv->alpha, 0.5, 1e-4);
    // An invalid QColor gives no colour at all, not black.
    EXPECT_FALSE(Color::fromColor(QColor()));
}

// The enumerator ends in an underscore because union is a C++ keyword. The stored word has none,
// so "union_" is not accepted as a raw value.
TEST(SlideDesignBackgroundStyle, RawValues)
{
    EXPECT_EQ(rawValue(Style::union_), "union");
    for (Style style : allSlideDesignBackgroundStyles)
        EXPECT_EQ(slideDesignBackgroundStyleFromRawValue(rawValue(style)), style);
    EXPECT_FALSE(slideDesignBackgroundStyleFromRawValue("union_"));
}

} // namespace
} // namespace vantle
