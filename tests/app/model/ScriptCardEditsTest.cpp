// Moving cards within a script: the moved cards keep their order and land right before
// the target, a move that changes nothing registers nothing, and undo and redo give the
// very card objects back in each order.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/ScriptCardEdits.h"
#include "platform/core/UndoManager.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

QStringList texts(const Script& script)
{
    QStringList out;
    for (const auto& card : script.cards()) out << card->text();
    return out;
}

TEST(ScriptCardEditsTest, MovedCardsLandBeforeTheTargetInTheirOrder)
{
    struct Case {
        const char* what;
        std::vector<int> moved;   // in the order of the drag
        int target;
        QStringList result;       // empty: nothing changes
    };
    const Case cases[] = {
        {"one card up", {3}, 1, {"A", "D", "B", "C", "E"}},
        {"one card down", {0}, 3, {"B", "C", "A", "D", "E"}},
        {"two cards keep the list's order", {4, 1}, 0, {"B", "E", "A", "C", "D"}},
        {"cards around the target", {1, 3}, 2, {"A", "B", "D", "C", "E"}},
        {"the target among the moved cards", {1, 2, 4}, 2, {"A", "B", "C", "E", "D"}},
        {"onto the card that follows it", {0}, 1, {}},
        {"onto itself", {2}, 2, {}},
        {"cards that are not in the script", {-1}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script::CardList cards;
        for (const char* t : {"A", "B", "C", "D", "E"}) cards.push_back(std::make_shared<Card>(QString::fromUtf8(t)));
        Script script(cards);
        UndoManager undo;
        std::vector<QUuid> ids;
        for (int i : c.moved) ids.push_back(i < 0 ? QUuid::createUuid() : cards[size_t(i)]->id());
        const bool moved = ScriptCardEdits::moveCards(script, ids, *cards[size_t(c.target)], &undo);
        if (c.result.isEmpty()) {
            EXPECT_FALSE(moved);
            EXPECT_EQ(script.cards(), cards);
            EXPECT_FALSE(undo.canUndo());
            continue;
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(texts(script), c.result);
        const auto after = script.cards();
        undo.undo();
        EXPECT_EQ(script.cards(), cards) << "the same card objects in their old order";
        undo.redo();
        EXPECT_EQ(script.cards(), after);
    }
}

TEST(ScriptCardEditsTest, AMoveOntoACardThatIsGoneDoesNothing)
{
    Script script({std::make_shared<Card>(QStringLiteral("A")), std::make_shared<Card>(QStringLiteral("B"))});
    Card gone(QStringLiteral("gone"));
    UndoManager undo;
    EXPECT_FALSE(ScriptCardEdits::moveCards(script, {script.cards()[1]->id()}, gone, &undo));
    EXPECT_EQ(texts(script), (QStringList{"A", "B"}));
}

} // namespace
} // namespace vantle
