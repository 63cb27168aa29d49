/*
 * Pins down the stored form and the behaviour of the four trigger kinds, and the text form of
 * keystrokes. A Trigger wraps a shared object and is written as a kind number in "base" plus a
 * kind-specific "payload"; fromJson uses the number to choose how the payload is read and throws
 * CodingError when either part doesn't fit. Key names, key order, kind numbers and raw type texts
 * are compared literally, because stored documents depend on them. The later tests cover shared
 * state between copies, titles and symbols, change notification, and how Keystroke::parse and
 * Keystroke::text relate.
 */
#include "app/model/Keystroke.h"
#include "app/model/Trigger.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vantle;

namespace {

const QUuid sampleId = QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));

// Lists the keys in iteration order, so comparing the result checks the order of the members as
// well as their presence.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The position in this list equals the kind's number in "base": 0 for OSC, 1 for URL, 2 for
// keystroke, 3 for the app's own actions. Tests index into the list on that basis, so a reordering
// breaks them.
std::vector<Trigger> oneOfEachKind()
{
    auto vantleTrigger = std::make_shared<VantleTrigger>(sampleId, VantleTrigger::TriggerType::jumpToCard);
    vantleTrigger->destinationURL = QUrl(QStringLiteral("vantle://card/7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    return {
        Trigger(std::make_shared<OSCTrigger>(QStringLiteral("127.0.0.1"), 8000, std::nullopt)),
        Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.com/a")))),
        Trigger(std::make_shared<KeystrokeTrigger>(sampleId, QStringLiteral("\u21E7\u2318K"),
                                                   QStringLiteral("com.example.Deck"))),
        Trigger(vantleTrigger),
    };
}

// Goes through text, not just the Json tree, so a value that is lost in dumping or parsing shows
// up too. The result is still Json; callers decode it themselves.
Json roundTrip(const Trigger& trigger) { return json::parse(json::dump(trigger.toJson())); }

TEST(TriggerTest, ListOfEveryKindKeepsKindNumbersOrderAndPayloads)
{
    const auto triggers = oneOfEachKind();
    std::vector<Trigger> read;
    for (size_t i = 0; i < triggers.size(); ++i) {
        const Json written = roundTrip(triggers[i]);
        EXPECT_EQ(keysOf(written), (std::vector<std::string>{"base", "payload"}));
        // Ties the list index to the stored number, for example the keystroke trigger at index 2
        // must write "base":2.
        EXPECT_EQ(written["base"], int(i));
        read.push_back(Trigger::fromJson(written));
    }
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].base(), Trigger::Base::osc);
    EXPECT_EQ(read[0].osc()->port.get(), 8000);
    EXPECT_EQ(read[1].base(), Trigger::Base::url);
    EXPECT_EQ(read[1].url()->url.get(), QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(read[2].base(), Trigger::Base::keystroke);
    EXPECT_EQ(read[2].keystroke()->keystroke.get(), QStringLiteral("\u21E7\u2318K"));
    EXPECT_EQ(read[2].id(), sampleId);
    EXPECT_EQ(read[3].base(), Trigger::Base::vantle);
    EXPECT_EQ(read[3].vantle()->destinationURL.get(), triggers[3].vantle()->destinationURL.get());
    EXPECT_EQ(read[3].id(), sampleId);
    // Typed access answers only for the kind held.
    EXPECT_EQ(read[0].url(), nullptr);
    EXPECT_EQ(read[3].osc(), nullptr);
}

TEST(TriggerTest, PayloadKeysAreWrittenInTheirFixedOrder)
{
    const auto triggers = oneOfEachKind();
    // No id is expected for a URL trigger, unlike the two kinds below.
    EXPECT_EQ(keysOf(triggers[1].toJson()["payload"]), (std::vector<std::string>{"url"}));
    EXPECT_EQ(keysOf(triggers[2].toJson()["payload"]),
              (std::vector<std::string>{"id", "appBundleIdentifier", "keystroke"}));
    EXPECT_EQ(keysOf(triggers[3].toJson()["payload"]), (std::vector<std::string>{"id", "type", "destinationURL"}));
    // Ids are written in upper case without braces, which differs from the default of
    // QUuid::toString.
    EXPECT_EQ(triggers[2].toJson()["payload"]["id"], "0F8FAD5B-D9CB-469F-A165-70867728950E");

    VantleTrigger noDestination(sampleId, VantleTrigger::TriggerType::startRecording);
    // An unset destination leaves its key out altogether; it is not written as null.
    EXPECT_EQ(keysOf(noDestination.toJson()), (std::vector<std::string>{"id", "type"}));
}

// Written by the original encoder: escaped slashes, lower-case UUIDs, keys in another
// order, OSC texts before integers.
TEST(TriggerTest, ReadsTheOriginalEncodersForm)
{
    const Json list = json::parse(test::readFixture(QStringLiteral("model/triggers-original.json")));
    ASSERT_TRUE(list.is_array());
    std::vector<Trigger> triggers;
    for (const Json& t : list) triggers.push_back(Trigger::fromJson(t));
    // Stops before the indexing below, which would otherwise run past the end of a shorter list.
    ASSERT_EQ(triggers.size(), 4u);

    const auto osc = triggers[0].osc();
    ASSERT_TRUE(osc);
    EXPECT_EQ(osc->host.get(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(osc->appName.get(), QStringLiteral("Vesko"));
    // The title shows the address, a space, and then the values joined by a comma and a space,
    // texts ahead of integers: "zoom" and 3 give "zoom, 3".
    EXPECT_EQ(osc->title(), QStringLiteral("/camera/set zoom, 3"));

    EXPECT_EQ(triggers[1].url()->title(), QStringLiteral("https://example.com/cue?x=1"));

    const auto keys = triggers[2].keystroke();
    EXPECT_EQ(keys->id(), sampleId);
    // The title is the app's bundle identifier, a colon with a space, and the keystroke text.
    EXPECT_EQ(keys->title(), QStringLiteral("com.example.Deck: \u21E7\u2318K"));

    const auto jump = triggers[3].vantle();
    EXPECT_EQ(jump->type.get(), VantleTrigger::TriggerType::jumpToCard);
    EXPECT_EQ(jump->destinationURL.get(), QUrl(QStringLiteral("vantle://card/7C9E6679-7425-40DE-944B-E07FC1F90AE7")));
    // Whatever case the id had when read, it is written back in upper case.
    EXPECT_EQ(triggers[3].toJson()["payload"]["id"], "7C9E6679-7425-40DE-944B-E07FC1F90AE7");
}

TEST(TriggerTest, UnreadableTriggersFail)
{
    // The texts are well-formed JSON, so what is rejected is their meaning. They cover kind
    // numbers outside 0 to 3 or not integral, missing or mistyped members, an empty URL, a
    // shortened id, an unknown action type and one that differs in case only, and finally a top
    // level that isn't an object.
    const char* cases[] = {
        R"({"base":4,"payload":{"url":"https://example.com"}})",
        R"({"base":-1,"payload":{"url":"https://example.com"}})",
        R"({"base":"1","payload":{"url":"https://example.com"}})",
        R"({"base":1.5,"payload":{"url":"https://example.com"}})",
        R"({"payload":{"url":"https://example.com"}})",
        R"({"base":1})",
        R"({"base":1,"payload":"https://example.com"})",
        R"({"base":1,"payload":{}})",
        R"({"base":1,"payload":{"url":""}})",
        R"({"base":1,"payload":{"url":42}})",
        R"({"base":2,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","keystroke":"K"}})",
        R"({"base":2,"payload":{"id":"0F8FAD5B","keystroke":"K","appBundleIdentifier":"a"}})",
        R"({"base":2,"payload":{"keystroke":"K","appBundleIdentifier":"a"}})",
        R"({"base":2,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","keystroke":7,"appBundleIdentifier":"a"}})",
        R"({"base":3,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","type":"pauseRecording"}})",
        R"({"base":3,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","type":"StartRecording"}})",
        R"({"base":3,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})",
        R"({"base":3,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","type":"jumpToCard","destinationURL":3}})",
        R"({"base":0,"payload":{"values":{"value":[""]}}})",
        R"([1])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Trigger::fromJson(json::parse(std::string(text))), CodingError);
    }
}

TEST(TriggerTest, LenientFormsThatRead)
{
    // An integral double for the kind, unknown keys, and a null destination.
    const Trigger a = Trigger::fromJson(json::parse(std::string(
        R"({"base":3.0,"extra":1,"payload":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","type":"startRecording","destinationURL":null,"more":true}})")));
    EXPECT_EQ(a.base(), Trigger::Base::vantle);
    EXPECT_FALSE(a.vantle()->destinationURL.get().has_value());
    // Two members remain, id and type: the null destination counts as unset, and the unknown
    // "more" key is not carried over to the output.
    EXPECT_EQ(a.toJson()["payload"].size(), 2u);

    const Trigger b = Trigger::fromJson(json::parse(std::string(
        R"({"base":2,"payload":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","keystroke":"","appBundleIdentifier":""}})")));
    // Present but empty texts are accepted for a keystroke trigger, whereas leaving out the key
    // fails. With both parts empty, the title shrinks to its separator.
    EXPECT_EQ(b.keystroke()->keystroke.get(), QString());
    EXPECT_EQ(b.keystroke()->title(), QStringLiteral(": "));
}

TEST(TriggerTest, BaseFromRawValueAcceptsOnlyTheFourKinds)
{
    for (qint64 raw : {0, 1, 2, 3}) EXPECT_EQ(Trigger::baseFromRawValue(raw), Trigger::Base(raw));
    // Out-of-range numbers give an empty optional here; the exception for them comes from
    // Trigger::fromJson.
    for (qint64 raw : {-1, 4, 100}) EXPECT_FALSE(Trigger::baseFromRawValue(raw).has_value());
}

TEST(TriggerTest, UrlTriggerTakesAFreshIdOnEveryReadAndNeverStoresIt)
{
    URLTrigger original(QUrl(QStringLiteral("https://example.com/x")));
    const Json written = original.toJson();
    // Since the id isn't in the JSON, each read has to make a new one. An id of a URL trigger
    // therefore can't be used to recognise it after a document is reloaded.
    EXPECT_FALSE(written.contains("id"));
    const auto first = URLTrigger::fromJson(written);
    const auto second = URLTrigger::fromJson(first->toJson());
    EXPECT_EQ(second->url.get(), original.url.get());
    EXPECT_NE(first->id(), original.id());
    EXPECT_NE(second->id(), first->id());
    // Differing ids alone would still allow one of them to be null, so this is checked separately.
    EXPECT_FALSE(first->id().isNull());
}

TEST(TriggerTest, CopiesShareTheTriggerObject)
{
    const Trigger original(std::make_shared<KeystrokeTrigger>(sampleId, QString(), QStringLiteral("app")));
    const Trigger copy = original;
    // Copying a Trigger copies the pointer, not the object behind it. The edit made through one
    // copy is therefore visible in the other, and code that needs an independent trigger must
    // build a new object.
    copy.keystroke()->keystroke = QStringLiteral("\u2318P");
    EXPECT_EQ(original.keystroke()->keystroke.get(), QStringLiteral("\u2318P"));
    EXPECT_EQ(copy.triggerable(), original.triggerable());
    EXPECT_EQ(copy.id(), original.id());
}

TEST(TriggerTest, OwnActionTypesTitlesAndSymbols)
{
    struct Case {
        VantleTrigger::TriggerType type;
        const char* raw;
        const char* title;
        const char* image;
    };
    // Pairs each action type with its stored raw text, its title and its symbol name. The raw text
    // is part of the saved format, while the title is for display and may differ from it:
    // jumpToCard is shown as "Jump To Doc".
    const Case cases[] = {
        {VantleTrigger::TriggerType::startRecording, "startRecording", "Start Recording", "record.circle.fill"},
        {VantleTrigger::TriggerType::finishRecording, "finishRecording", "Finish Recording", "stop.circle.fill"},
        {VantleTrigger::TriggerType::cancelRecording, "cancelRecording", "Cancel Recording", "xmark.circle.fill"},
        {VantleTrigger::TriggerType::jumpToCard, "jumpToCard", "Jump To Doc",
         "arrow.up.right.and.arrow.down.left.rectangle.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(VantleTrigger::rawValue(c.type), QLatin1String(c.raw));
        // The raw text must lead back to the same type, which rules out two types sharing one
        // text.
        EXPECT_EQ(VantleTrigger::triggerTypeFromRawValue(QLatin1String(c.raw)), c.type);
        VantleTrigger trigger(sampleId, c.type);
        EXPECT_EQ(trigger.title(), QLatin1String(c.title));
        EXPECT_EQ(trigger.systemImageName(), QLatin1String(c.image));
        // The destination never enters the title.
        trigger.destinationURL = QUrl(QStringLiteral("vantle://card/7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
        EXPECT_EQ(trigger.title(), QLatin1String(c.title));
    }
    // Matching is case-sensitive, so a lower-case spelling gives no type.
    EXPECT_FALSE(VantleTrigger::triggerTypeFromRawValue(QStringLiteral("jumptocard")).has_value());
}

TEST(TriggerTest, EveryKindAnswersItsSymbol)
{
    // The fourth entry is left out here because the table test above checks the symbols per action
    // type.
    const auto triggers = oneOfEachKind();
    EXPECT_EQ(triggers[0].triggerable()->systemImageName(), QStringLiteral("link.circle.fill"));
    EXPECT_EQ(triggers[1].triggerable()->systemImageName(), QStringLiteral("circle.circle.fill"));
    EXPECT_EQ(triggers[2].triggerable()->systemImageName(), QStringLiteral("keyboard"));
}

TEST(TriggerTest, PublishedEditsAnnounceTheNewValueBeforeStoringIt)
{
    URLTrigger trigger(QUrl(QStringLiteral("https://example.com/old")));
    // One assignment must raise willChange exactly once on the owning object, besides calling the
    // sink.
    QSignalSpy changes(&trigger, &ObservableObject::willChange);
    QUrl seenNew;
    QUrl storedThen;
    trigger.url.sink(nullptr, [&](const QUrl& next) {
        seenNew = next;
        // Reads the property from inside the callback. It must still return the old URL, so an
        // observer that wants the new value has to use the argument and not the getter.
        storedThen = trigger.url.get();
    });
    trigger.url = QUrl(QStringLiteral("https://example.com/new"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(seenNew, QUrl(QStringLiteral("https://example.com/new")));
    EXPECT_EQ(storedThen, QUrl(QStringLiteral("https://example.com/old")));
}

TEST(KeystrokeTest, ReadsModifiersAnywhereAndTheLastCharacterAsKey)
{
    // Command maps to ControlModifier and control to MetaModifier, as Qt does on macOS. The shift
    // and option glyphs map to Shift and Alt.
    constexpr Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier;
    struct Case {
        const char* text;
        const char* key;
        Qt::KeyboardModifiers modifiers;
        bool function;
    };
    // The last character is the key even when it is a modifier glyph: command, K, shift gives the
    // shift glyph as key, and that glyph still sets ShiftModifier beside ControlModifier. The K in
    // the middle is dropped. A caret counts as the control glyph, and a leading "fn" sets the
    // function flag without becoming part of the key.
    const Case cases[] = {
        {"\u21E7\u2303\u2325\u2318K", "K", all, false},
        {"\u2318\u2325\u21E7\u2303K", "K", all, false},
        {"^K", "K", Qt::MetaModifier, false},
        {"\u2303K", "K", Qt::MetaModifier, false},
        {"\u2318K\u21E7", "\u21E7", Qt::ShiftModifier | Qt::ControlModifier, false},
        {"fn\u2318F", "F", Qt::ControlModifier, true},
        {"fn5", "5", {}, true},
        {"1", "1", {}, false},
        {"\u23182", "2", Qt::ControlModifier, false},
        // A key that is one character of two UTF-16 units stays whole.
        {"\u2318\U0001F600", "\U0001F600", Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto k = Keystroke::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(k->key, QString::fromUtf8(c.key));
        EXPECT_EQ(k->modifiers, c.modifiers);
        EXPECT_EQ(k->function, c.function);
    }
    // Without a last character there is no key, so empty text gives an empty optional.
    EXPECT_FALSE(Keystroke::parse(QString()).has_value());
}

TEST(KeystrokeTest, WritesGlyphsInTheirFixedOrderThenTheKeyInUpperCase)
{
    Keystroke k{QStringLiteral("k"), Qt::ControlModifier | Qt::ShiftModifier};
    // Shift comes before command although the modifiers were given the other way round, and "k" is
    // written as "K".
    EXPECT_EQ(k.text(), QStringLiteral("\u21E7\u2318K"));
    k.modifiers |= Qt::MetaModifier | Qt::AltModifier | Qt::KeypadModifier;   // the keypad has no glyph
    EXPECT_EQ(k.text(), QStringLiteral("\u21E7\u2303\u2325\u2318K"));
    // The function flag is not written.
    k.function = true;
    EXPECT_EQ(k.text(), QStringLiteral("\u21E7\u2303\u2325\u2318K"));
    // Text is not a full copy of a Keystroke: the parsed result has no function flag, no keypad
    // modifier and an upper-case key. The expected value leaves function at its default for that
    // reason.
    EXPECT_EQ(Keystroke::parse(k.text()),
              (Keystroke{QStringLiteral("K"), Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier}));
}

} // namespace
