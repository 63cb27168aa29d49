/*
 * Checks how SourceConfiguration is read from JSON, written back and reset. Most tests parse a
 * literal, pass it to fromJson and then look at single members or at the exact text from toJson.
 * Together they separate three outcomes for bad input: a CodingError for the whole object, a
 * default for a null or missing optional member, and standard green for an unreadable key colour.
 * expectDefaultPicture holds the shared defaults, which both a sparse object and reset() must
 * produce.
 */
#include "app/shell/SourceConfiguration.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

// Comparing text rather than Json values also pins the member order and the number format, such as
// 1.0 instead of 1.
std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

// Covers the eight picture and key members only; callers check the flags, background and settings
// themselves. Exact float comparison works because the expected values are float literals too, so
// 0.055f has to match bit for bit.
void expectDefaultPicture(const SourceConfiguration& c)
{
    EXPECT_EQ(c.opacity.get(), 1.0f);
    EXPECT_EQ(c.contrast.get(), 1.0f);
    EXPECT_EQ(c.brightness.get(), 0.0f);
    EXPECT_EQ(c.gamma.get(), 1.0f);
    EXPECT_EQ(c.chromaKey.wrappedValue, SourceConfiguration::standardGreen());
    EXPECT_EQ(c.chromaKeySimilarity.get(), 0.055f);
    EXPECT_EQ(c.chromaKeySmoothness.get(), 0.143f);
    EXPECT_EQ(c.chromaKeySpill.get(), 0.177f);
}

TEST(SourceConfigurationTest, FreshConfigurationWritesTenMembers)
{
    SourceConfiguration fresh;
    // The background URL and settings are unset and therefore left out, not written as null.
    // Floats appear in short form: 0.055, not the widened 0.054999999701976776.
    EXPECT_EQ(dumped(fresh.toJson()),
              R"({"isHidden":false,"chromaKeyEnabled":false,"opacity":1.0,"contrast":1.0,"brightness":0.0,)"
              R"("gamma":1.0,"chromaKey":{"red":0.0,"green":1.0,"blue":0.0,"alpha":1.0},)"
              R"("chromaKeySimilarity":0.055,"chromaKeySmoothness":0.143,"chromaKeySpill":0.177})");
    EXPECT_EQ(SourceConfiguration::standardGreen(), QColor(0, 255, 0));
}

TEST(SourceConfigurationTest, OnlyTheTwoFlagsAreRequired)
{
    const auto read = SourceConfiguration::fromJson(parse(R"({"isHidden":false,"chromaKeyEnabled":true})"));
    EXPECT_FALSE(read->isHidden.get());
    EXPECT_TRUE(read->chromaKeyEnabled.get());
    EXPECT_FALSE(read->backgroundImageURL.get());
    EXPECT_FALSE(read->settings.get());
    expectDefaultPicture(*read);

    // Null in an optional member counts as absent, so opacity becomes 1 and the key colour green.
    // An unknown member is ignored on reading and is not carried into the output.
    const auto nulls = SourceConfiguration::fromJson(parse(
        R"({"isHidden":true,"chromaKeyEnabled":false,"backgroundImageURL":null,"settings":null,"opacity":null,)"
        R"("chromaKey":null,"chromaKeySpill":null,"unknown":[1]})"));
    EXPECT_TRUE(nulls->isHidden.get());
    EXPECT_FALSE(nulls->backgroundImageURL.get());
    expectDefaultPicture(*nulls);
    EXPECT_FALSE(nulls->toJson().contains("backgroundImageURL"));
    EXPECT_FALSE(nulls->toJson().contains("unknown"));
}

TEST(SourceConfigurationTest, MissingFlagsAndWrongTypesFailTheWholeObject)
{
    // Each row breaks one thing, so a failure points to a single rule. The first two lack a flag,
    // and the next two show that neither 0 nor null stands in for a boolean. The others put a
    // wrong type in an optional member, give settings without a kind, store a number where
    // autoValues needs a boolean, or use an array as the whole object.
    const char* cases[] = {
        R"({"isHidden":false,"opacity":0.5})",
        R"({"chromaKeyEnabled":false})",
        R"({"isHidden":0,"chromaKeyEnabled":false})",
        R"({"isHidden":false,"chromaKeyEnabled":null})",
        R"({"isHidden":false,"chromaKeyEnabled":false,"opacity":"1"})",
        R"({"isHidden":false,"chromaKeyEnabled":false,"gamma":true})",
        R"({"isHidden":false,"chromaKeyEnabled":false,"chromaKeySpill":[0.1]})",
        R"({"isHidden":false,"chromaKeyEnabled":false,"backgroundImageURL":5})",
        R"({"isHidden":false,"chromaKeyEnabled":false,"settings":{}})",
        R"({"isHidden":false,"chromaKeyEnabled":false,"settings":{"vesko":{"_0":{"autoValues":{"zoom":1}}}}})",
        R"([])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(SourceConfiguration::fromJson(parse(text)), CodingError);
    }
}

// Escaped slashes, widened 32-bit floats, out-of-range values taken as they are, and
// members in another order.
TEST(SourceConfigurationTest, ReadsEveryMemberAndWritesItBack)
{
    // The long decimals are 32-bit floats widened to double: 0.20000000298023224 narrows to the
    // same float as 0.2 and is written back as 0.2. Opacity 7 and smoothness -0.5 must survive
    // unchanged, so reading may not clamp them.
    const auto read = SourceConfiguration::fromJson(parse(
        R"({"chromaKeySpill":0.20000000298023224,"gamma":2.2000000476837158,"chromaKeyEnabled":true,)"
        R"("backgroundImageURL":"file:\/\/\/home\/me\/Pictures\/studio%20back.png","isHidden":true,)"
        R"("settings":{"vesko":{"_0":{"controlValues":{"zoom":2},"autoValues":{"focus":true}}}},)"
        R"("opacity":7,"contrast":1.5,"brightness":-0.25,"chromaKey":{"red":0.2,"green":0.4,"blue":1,"alpha":0.5},)"
        R"("chromaKeySimilarity":0.054999999701976776,"chromaKeySmoothness":-0.5})"));
    EXPECT_TRUE(read->isHidden.get());
    // JSON turns each \/ into a plain slash, and toLocalFile() decodes %20 to a space. The URL
    // itself keeps the %20, which the written text below expects.
    EXPECT_EQ(read->backgroundImageURL.get()->toLocalFile(), QStringLiteral("/home/me/Pictures/studio back.png"));
    // Stops the test when settings are missing, since the next line dereferences them.
    ASSERT_TRUE(read->settings.get());
    EXPECT_EQ(read->settings.get()->veskoSettings()->controlValues.get().at(QStringLiteral("zoom")), 2.0f);
    EXPECT_EQ(read->opacity.get(), 7.0f);
    EXPECT_EQ(read->chromaKeySmoothness.get(), -0.5f);
    EXPECT_EQ(read->chromaKeySimilarity.get(), 0.055f);
    EXPECT_EQ(read->gamma.get(), 2.2f);
    // QColor keeps ordinary RGB channels as 16-bit integers, so some fractions are not exact: 0.5
    // times 65535 is 32767.5, and the rounded value reads back about 0.000008 off. The tolerance
    // absorbs that, yet the written text must still say 0.5.
    EXPECT_NEAR(read->chromaKey.wrappedValue.greenF(), 0.4, 1e-4);
    EXPECT_NEAR(read->chromaKey.wrappedValue.alphaF(), 0.5, 1e-4);

    // Members come out in the writer's own order, whatever the input order was, and whole numbers
    // gain a decimal part, as zoom 2 becomes 2.0.
    EXPECT_EQ(dumped(read->toJson()),
              R"({"isHidden":true,"chromaKeyEnabled":true,)"
              R"("backgroundImageURL":"file:///home/me/Pictures/studio%20back.png",)"
              R"("settings":{"vesko":{"_0":{"controlValues":{"zoom":2.0},"autoValues":{"focus":true}}}},)"
              R"("opacity":7.0,"contrast":1.5,"brightness":-0.25,"gamma":2.2,)"
              R"("chromaKey":{"red":0.2,"green":0.4,"blue":1.0,"alpha":0.5},)"
              R"("chromaKeySimilarity":0.055,"chromaKeySmoothness":-0.5,"chromaKeySpill":0.2})");
    // Reading the output again must give equal JSON, so repeated loading and saving does not
    // drift.
    const auto again = SourceConfiguration::fromJson(read->toJson());
    EXPECT_EQ(again->toJson(), read->toJson());
}

// Settings written elsewhere may hold the key colour as an archived colour object
// (base64 text): it cannot be read here, so the source keeps the standard green and
// every other setting.
TEST(SourceConfigurationTest, UnreadableKeyColourFallsBackToGreen)
{
    // Text, a bare number and an object with a text channel are the shapes tried. Unlike a wrong
    // type in opacity or gamma, none of them may throw.
    const char* cases[] = {
        R"("YnBsaXN0MDDUAQIDBAUGBwpYJHZlcnNpb25ZJGFyY2hpdmVyVCR0b3BYJG9iamVjdHM=")",
        R"(7)",
        R"({"red":"1"})",
    };
    for (const char* colour : cases) {
        SCOPED_TRACE(colour);
        // Hidden and opacity 0.5 both differ from what a fallback to defaults would give for
        // opacity, so the checks below show that the stored values were kept.
        Json stored = parse(R"({"isHidden":true,"chromaKeyEnabled":true,"opacity":0.5})");
        stored["chromaKey"] = parse(colour);
        const auto read = SourceConfiguration::fromJson(stored);
        EXPECT_EQ(read->chromaKey.wrappedValue, SourceConfiguration::standardGreen());
        EXPECT_TRUE(read->isHidden.get());
        EXPECT_EQ(read->opacity.get(), 0.5f);
    }
}

TEST(SourceConfigurationTest, ResetRestoresPictureAndKeyButKeepsTheRest)
{
    // All seven numbers start away from their defaults, for example brightness 1 against 0, so
    // reset() really changes each one and the signal count does not depend on how equal values are
    // treated.
    auto c = SourceConfiguration::fromJson(parse(
        R"({"isHidden":true,"chromaKeyEnabled":true,"backgroundImageURL":"file:///tmp/b.png",)"
        R"("settings":{"vesko":{"_0":{}}},"opacity":0.2,"contrast":3,"brightness":1,"gamma":0.1,)"
        R"("chromaKey":{"red":1,"green":0,"blue":1},"chromaKeySimilarity":1,"chromaKeySmoothness":1,"chromaKeySpill":1})"));
    // Attached after loading, so only signals sent by reset() are counted.
    QSignalSpy willChange(c.get(), &ObservableObject::willChange);
    c->reset();
    expectDefaultPicture(*c);
    EXPECT_TRUE(c->isHidden.get());
    EXPECT_TRUE(c->chromaKeyEnabled.get());
    EXPECT_EQ(c->backgroundImageURL.get(), QUrl(QStringLiteral("file:///tmp/b.png")));
    EXPECT_TRUE(c->settings.get());
    // Seven published numbers; the colour is plain.
    EXPECT_EQ(willChange.count(), 7);
}

TEST(SourceConfigurationTest, SharedSettingsObjectIsTheConfigurationsOwn)
{
    SourceConfiguration c;
    c.settings = SourceSettings::vesko(std::make_shared<VeskoSourceSettings>());
    // The change goes through the pointer handed out by veskoSettings(), and toJson() must show
    // it. A copy made on either side would leave autoValues empty in the output. The empty
    // controlValues is still written, as {}.
    const auto held = c.settings.get()->veskoSettings();
    held->storeAutomatic(QStringLiteral("focus"));
    EXPECT_EQ(dumped(c.toJson()["settings"]), R"({"vesko":{"_0":{"controlValues":{},"autoValues":{"focus":true}}}})");
}

} // namespace
