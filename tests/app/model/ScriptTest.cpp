// The script: its JSON form with the older card-list key and the inferred production
// software (reading never touches the user's setting), the current card, stepping,
// deleting with undo and redo, the camera source in force, and unique ids on insertion.
#include "app/model/Script.h"

#include "app/model/URLTrigger.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

namespace vantle {
namespace {

// Each call parses the file anew, so a test can edit the returned value without affecting another.
Json fixture(const char* name) { return json::parse(test::readFixture(QStringLiteral("model/") + name)); }

std::shared_ptr<Card> card(const QString& text) { return std::make_shared<Card>(text); }

Script::CardList threeCards() { return {card("one"), card("two"), card("three")}; }

QStringList texts(const Script& script)
{
    QStringList out;
    for (const auto& c : script.cards()) out.append(c->text());
    return out;
}

// The production software setting lives in the shared Defaults and outlasts a script. It is
// removed before and after each test, because a value left behind would change what a new Script
// starts with. setting() returns the raw stored value, so an absent setting can be told from one
// that names the default.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::standard().remove(Script::defaultProductionSoftwareKey); }
    void TearDown() override { Defaults::standard().remove(Script::defaultProductionSoftwareKey); }
    static std::optional<Json> setting() { return Defaults::standard().value(Script::defaultProductionSoftwareKey); }
};

TEST_F(ScriptTest, NewScriptDefaults)
{
    Script script;
    EXPECT_EQ(script.productionSoftware(), ProductionSoftware::ecammLive);
    EXPECT_EQ(script.info->description, QStringLiteral("Not used!"));
    EXPECT_FALSE(script.info->packSourcePath);
    EXPECT_EQ(script.keyCommandOptions.get(),
              (QStringList{"⌘1", "⌘2", "⌘3", "⌘4", "⌘5", "⌘6", "⌘7", "⌘8", "⌘9"}));
    EXPECT_FALSE(script.hasSlides());
    EXPECT_FALSE(script.currentCardId.get());
    EXPECT_FALSE(setting());   // the default is read, not written

    Script::setDefaultProductionSoftware(ProductionSoftware::mimoLive);
    // The setting is consulted on construction: this script starts with mimoLive, where the one
    // above fell back to ecammLive. Its single heading card is enough for hasSlides.
    Script withInfo({card("# slide")}, TarquelleInfo{QStringLiteral("Show"), QStringLiteral("/packs/a")});
    EXPECT_EQ(withInfo.productionSoftware(), ProductionSoftware::mimoLive);
    EXPECT_EQ(withInfo.info->packSourcePath, QStringLiteral("/packs/a"));
    EXPECT_TRUE(withInfo.hasSlides());

    // Choosing the software on a script also stores it as the user's setting, by name. Reading a
    // script from JSON does not.
    withInfo.setProductionSoftware(ProductionSoftware::obsStudio);
    EXPECT_EQ(setting(), Json("obsStudio"));
}

TEST_F(ScriptTest, ReadsTheOriginalEncodersFormAndWritesInTheFixedOrder)
{
    auto script = Script::fromJson(fixture("script.json"));
    EXPECT_EQ(texts(*script), (QStringList{"# Hello\n* one\n* two (aside)", "Plain words"}));   // not "segments"
    EXPECT_EQ(script->productionSoftware(), ProductionSoftware::mimoLive);
    EXPECT_EQ(script->productionSoftwareDocumentId.get(), QStringLiteral("doc-42"));
    EXPECT_EQ(script->knownSourceNames.get(), (QStringList{"Desk Cam", "Screen / Left"}));
    EXPECT_EQ(script->keyCommandOptions.get(), (QStringList{"⌘1", "⌘2", "⌘3"}));
    EXPECT_TRUE(script->hasSlides());
    EXPECT_FALSE(script->currentCardId.get());
    EXPECT_EQ(script->cards()[0]->slide.get()->mediaItem.get()->volume.get(), 0.1f);

    const Json out = script->toJson();
    // The expected order is not alphabetical, so this also relies on Json iterating its keys as
    // they were inserted.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"productionSoftware", "info", "cards", "keyCommandOptions",
                                              "knownSourceNames", "productionSoftwareDocumentId"}));
    // Ids are written in upper case without braces, which differs from what QUuid::toString gives
    // by default.
    EXPECT_EQ(out.at("cards").at(0).at("id"), "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
    // One pass through reading and writing must reproduce the written form exactly, so repeated
    // saves do not drift.
    EXPECT_EQ(Script::fromJson(out)->toJson(), out);

    // An absent document id is left out of the JSON, not written as null.
    script->productionSoftwareDocumentId = std::nullopt;
    EXPECT_FALSE(script->toJson().contains("productionSoftwareDocumentId"));
}

TEST_F(ScriptTest, ReadsTheOlderCardListKey)
{
    auto script = Script::fromJson(fixture("script-segments.json"));
    EXPECT_EQ(texts(*script), (QStringList{"Intro", "* point"}));
    EXPECT_FALSE(script->toJson().contains("segments"));
    EXPECT_TRUE(script->toJson().contains("cards"));

    // One unreadable card in "cards" sends the whole list to "segments".
    Json mixed = fixture("script.json");
    mixed["cards"][1].erase("text");
    EXPECT_EQ(texts(*Script::fromJson(mixed)), (QStringList{"stale"}));
}

TEST_F(ScriptTest, FailsWithoutInfoOrAnyReadableCardList)
{
    Json noInfo = fixture("script.json");
    noInfo.erase("info");
    EXPECT_THROW(Script::fromJson(noInfo), CodingError);

    Json badInfo = fixture("script.json");
    // info needs its description, and its optional packSourcePath must be a string when present. A
    // wrong type there is an error, unlike in the script's own lenient keys.
    badInfo["info"] = Json::parse(R"({"packSourcePath":"/x"})");
    EXPECT_THROW(Script::fromJson(badInfo), CodingError);
    badInfo["info"] = Json::parse(R"({"description":"x","packSourcePath":5})");
    EXPECT_THROW(Script::fromJson(badInfo), CodingError);

    Json noCards = fixture("script.json");
    // Both keys have to go, since "segments" would otherwise stand in for the missing "cards".
    noCards.erase("cards");
    noCards.erase("segments");
    EXPECT_THROW(Script::fromJson(noCards), CodingError);

    Json badSegments = fixture("script-segments.json");
    badSegments["segments"][0].erase("id");
    EXPECT_THROW(Script::fromJson(badSegments), CodingError);

    EXPECT_THROW(Script::fromJson(Json::array()), CodingError);
}

TEST_F(ScriptTest, LenientKeysFallBack)
{
    // A wrong type in one of these three keys falls back without failing the read. One bad element
    // spoils a whole list: ["⌘1", 2] gives the nine default commands, not just the first. A string
    // in place of the source names gives an empty list, and a number as document id gives none.
    Json stored = fixture("script.json");
    stored["keyCommandOptions"] = Json::parse(R"(["⌘1", 2])");
    stored["knownSourceNames"] = "Desk Cam";
    stored["productionSoftwareDocumentId"] = 17;
    auto script = Script::fromJson(stored);
    EXPECT_EQ(script->keyCommandOptions.get(), Script::defaultKeyCommandOptions());
    EXPECT_TRUE(script->knownSourceNames->isEmpty());
    EXPECT_FALSE(script->productionSoftwareDocumentId.get());
}

// Reading runs for previews, pasted data and content packs too, so it leaves the user's
// setting alone; the open the user asked for adopts the document's choice explicitly.
TEST_F(ScriptTest, ProductionSoftwareIsInferredAndOnlyAdoptedOnRequest)
{
    // expected is what reading infers, and adopted is the setting after the explicit call, nullopt
    // when nothing is stored. The fixture names no software but has a scene name on its first
    // card. A scene name that is a string, even an empty one, implies obsStudio; null counts as
    // missing. The ecammLive fallback is a guess from nothing, so it is not adopted.
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        ProductionSoftware expected;
        std::optional<Json> adopted;
    };
    const Case cases[] = {
        {"named", [](Json& j) { j["productionSoftware"] = "mimoLive"; }, ProductionSoftware::mimoLive, Json("mimoLive")},
        {"missing, OBS scene", [](Json&) {}, ProductionSoftware::obsStudio, Json("obsStudio")},
        {"unknown name, OBS scene", [](Json& j) { j["productionSoftware"] = "vMix"; }, ProductionSoftware::obsStudio,
         Json("obsStudio")},
        {"empty OBS scene", [](Json& j) { j["segments"][0]["obsSceneName"] = ""; }, ProductionSoftware::obsStudio,
         Json("obsStudio")},
        {"missing, no OBS scene", [](Json& j) { j["segments"][0].erase("obsSceneName"); },
         ProductionSoftware::ecammLive, std::nullopt},
        {"null, no OBS scene",
         [](Json& j) {
             j["productionSoftware"] = nullptr;
             j["segments"][0]["obsSceneName"] = nullptr;
         },
         ProductionSoftware::ecammLive, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have adopted a value, which would break the check that reading
        // alone stores nothing.
        Defaults::standard().remove(Script::defaultProductionSoftwareKey);
        Json stored = fixture("script-segments.json");
        c.edit(stored);
        auto script = Script::fromJson(stored);
        EXPECT_EQ(script->productionSoftware(), c.expected);
        EXPECT_FALSE(setting());
        script->adoptProductionSoftwareAsDefault();
        EXPECT_EQ(setting(), c.adopted);
    }

    // A setting the user made is not reset by a document that names nothing.
    Script::setDefaultProductionSoftware(ProductionSoftware::mimoLive);
    Json plain = fixture("script-segments.json");
    plain["segments"][0].erase("obsSceneName");
    auto script = Script::fromJson(plain);
    // Reading ignores the stored mimoLive and reports ecammLive, whereas a newly constructed
    // script would take the setting. Adopting afterwards leaves mimoLive in place.
    EXPECT_EQ(script->productionSoftware(), ProductionSoftware::ecammLive);
    script->adoptProductionSoftwareAsDefault();
    EXPECT_EQ(setting(), Json("mimoLive"));
}

TEST_F(ScriptTest, HasSlidesFollowsEveryCardListWrite)
{
    Script script;
    QSignalSpy announced(&script, &ObservableObject::willChange);
    int hasSlidesWrites = 0;
    // Subscribing does not call the handler: the count of 3 below is one call each for setCards,
    // modifyCards and updateHasSlides.
    script.sinkHasSlides(nullptr, [&](bool) { ++hasSlidesWrites; });

    script.setCards({card("plain"), card("# slide")});
    EXPECT_TRUE(script.hasSlides());
    script.modifyCards([](Script::CardList& cards) { cards.pop_back(); });
    EXPECT_FALSE(script.hasSlides());
    script.updateHasSlides();   // unchanged, still published
    EXPECT_EQ(hasSlidesWrites, 3);
    // Five announcements match two writes of the card list plus three of hasSlides.
    EXPECT_EQ(announced.count(), 5);
}

TEST_F(ScriptTest, CurrentCardAndSelection)
{
    Script script(threeCards());
    EXPECT_FALSE(script.currentCardIndex());

    QSignalSpy announced(&script, &ObservableObject::willChange);
    script.selectCard(script.cards()[1]->id());
    EXPECT_EQ(script.currentCardIndex(), 1);
    // Only the count from here on matters: selecting the card that is already current must
    // announce nothing more.
    const int afterSelect = announced.count();
    EXPECT_GT(afterSelect, 0);
    script.selectCard(script.cards()[1]->id());   // already current
    EXPECT_EQ(announced.count(), afterSelect);

    const QUuid stranger = QUuid::createUuid();
    script.selectCard(stranger);   // allowed, but no card is current
    EXPECT_EQ(script.currentCardId.get(), stranger);
    EXPECT_FALSE(script.currentCardIndex());
    script.selectCard(std::nullopt);
    EXPECT_FALSE(script.currentCardId.get());
}

TEST_F(ScriptTest, StepsByOffsetWithinTheList)
{
    Script script(threeCards());
    const auto& c = script.cards();
    struct Case {
        int from;
        int offset;
        int expected;   // -1: nothing
    };
    // The target index is limited to the list, and landing on the starting card gives nothing.
    // From 0 by 10 the index is cut to 2, the last card; from 2 by 1 it is also cut to 2, which is
    // where the step began, so the result is null. An offset of 0 gives null for the same reason.
    const Case cases[] = {{2, 1, -1}, {0, -1, -1}, {1, 0, -1}, {0, 10, 2}, {2, -10, 0}, {0, 1, 1}, {2, -1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " by " << k.offset);
        auto result = script.card(k.offset, *c[size_t(k.from)]);
        if (k.expected < 0)
            EXPECT_EQ(result, nullptr);
        else
            EXPECT_EQ(result, c[size_t(k.expected)]);
    }
    EXPECT_EQ(script.card(1, Card(QStringLiteral("elsewhere"))), nullptr);
}

TEST_F(ScriptTest, DeletingTheCurrentCardSelectsItsNeighbour)
{
    struct Case {
        int cards;
        int deleted;
        int newCurrent;   // index in the original list, -1: none
    };
    // The card after the deleted one becomes current, or the one before it when the last is
    // deleted. Deleting index 1 of 3 selects the original index 2, deleting index 2 selects index
    // 1, and deleting the only card leaves none.
    const Case cases[] = {{3, 1, 2}, {3, 2, 1}, {1, 0, -1}, {3, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.deleted << " of " << k.cards);
        Script::CardList list;
        for (int i = 0; i < k.cards; ++i) list.push_back(card(QString::number(i)));
        // This copy keeps the original indexes and the deleted card alive, since the script's own
        // list shrinks.
        const Script::CardList original = list;
        Script script(list);
        UndoManager undo;
        script.selectCard(original[size_t(k.deleted)]->id());
        script.deleteCard(*original[size_t(k.deleted)], &undo);
        EXPECT_EQ(int(script.cards().size()), k.cards - 1);
        if (k.newCurrent < 0)
            EXPECT_FALSE(script.currentCardId.get());
        else
            EXPECT_EQ(script.currentCardId.get(), original[size_t(k.newCurrent)]->id());
    }

    Script script(threeCards());
    UndoManager undo;
    script.selectCard(script.cards()[0]->id());
    const QUuid current = script.cards()[0]->id();
    script.deleteCard(*script.cards()[2], &undo);
    EXPECT_EQ(script.currentCardId.get(), current);   // another card's deletion leaves it
}

TEST_F(ScriptTest, DeleteUndoAndRedoRoundTrip)
{
    Script script(threeCards());
    UndoManager undo;
    const auto middle = script.cards()[1];
    // Comparing the whole JSON covers the order and content of all cards. That the same object
    // returns needs the separate pointer check, as an equal copy would write the same JSON.
    const Json before = script.toJson();

    script.deleteCard(*middle, &undo);
    const Json after = script.toJson();
    EXPECT_EQ(texts(script), (QStringList{"one", "three"}));

    for (int round = 0; round < 2; ++round) {
        undo.undo();
        EXPECT_EQ(script.toJson(), before);
        EXPECT_EQ(script.cards()[1], middle);   // the same object comes back
        undo.redo();
        EXPECT_EQ(script.toJson(), after);
    }
}

// Deleting the current "two" makes "three" current. Undo puts "two" back in the list but leaves
// the selection on "three", so anyone relying on undo to restore the selection must do that
// separately.
TEST_F(ScriptTest, DeleteUndoDoesNotRestoreTheCurrentCard)
{
    Script script(threeCards());
    UndoManager undo;
    const auto middle = script.cards()[1];
    script.selectCard(middle->id());
    script.deleteCard(*middle, &undo);
    const auto nowCurrent = script.currentCardId.get();
    undo.undo();
    EXPECT_EQ(script.currentCardId.get(), nowCurrent);
}

// Edits made without undo can shorten the list below the deleted card's index.
TEST_F(ScriptTest, DeleteUndoAfterTheListShrankAppendsTheCard)
{
    Script script(threeCards());
    UndoManager undo;
    const auto last = script.cards()[2];
    script.deleteCard(*last, &undo);
    // The deleted card stood at index 2 and only one card is left now, so undo has to put it at
    // the end, index 1, instead of past it.
    script.setCards({script.cards()[0]});
    undo.undo();
    EXPECT_EQ(texts(script), (QStringList{"one", "three"}));
    EXPECT_EQ(script.cards().back(), last);
}

TEST_F(ScriptTest, DeleteNeedsAnUndoManagerAndACardOfTheScript)
{
    Script script(threeCards());
    // Without an undo manager the deletion is refused altogether, so a card cannot be lost beyond
    // recall.
    script.deleteCard(*script.cards()[0], nullptr);
    EXPECT_EQ(script.cards().size(), 3u);

    UndoManager undo;
    // A card outside the script must not leave an empty undo step behind either.
    script.deleteCard(Card(QStringLiteral("elsewhere")), &undo);
    EXPECT_EQ(script.cards().size(), 3u);
    EXPECT_FALSE(undo.canUndo());
}

// The source in force is the name set on the card itself or, failing that, on the nearest earlier
// card that has one. With none set the answer is an empty string, while a card outside the script
// gives nullopt, so callers can tell the two apart. Once "one" has Wide, "two" inherits it; an
// empty name set on "two" then ends the search there.
TEST_F(ScriptTest, CameraSourceInForce)
{
    Script script(threeCards());
    const auto& c = script.cards();
    EXPECT_EQ(script.cameraSourceName(*c[0]), QString());
    EXPECT_EQ(script.cameraSourceName(Card(QStringLiteral("elsewhere"))), std::nullopt);
    EXPECT_EQ(Script().cameraSourceName(*c[0]), std::nullopt);

    c[0]->cameraSourceName = QStringLiteral("Wide");
    c[2]->cameraSourceName = QStringLiteral("Close");
    EXPECT_EQ(script.cameraSourceName(*c[1]), QStringLiteral("Wide"));
    EXPECT_EQ(script.cameraSourceName(*c[2]), QStringLiteral("Close"));
    c[1]->cameraSourceName = QString();   // an empty name counts
    EXPECT_EQ(script.cameraSourceName(*c[1]), QString());
}

TEST_F(ScriptTest, FullTextJoinsCardsWithOneEmptyLine)
{
    // The separator stands only between cards: an empty script gives an empty text, and nothing
    // follows the last card.
    EXPECT_EQ(Script().fullText(), QString());
    Script script(threeCards());
    EXPECT_EQ(script.fullText(), QStringLiteral("one\n\ntwo\n\nthree"));
}

// Pasting the same copied cards twice must not put two cards with one id in a script.
TEST_F(ScriptTest, MakeIdsUniqueRenamesOnlyCardsWhoseIdIsTaken)
{
    Script script(threeCards());
    const Json copied = script.cards()[0]->toJson();
    const QUuid keptId = QUuid::createUuid();
    // The two copies clash with the script's first card and with each other, so checking them
    // against the script alone would not be enough. The fresh card has a free id and must keep it.
    Script::CardList pasted{Card::fromJson(copied), Card::fromJson(copied), card("fresh")};
    pasted[2]->setId(keptId);

    // Changes the pasted cards in place, before they join the list, so two cards with one id never
    // stand in the script together.
    script.makeIdsUnique(pasted);
    script.modifyCards([&](Script::CardList& cards) { cards.insert(cards.end(), pasted.begin(), pasted.end()); });

    std::set<QUuid> ids;
    for (const auto& c : script.cards()) ids.insert(c->id());
    EXPECT_EQ(ids.size(), script.cards().size());
    EXPECT_EQ(pasted[2]->id(), keptId);
    EXPECT_EQ(pasted[0]->text(), QStringLiteral("one"));

    const QUuid existing = script.cards()[0]->id();
    script.makeIdsUnique({script.cards()[0]});   // a card of the script itself keeps its id
    EXPECT_EQ(script.cards()[0]->id(), existing);
}

// Saves write the script with the project's own writer; its bytes must be those the
// general writer gives, for a large script of every common member as for the fixtures.
TEST(ScriptJson, WrittenBytesAreThoseOfTheGeneralWriter)
{
    Script::CardList cards;
    for (int i = 0; i < 50; ++i) {
        auto slide = std::make_shared<Slide>(std::nullopt, QStringLiteral("image-%1.png").arg(i));
        // The quotes in the file name need escaping, and the multiples of 0.1f have no exact
        // binary value, so the two writers must also agree on how they format numbers.
        slide->mediaItem = std::make_shared<MediaItem>(QStringLiteral("clip \"%1\".mp4").arg(i), QStringLiteral("public.mpeg-4"),
                                                       std::nullopt, nullptr, i % 2 == 0, std::nullopt, false,
                                                       MediaTime::zero(), MediaItem::FollowAction::pause, 0.1f * float(i),
                                                       1.0f, 1.0f);
        Card::TriggerList triggers{Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("vantle://next/%1").arg(i))))};
        // Newlines, a tab and a backslash must be escaped, while the accented letter and the ⌘
        // sign must come out as plain UTF-8.
        cards.push_back(std::make_shared<Card>(
            QStringLiteral("# Part %1\n* Point\t\u00e9\u2318 (remark)\n> Quote ~ Someone\n^ Note /path\\x").arg(i), slide,
            triggers, QStringLiteral("Camera %1").arg(i % 3)));
    }
    Script script(cards);
    // The emoji is a surrogate pair in a QString and four bytes in UTF-8, so it tests the
    // conversion beyond the basic plane.
    script.knownSourceNames = QStringList{QStringLiteral("Camera 0"), QStringLiteral("Desk \U0001F600")};
    for (const Json& value : {script.toJson(), fixture("script.json"), fixture("script-segments.json")}) {
        // An indent of -1 gives the compact form, false keeps non-ASCII characters unescaped, and
        // replace puts a substitute for invalid UTF-8 where the default would throw.
        const std::string general = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(json::dump(value), QByteArray(general.data(), qsizetype(general.size())));
    }
    EXPECT_EQ(json::dump(Script::fromJson(script.toJson())->toJson()), json::dump(script.toJson()));
}

// The cards of a long script are written, and read, side by side: each record must land
// at its card's place, and a read-back script must write the same bytes.
TEST(ScriptJson, LongScriptsKeepEveryCardInPlace)
{
    Script::CardList cards;
    // arg fills both places with the same number, so each card has its own text and a record in
    // the wrong place shows up.
    for (int i = 0; i < 300; ++i) cards.push_back(card(QStringLiteral("# Card %1\n* Point %1").arg(i)));
    Script script(cards);
    const Json written = script.toJson();
    ASSERT_EQ(written["cards"].size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(written["cards"][i], cards[i]->toJson()) << i;
    // Goes through the bytes, not just the Json value, as loading a saved script does.
    const auto read = Script::fromJson(json::parse(json::dump(written)));
    ASSERT_EQ(read->cards().size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(read->cards()[i]->id(), cards[i]->id()) << i;
    EXPECT_EQ(json::dump(read->toJson()), json::dump(written));
}

// Cards read on helpers belong to the reading thread, as if read there: a handler queued
// to a card (or its slide) runs on this thread's event loop, not on a helper that is gone.
TEST(ScriptJson, CardsOfALongScriptBelongToTheReadingThread)
{
    Script::CardList cards;
    for (int i = 0; i < 300; ++i) {
        // Slides and triggers give each record nested objects, so the thread check reaches below
        // the card itself.
        auto slide = std::make_shared<Slide>(std::nullopt, QStringLiteral("image-%1.png").arg(i));
        Card::TriggerList triggers{Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("vantle://next"))))};
        cards.push_back(std::make_shared<Card>(QStringLiteral("* Point %1").arg(i), slide, triggers));
    }
    const auto read = Script::fromJson(json::parse(json::dump(Script(cards).toJson())));
    for (const auto& c : read->cards()) {
        // An assertion, so that a card on the wrong thread ends the test here instead of leaving
        // the wait below to time out.
        ASSERT_EQ(c->thread(), QThread::currentThread());
        ASSERT_EQ(c->slide.get()->thread(), QThread::currentThread());
    }
    int ran = 0;
    // A queued call is posted to the card's thread and runs only when that thread's event loop
    // does, hence the spinning below. The handlers then run on this thread, so the plain counter
    // needs no lock.
    for (const auto& c : read->cards()) QMetaObject::invokeMethod(c.get(), [&] { ++ran; }, Qt::QueuedConnection);
    EXPECT_TRUE(test::spinUntil([&] { return ran == int(cards.size()); })) << ran;
}

// However the cards are shared out, a script with several unreadable cards reports the
// first of them.
TEST(ScriptJson, ALongScriptReportsItsFirstUnreadableCard)
{
    Script::CardList cards;
    for (int i = 0; i < 400; ++i) cards.push_back(card(QStringLiteral("Card %1").arg(i)));
    Json written = Script(cards).toJson();
    written["segments"] = written["cards"];   // the older key: its error is the one reported
    written.erase("cards");
    // The two bad cards lack different members, so the message tells which was reported. Card 37
    // comes first and lacks its text; card 390 lacks its id and may well be reached earlier when
    // the work is shared out.
    written["segments"][390].erase("id");
    written["segments"][37].erase("text");
    // Helpers can finish in a different order each time, so a single correct report would prove
    // little.
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            Script::fromJson(written);
            FAIL() << "read a script with unreadable cards";
        } catch (const CodingError& e) {
            EXPECT_NE(std::string(e.what()).find("\"text\""), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace vantle
