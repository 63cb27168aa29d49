/*
 * Drives undo and redo through a small list whose insert and remove each register the other as the
 * inverse. Undoing an edit therefore runs the opposite edit, and what that registers becomes the
 * redo step. The tests walk a full round trip, a group undone as one step, and the loss of redo
 * after a new edit.
 */
#include "platform/core/UndoManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantle;

namespace {
// A list edited through undoable operations, the way model objects use the manager.
struct List {
    UndoManager undo;
    std::vector<int> items;

    void insert(int value, size_t at)
    {
        items.insert(items.begin() + long(at), value);
        // The closure keeps `this`, so the list must stay at its address while the step can still
        // run.
        undo.registerUndo([this, at] { remove(at); });
        undo.setActionName(QStringLiteral("Insert"));
    }
    void remove(size_t at)
    {
        // Read before the erase, because the inverse needs the value.
        const int value = items[at];
        items.erase(items.begin() + long(at));
        undo.registerUndo([this, value, at] { insert(value, at); });
    }
};
} // namespace

TEST(UndoManager, UndoRegistersRedoAndBothRoundTrip)
{
    List l;
    l.insert(1, 0);
    l.insert(2, 1);
    l.remove(0);
    ASSERT_EQ(l.items, std::vector<int>{2});
    const std::vector<std::vector<int>> history = {{1, 2}, {1}, {}};
    for (const auto& expected : history) {
        l.undo.undo();
        EXPECT_EQ(l.items, expected);
    }
    EXPECT_FALSE(l.undo.canUndo());
    l.undo.redo();
    l.undo.redo();
    l.undo.redo();
    EXPECT_EQ(l.items, std::vector<int>{2});
    EXPECT_FALSE(l.undo.canRedo());
}

TEST(UndoManager, GroupsUndoAsOneStepInReverseOrderAndKeepTheName)
{
    List l;
    l.undo.beginUndoGrouping();
    l.insert(1, 0);
    l.insert(2, 0);
    // The items go {1}, {2, 1}, {2, 1, 3}. Undo removes at 2, 0 and 0; in forward order the last
    // removal, at 2, would be out of range.
    l.insert(3, 2);
    l.undo.setActionName(QStringLiteral("Paste"));
    l.undo.endUndoGrouping();
    EXPECT_EQ(l.undo.undoCount(), 1);
    EXPECT_EQ(l.undo.undoActionName(), QStringLiteral("Paste"));
    l.undo.undo();
    EXPECT_TRUE(l.items.empty());
    EXPECT_EQ(l.undo.redoActionName(), QStringLiteral("Paste"));
    l.undo.redo();
    EXPECT_EQ(l.items, (std::vector<int>{2, 1, 3}));
}

TEST(UndoManager, NewEditClearsRedo)
{
    List l;
    l.insert(1, 0);
    l.undo.undo();
    ASSERT_TRUE(l.undo.canRedo());
    l.insert(5, 0);
    EXPECT_FALSE(l.undo.canRedo());
}
