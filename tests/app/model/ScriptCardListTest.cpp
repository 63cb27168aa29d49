// A script's card-list operations the card list builds on: blank cards before and after a
// card, the whole-list undo of a card-list change (and its redo, which runs the change
// again), and finding the current card and a card's index by id.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "platform/core/UndoManager.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

std::shared_ptr<Script> script(const QStringList& texts)
{
    Script::CardList cards;
    for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
    return std::make_shared<Script>(cards);
}

// A card without text shows as "_", so the expected lists can tell where a blank card went.
QStringList texts(const Script& script)
{
    QStringList result;
    for (const auto& card : script.cards()) result << (card->text().isEmpty() ? QStringLiteral("_") : card->text());
    return result;
}

TEST(ScriptCardListTest, BlankCardsGoAfterOrBeforeTheCardFoundById)
{
    struct Case {
        const char* name;
        std::optional<int> anchor;   // index of the anchor, none for no card, -1 for a card not in the script
        bool before;
        QStringList expected;
    };
    // An unknown anchor is treated differently on each side: inserting after it appends at the
    // end, inserting before it adds nothing.
    const Case cases[] = {
        {"after the first", 0, false, {"A", "_", "B", "C"}},
        {"after the last", 2, false, {"A", "B", "C", "_"}},
        {"after no card", std::nullopt, false, {"A", "B", "C", "_"}},
        {"after a stranger", -1, false, {"A", "B", "C", "_"}},
        {"before the first", 0, true, {"_", "A", "B", "C"}},
        {"before the last", 2, true, {"A", "B", "_", "C"}},
        {"before a stranger", -1, true, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = script({"A", "B", "C"});
        s->selectCard(s->cards()[1]->id());
        const Card stranger(QStringLiteral("elsewhere"));
        // Maps the case to an anchor: none gives a null pointer, -1 gives a card outside the
        // script, and 0 or more a card of this script.
        const Card* anchor = !c.anchor ? nullptr : *c.anchor < 0 ? &stranger : s->cards()[size_t(*c.anchor)].get();
        int published = 0;
        QObject::connect(s.get(), &ObservableObject::changed, [&] { ++published; });
        const auto added = c.before ? (anchor ? s->insertNewCardBefore(*anchor) : nullptr) : s->insertNewCard(anchor);
        EXPECT_EQ(texts(*s), c.expected);
        // Four expected entries mean a card was added. The stranger with before set keeps three,
        // so the call must return null.
        EXPECT_EQ(bool(added), c.expected.size() == 4);
        // The three starting cards are plain text, so the slide that makes hasSlides true is the
        // blank card's own.
        if (added) {
            ASSERT_TRUE(added->slide.get());
            EXPECT_TRUE(s->hasSlides());
        }
        // Inserting must leave the selection on B wherever B ends up: with a blank before the
        // first card, B moves from index 1 to index 2.
        EXPECT_EQ(s->currentCardId.get(), s->cards()[c.expected.indexOf("B")]->id());
    }
}

TEST(ScriptCardListTest, AChangeUndoesToTheExactListAndRedoesByRunningAgain)
{
    auto s = script({"A", "B"});
    UndoManager undo;
    const auto before = s->cards();
    // Looks up the front card when it runs, not when it is created, so a redo works on the list as
    // it is then.
    auto change = [&] { s->insertNewCard(s->cards().front().get()); };

    s->changeCardsWithUndo(&undo, change);
    ASSERT_EQ(texts(*s), (QStringList{"A", "_", "B"}));
    // Holding this pointer keeps the first blank card alive, so a later card cannot reuse its
    // address and pass for it.
    const auto firstBlank = s->cards()[1];

    // The second round starts from a redone list, which shows that a redo registers an undo step
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undo.undo();
        EXPECT_EQ(s->cards(), before);
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        EXPECT_EQ(texts(*s), (QStringList{"A", "_", "B"}));
        EXPECT_NE(s->cards()[1], firstBlank);   // a fresh card each time
        ASSERT_TRUE(undo.canUndo());
    }
}

TEST(ScriptCardListTest, ReplacingTheListUndoesAndRedoesBackAndForth)
{
    auto s = script({"A", "B", "C"});
    UndoManager undo;
    const auto original = s->cards();
    // Card lists compare by pointer, so the checks below require the very same objects in the
    // order C, A, B and back.
    const Script::CardList reordered{original[2], original[0], original[1]};
    s->replaceCardsRegisteringUndo(reordered, &undo);
    EXPECT_EQ(s->cards(), reordered);
    undo.undo();
    EXPECT_EQ(s->cards(), original);
    undo.redo();
    EXPECT_EQ(s->cards(), reordered);
    undo.undo();
    EXPECT_EQ(s->cards(), original);
}

TEST(ScriptCardListTest, AnUndoOutlivingItsScriptDoesNothing)
{
    UndoManager undo;
    {
        // The inner block owns the only shared pointer to the script, so the script is destroyed
        // at its end while the undo step stays registered.
        auto s = script({"A"});
        s->changeCardsWithUndo(&undo, [&] { s->insertNewCard(nullptr); });
    }
    ASSERT_TRUE(undo.canUndo());
    undo.undo();   // must not touch the gone script
    EXPECT_FALSE(undo.canRedo());
}

TEST(ScriptCardListTest, LookupsFindTheFirstCardWithTheId)
{
    auto s = script({"A", "B"});
    const auto a = s->cards()[0], b = s->cards()[1];
    EXPECT_EQ(s->findCurrentCard(s->cards()), nullptr);   // no current card
    EXPECT_EQ(s->findCurrentCard({}), nullptr);
    s->selectCard(b->id());
    EXPECT_EQ(s->findCurrentCard(s->cards()), b);

    auto twin = std::make_shared<Card>(QStringLiteral("twin"));
    // Two cards now share an id. The lookup goes by id, not by address: asked for b, which stands
    // at index 2, it answers 1, where the twin stands.
    twin->setId(b->id());
    const Script::CardList withTwins{a, twin, b};
    EXPECT_EQ(s->findCurrentCard(withTwins), twin);
    EXPECT_EQ(Script::firstIndexOfId(withTwins, b.get()), 1);
    EXPECT_EQ(Script::firstIndexOfId(withTwins, nullptr), std::nullopt);
    const Card stranger(QStringLiteral("x"));
    EXPECT_EQ(Script::firstIndexOfId(withTwins, &stranger), std::nullopt);
}

} // namespace
} // namespace vantle
