/*
 * Sends card-text requests to a loopback HTTP peer and checks where the returned cards land in the
 * script, how they are undone, and what a failure leaves behind. A test builds a document, makes a
 * CardTextGeneration over it and calls run(), which spins the event loop until the answer's
 * callback has fired. The peer serves whatever the fixture's answer holds when a request arrives,
 * so assigning to it changes how the service behaves. The settings store sits in a temporary
 * directory owned by the fixture, so a stored choice reaches later generations of the same test
 * but no other test.
 */
#include "app/services/CardTextGeneration.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/StudioWebsiteClient.h"
#include "platform/core/Defaults.h"
#include "platform/core/UndoManager.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Peer = test::LoopbackHttpPeer;

QStringList texts(const Script& script)
{
    QStringList all;
    for (const auto& card : script.cards()) all << card->text();
    return all;
}

struct CardTextGenerationTest : ::testing::Test {
    // Captures only this and reads answer when a request arrives, by which time the member
    // declared after it has been built.
    Peer peer{[this](const Peer::Request&) { return answer; }};
    Peer::Response answer = Peer::Response::json(R"({"cards":[{"text":"A","imagePrompt":"a cat"},{"text":"B"},{"text":"C"}]})");
    StudioWebsiteClient website{{[this] { return peer.url().toString(); }, {}}};
    // The directory is declared first because the store's path is taken from it; destruction runs
    // the other way, so the store goes before its directory is deleted.
    struct {
        QTemporaryDir dir;
        Defaults store{dir.filePath(QStringLiteral("defaults.json"))};
    } settings;

    std::shared_ptr<TarquelleDoc> document(const QStringList& cards)
    {
        Script::CardList list;
        for (const QString& text : cards) list.push_back(std::make_shared<Card>(text));
        return std::make_shared<TarquelleDoc>(std::make_shared<Script>(std::move(list)), TarquelleDoc::defaultConfiguration());
    }
    // The optional keeps "no answer yet" apart from an answer of false. On a timeout it comes back
    // empty, which equals neither true nor false, so the caller's own comparison fails too.
    std::optional<bool> run(CardTextGeneration& generation)
    {
        std::optional<bool> received;
        generation.generate([&](bool r) { received = r; });
        EXPECT_TRUE(test::spinUntil([&] { return received.has_value(); }));
        return received;
    }
};

TEST_F(CardTextGenerationTest, ReturnedCardsFollowTheSelectedCardInTheirOrder)
{
    struct Case {
        QStringList before;
        int selected;   // -1: nothing
        QStringList after;
    };
    // Selecting index 2 of five cards puts the new ones from position 3 on. Without a selection
    // they follow the first card, so "1", "2" becomes "1", "A", "B", "C", "2", and an empty script
    // takes them at its start.
    const Case cases[] = {
        {{"1", "2", "3", "4", "5"}, 2, {"1", "2", "3", "A", "B", "C", "4", "5"}},
        {{"1", "2"}, 1, {"1", "2", "A", "B", "C"}},
        {{"1", "2"}, -1, {"1", "A", "B", "C", "2"}},
        {{}, -1, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.join(',').toStdString());
        auto doc = document(c.before);
        std::vector<std::shared_ptr<Card>> selection;
        if (c.selected >= 0) selection.push_back(doc->script()->cards()[std::size_t(c.selected)]);
        CardTextGeneration generation(doc, selection, &settings.store, &website);
        EXPECT_EQ(run(generation), true);
        EXPECT_EQ(texts(*doc->script()), c.after);
    }
}

// The request's place is the one the selected card had when the request was made: cards
// that come and go meanwhile do not move it, and a script that has shrunk below it gets
// the cards at its end. The deleted card does not come back.
TEST_F(CardTextGenerationTest, TheCardsGoWhereTheSelectedCardWasWhenTheRequestWasMade)
{
    // The start index is 1 in each row, so the cards go in at position 2 or at the end of a
    // shorter script. With "0" added above, position 2 falls after "1"; with "1" removed, two
    // cards are left and position 2 is the end; with one card left they go in at 1, with none at
    // 0.
    const struct {
        const char* name;
        std::function<void(Script&)> meanwhile;
        QStringList after;
    } cases[] = {
        {"a card added above", [](Script& s) { s.insertNewCardBefore(*s.cards()[0])->setText("0"); },
         {"0", "1", "A", "B", "C", "2", "3"}},
        {"a card removed above", [](Script& s) { s.setCards({s.cards()[1], s.cards()[2]}); }, {"2", "3", "A", "B", "C"}},
        {"the selected card and those after it removed", [](Script& s) { s.setCards({s.cards()[0]}); }, {"1", "A", "B", "C"}},
        {"every card removed", [](Script& s) { s.setCards({}); }, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = document({"1", "2", "3"});
        CardTextGeneration generation(doc, {doc->script()->cards()[1]}, &settings.store, &website);
        ASSERT_EQ(generation.startIndex.get(), 1);
        // The edit falls between the constructor and generate(), so the place has to be the one
        // taken by the constructor.
        c.meanwhile(*doc->script());
        EXPECT_EQ(generation.startIndex.get(), 1) << "fixed when the request was made";
        ASSERT_EQ(run(generation), true);
        EXPECT_EQ(texts(*doc->script()), c.after);
    }
}

TEST_F(CardTextGenerationTest, InsertedCardsKeepTheirContentAndUndoTakesThemAllBack)
{
    auto doc = document({"1", "2"});
    UndoManager& undo = *doc->undoManager();
    {
        // The generation is destroyed at the end of this block, so the undo and redo below have to
        // work without it.
        CardTextGeneration generation(doc, {}, &settings.store, &website);
        ASSERT_EQ(run(generation), true);
    }
    const auto& inserted = doc->script()->cards()[1];
    ASSERT_TRUE(inserted->generatedContent.get());
    EXPECT_EQ(inserted->generatedContent.get()->imagePrompt, QStringLiteral("a cat"));
    // A single undo has to remove all three cards, so their insertion must form one undo step.
    undo.undo();
    EXPECT_EQ(texts(*doc->script()), (QStringList{"1", "2"}));
    undo.redo();
    EXPECT_EQ(texts(*doc->script()), (QStringList{"1", "A", "B", "C", "2"}));
}

TEST_F(CardTextGenerationTest, AFailureInsertsNothingAndLeavesTheClientsError)
{
    auto doc = document({"1"});
    CardTextGeneration generation(doc, {}, &settings.store, &website);
    // The first answer is well-formed JSON whose card lacks its text, the second carries a failure
    // status; both must end the same way.
    for (const Peer::Response& bad : {Peer::Response::json(R"({"cards":[{"imagePrompt":"no text"}]})"),
                                      Peer::Response::json("nope", 500)}) {
        answer = bad;
        EXPECT_EQ(run(generation), false);
        EXPECT_EQ(texts(*doc->script()), QStringList{"1"});
        ASSERT_TRUE(generation.openApiClient.get());
        EXPECT_TRUE(generation.openApiClient.get()->error.get().has_value());
        EXPECT_FALSE(generation.openApiClient.get()->busy.get());
    }
    // The same generation runs a third time after two failures, so an error left over from them
    // would show here.
    answer = Peer::Response::json(R"({"cards":[]})");
    EXPECT_EQ(run(generation), true) << "an empty list still counts as received";
    EXPECT_FALSE(generation.openApiClient.get()->error.get().has_value()) << "each attempt has a new client";
}

TEST_F(CardTextGenerationTest, TheScriptGoesAlongOnlyWhenTheUserAllowsIt)
{
    auto doc = document({"Hello", "World"});
    CardTextGeneration generation(doc, {}, &settings.store, &website);
    EXPECT_FALSE(generation.uploadScriptForContext.get()) << "off until the user turns it on";
    generation.prompt.set(QStringLiteral("more"));
    EXPECT_FALSE(generation.toJson().contains("script"));
    generation.setUploadScriptForContext(true);
    const Json body = generation.toJson();
    ASSERT_TRUE(body.contains("script"));
    EXPECT_EQ(body["script"], json::toStd(doc->script()->fullText()));
    // The body also carries cardsWanted, which sorts before prompt, so this holds the object to
    // the order in which its fields were written.
    EXPECT_EQ(body.begin().key(), "prompt");
    CardTextGeneration next(doc, {}, &settings.store, &website);
    EXPECT_TRUE(next.uploadScriptForContext.get()) << "the choice is kept";
}

TEST_F(CardTextGenerationTest, TheClientIsBusyWhileTheRequestRuns)
{
    auto doc = document({"1"});
    CardTextGeneration generation(doc, {}, &settings.store, &website);
    std::optional<bool> received;
    // Called directly because run() returns only after the answer, when the busy state could no
    // longer be seen.
    generation.generate([&](bool r) { received = r; });
    ASSERT_TRUE(generation.openApiClient.get());
    EXPECT_TRUE(generation.openApiClient.get()->busy.get());
    ASSERT_TRUE(test::spinUntil([&] { return received.has_value(); }));
    EXPECT_FALSE(generation.openApiClient.get()->busy.get());
}

} // namespace
} // namespace vantle
