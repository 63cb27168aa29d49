// The per-document configuration: defaults, stored form, previewing signposts, and that
// documents without a configuration of their own do not share one mutable object.
#include "app/model/TarquelleDocConfiguration.h"

#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Configuration = TarquelleDocConfiguration;

Json parse(const char* text) { return json::parse(std::string(text)); }

// Shared check for the starting values. A failed ASSERT returns from this helper alone, so the
// calling test carries on.
void expectDefaults(const Configuration& c)
{
    EXPECT_FALSE(c.previewing);
    EXPECT_TRUE(c.showingWebcam);
    EXPECT_FALSE(c.showingAudioControls);
    EXPECT_TRUE(c.showCardPreviews);
    EXPECT_FALSE(c.startingHour.get());
    EXPECT_FALSE(c.startingMinute.get());
    EXPECT_EQ(c.fontName.get(), "HelveticaNeue-Bold");
    EXPECT_EQ(c.fontSize.get(), 96.0);
    EXPECT_FALSE(c.brandingImage.get());
    ASSERT_TRUE(c.slideDesign.get());
    // Designs are equal when their names are, so this would pass for a recoloured default; the
    // missing colour is checked separately for that reason.
    EXPECT_TRUE(*c.slideDesign.get() == *SlideDesign::defaultDesign());
    EXPECT_FALSE(c.slideDesign.get()->backgroundColor.get());
}

// Collects the signposts emitted while alive.
class SignpostCapture {
public:
    // Switches the category on or off by filter rules, so the result does not depend on how
    // logging is set up on the machine.
    explicit SignpostCapture(bool enabled)
    {
        QLoggingCategory::setFilterRules(enabled ? "oskavel.vantle.app.debug=true" : "oskavel.vantle.app.debug=false");
        // Set before the handler is installed, because the handler uses this pointer for the first
        // matching message.
        current = this;
        // The handler must be a plain function pointer, so the lambda can't capture this and goes
        // through the static pointer instead. Messages of other categories are swallowed while it
        // is installed.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (qstrcmp(context.category, "oskavel.vantle.app") == 0) current->events.append(message);
        });
    }
    ~SignpostCapture()
    {
        // The handler goes first: clearing the pointer while it was still installed would let a
        // message reach a null pointer.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        current = nullptr;
    }
    QStringList events;

private:
    // One pointer for the whole process, so two captures must not overlap: the second would take
    // over the events of the first and leave null behind.
    static inline SignpostCapture* current = nullptr;
    QtMessageHandler previous = nullptr;
};

// Null means the same as a missing key for each of these members, and an unknown key is ignored.
TEST(TarquelleDocConfiguration, EmptyObjectAndNullsGiveDefaults)
{
    expectDefaults(Configuration());
    expectDefaults(*Configuration::fromJson(Json::object()));
    expectDefaults(*Configuration::fromJson(parse(
        R"({"previewing":null,"showingWebcam":null,"startingHour":null,"startingMinute":null,"fontName":null,)"
        R"("fontSize":null,"brandingImage":null,"slideConfig":null,"unknown":[1,2]})")));
}

// An unset start time is written as null, but an unset branding image leaves its key out; it
// appears between "fontSize" and "slideConfig" once it is set.
TEST(TarquelleDocConfiguration, WritesEveryKeyInOrderWithNullStartTime)
{
    EXPECT_EQ(json::dump(Configuration().toJson()).toStdString(),
              R"({"previewing":false,"showingWebcam":true,"showingAudioControls":false,"showCardPreviews":true,)"
              R"("startingHour":null,"startingMinute":null,"fontName":"HelveticaNeue-Bold","fontSize":96.0,)"
              R"("slideConfig":{"name":"Rarodede","backgroundStyle":"transparent"}})");

    Configuration withBranding;
    withBranding.brandingImage = QStringLiteral("logo.png");
    withBranding.startingHour = qint64(18);
    withBranding.startingMinute = qint64(5);
    const Json written = withBranding.toJson();
    std::vector<std::string> keys;
    // Iterating gives the keys in the order they are written, which the comparison below then
    // checks.
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    const std::vector<std::string> expected{"previewing", "showingWebcam", "showingAudioControls",
                                            "showCardPreviews", "startingHour", "startingMinute", "fontName",
                                            "fontSize", "brandingImage", "slideConfig"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(written["startingHour"], 18);
}

TEST(TarquelleDocConfiguration, ReadsTheOriginalEncodersForm)
{
    const auto c = Configuration::fromJson(json::parse(test::readFixture("model/config-original.json")));
    EXPECT_FALSE(c->previewing);
    EXPECT_FALSE(c->showingWebcam);
    EXPECT_TRUE(c->showingAudioControls);
    EXPECT_FALSE(c->showCardPreviews);
    EXPECT_EQ(c->startingHour.get(), 9);
    EXPECT_EQ(c->startingMinute.get(), 30);
    EXPECT_EQ(c->fontName.get(), "Avenir-Heavy");
    EXPECT_EQ(c->fontSize.get(), 72.0);   // an integer number
    EXPECT_EQ(c->brandingImage.get(), "Logo / Dark.png");
    const auto& design = *c->slideDesign.get();
    EXPECT_EQ(design.name.get(), "Union");
    EXPECT_EQ(design.backgroundStyle.get(), SlideDesign::BackgroundStyle::union_);
    ASSERT_TRUE(design.backgroundColor.get());
    // Compared as a float, because digits beyond float precision may differ from those of the
    // double 0.1.
    EXPECT_EQ(float(design.backgroundColor.get()->red), 0.1f);
    EXPECT_EQ(design.backgroundColor.get()->alpha, 1.0);

    // What is read is what is written back.
    const auto again = Configuration::fromJson(c->toJson());
    // The JSON forms are compared because comparing designs would look at their names alone.
    EXPECT_EQ(again->toJson(), c->toJson());
}

// Leaving a key out is fine, but a wrong type is not replaced by the default. Numbers and booleans
// don't stand in for each other, and an error inside the nested design, such as a missing name,
// fails the configuration as well.
TEST(TarquelleDocConfiguration, AMistypedValueFailsTheWholeConfiguration)
{
    const char* cases[] = {
        R"({"fontSize":"big"})",
        R"({"fontSize":true})",
        R"({"previewing":"yes"})",
        R"({"showCardPreviews":0})",
        R"({"startingHour":9.5})",
        R"({"startingMinute":"30"})",
        R"({"fontName":12})",
        R"({"brandingImage":false})",
        R"({"slideConfig":{}})",
        R"({"slideConfig":{"name":"A","backgroundColor":{"red":0}}})",
        R"({"slideConfig":"Union"})",
        R"([])",
    };
    for (const char* c : cases) EXPECT_THROW(Configuration::fromJson(parse(c)), CodingError) << c;
    // A number written with a fraction part is accepted as an hour if it is whole: 7.0 reads as 7,
    // while 9.5 above throws.
    EXPECT_EQ(Configuration::fromJson(parse(R"({"startingHour":7.0})"))->startingHour.get(), 7);
}

// The signpost belongs to the assignment and not to a change of value, so assigning true twice
// gives two "Previewing ON" events.
TEST(TarquelleDocConfiguration, EveryPreviewingAssignmentEmitsASignpost)
{
    SignpostCapture capture(true);
    Configuration c;
    EXPECT_TRUE(capture.events.isEmpty());   // making the defaults is no assignment
    c.previewing = true;
    c.previewing = true;
    c.previewing = false;
    EXPECT_EQ(capture.events, QStringList({"Previewing ON", "Previewing ON", "Stop Previewing"}));

    capture.events.clear();
    // Reading a stored value counts as an assignment and emits. The next line has no "previewing"
    // key and emits nothing, so one event is expected from the two reads.
    Configuration::fromJson(parse(R"({"previewing":true})"));
    Configuration::fromJson(parse(R"({"showingWebcam":false})"));
    EXPECT_EQ(capture.events, QStringList({"Previewing ON"}));
}

TEST(TarquelleDocConfiguration, NoSignpostsWhileDisabled)
{
    // With the category off no event may reach the handler, though the assignments are the same as
    // those that emit when it is on.
    SignpostCapture capture(false);
    Configuration c;
    c.previewing = true;
    c.previewing = false;
    EXPECT_TRUE(capture.events.isEmpty());
}

TEST(TarquelleDocConfiguration, DocumentsWithoutTheirOwnConfigurationDoNotShareEdits)
{
    // Each call returns the same object, so a document that edited it directly would change the
    // defaults for the others.
    const auto shared = Configuration::shared();
    EXPECT_EQ(shared, Configuration::shared());
    expectDefaults(*shared);

    // What a document without a readable configuration takes.
    const auto first = shared->copy();
    const auto second = shared->copy();
    EXPECT_NE(first, second);
    expectDefaults(*first);
    first->fontSize = 40.0;
    // Edits the design in place through its pointer. This stays private because copying the
    // configuration copies its design too; sharing the pointer would recolour the design in second
    // and shared.
    first->slideDesign.get()->backgroundColor = SlideDesign::Color{1, 0, 0, 1};
    first->slideDesign.get()->backgroundStyle = SlideDesign::BackgroundStyle::individual;
    expectDefaults(*second);
    expectDefaults(*shared);
    EXPECT_FALSE(SlideDesign::defaultDesign()->backgroundColor.get());

    // Fresh configurations never hold the shared default design itself either.
    Configuration fresh;
    // The check is on pointers: an equal design is expected, but in a separate object, since an
    // in-place edit would otherwise reach the process-wide default.
    EXPECT_NE(fresh.slideDesign.get(), SlideDesign::defaultDesign());
    EXPECT_NE(Configuration::fromJson(Json::object())->slideDesign.get(), SlideDesign::defaultDesign());
}

TEST(TarquelleDocConfiguration, CopyKeepsEveryStoredValue)
{
    const auto original = Configuration::fromJson(json::parse(test::readFixture("model/config-original.json")));
    // True is not the starting value of previewing, so a copy that skipped the field would show up
    // in the comparison.
    original->previewing.setSilently(true);
    const auto copy = original->copy();
    EXPECT_EQ(copy->toJson(), original->toJson());
    // The stored values match, yet the design is a separate object that can be edited without
    // touching the original.
    EXPECT_NE(copy->slideDesign.get(), original->slideDesign.get());
}

} // namespace
} // namespace vantle
