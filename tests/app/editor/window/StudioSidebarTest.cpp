// The sidebar of card thumbnails: deleting and moving cards with undo and redo on the
// document's undo manager, the shared selection, and the refresh of the video sources.
#include "app/editor/window/StudioSidebar.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/UndoManager.h"
#include "tests/support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinEvents;

class CountingSources final : public VideoSourcesState {
public:
    void updateSources() override { ++updates; }
    int updates = 0;
};

class StudioSidebarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Script::CardList cards;
        for (const char* text : {"A", "B", "C", "D", "E"}) cards.push_back(std::make_shared<Card>(QString::fromLatin1(text)));
        doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        state = std::make_unique<DocumentWindowState>(doc, std::nullopt);
    }
    std::unique_ptr<StudioSidebar> make(UndoManager* undo)
    {
        return std::make_unique<StudioSidebar>(doc, *state, sources, undo);
    }
    QString order() const
    {
        QString texts;
        for (const auto& card : doc->script()->cards()) texts += card->text();
        return texts;
    }
    std::shared_ptr<Card> card(int i) const { return doc->script()->cards()[size_t(i)]; }
    UndoManager* undo() const { return doc->undoManager(); }

    std::shared_ptr<TarquelleDoc> doc;
    std::unique_ptr<DocumentWindowState> state;
    CountingSources sources;
};

TEST_F(StudioSidebarTest, TheDeleteKeyDeletesTheSelectedCardsAsOneStepThatUndoesAndRedoesAgain)
{
    auto sidebar = make(undo());
    sidebar->show();
    // A selected card that left the script is skipped.
    auto stray = std::make_shared<Card>(QStringLiteral("X"));
    state->selectedCards = std::vector<std::shared_ptr<Card>>{card(3), stray, card(1)};
    EXPECT_EQ(sidebar->selectedCardOffsets(), (StudioSidebar::IndexSet{1, 3}));

    QTest::keyClick(sidebar.get(), Qt::Key_Delete);
    EXPECT_EQ(order(), QStringLiteral("ACE"));
    EXPECT_EQ(undo()->undoCount(), 1);

    // Redo and undo keep alternating for as long as the user asks.
    for (int round = 0; round < 2; ++round) {
        undo()->undo();
        EXPECT_EQ(order(), QStringLiteral("ABCDE")) << round;
        undo()->redo();
        EXPECT_EQ(order(), QStringLiteral("ACE")) << round;
    }
    spinEvents();
    EXPECT_EQ(sidebar->count(), 3);
}

TEST_F(StudioSidebarTest, DeletingWithNothingSelectedIsStillAStepThatChangesNothing)
{
    auto sidebar = make(undo());
    sidebar->show();
    QTest::keyClick(sidebar.get(), Qt::Key_Delete);
    EXPECT_EQ(order(), QStringLiteral("ABCDE"));
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_EQ(order(), QStringLiteral("ABCDE"));
}

TEST_F(StudioSidebarTest, UndoingADeletionKeepsCardsAddedAndMovedSince)
{
    auto sidebar = make(undo());
    sidebar->deleteCards({1});   // B
    EXPECT_EQ(order(), QStringLiteral("ACDE"));
    // Edits that are not on the undo stack: a card added at the end, one moved away.
    doc->script()->modifyCards([](Script::CardList& cards) {
        cards.push_back(std::make_shared<Card>(QStringLiteral("F")));
        std::swap(cards[0], cards[1]);
    });
    EXPECT_EQ(order(), QStringLiteral("CADEF"));
    undo()->undo();
    EXPECT_EQ(order(), QStringLiteral("CBADEF"));   // B back at its place, F kept
    undo()->redo();
    EXPECT_EQ(order(), QStringLiteral("CADEF"));
}

TEST_F(StudioSidebarTest, MovesFollowTheCollectionMoveAndUndoPutsTheCardsBack)
{
    const struct {
        StudioSidebar::IndexSet offsets;
        int destination;
        const char* after;
    } cases[] = {
        {{0}, 3, "BCADE"},      // down: the destination counts the moved card
        {{4}, 0, "EABCD"},      // up to the top
        {{1, 3}, 5, "ACEBD"},   // two apart, to the end
        {{0, 4}, 2, "BAECD"},   // from both ends into the middle
        {{2}, 2, "ABCDE"},      // onto itself
        {{2}, 3, "ABCDE"},      // just below itself
        {{1, 9}, 0, "BACDE"},   // an offset outside the list is ignored
        {{}, 2, "ABCDE"},
    };
    for (const auto& c : cases) {
        SetUp();
        auto sidebar = make(undo());
        sidebar->moveCards(c.offsets, c.destination);
        EXPECT_EQ(order(), QString::fromLatin1(c.after)) << c.after;
        undo()->undo();
        EXPECT_EQ(order(), QStringLiteral("ABCDE")) << c.after;
        undo()->redo();
        EXPECT_EQ(order(), QString::fromLatin1(c.after)) << c.after;
        undo()->undo();
        EXPECT_EQ(order(), QStringLiteral("ABCDE")) << c.after;
    }
}

TEST_F(StudioSidebarTest, WithoutAnUndoManagerChangesApplyAndNothingIsRegistered)
{
    auto sidebar = make(nullptr);
    sidebar->moveCards({0}, 5);
    sidebar->deleteCards({0});
    EXPECT_EQ(order(), QStringLiteral("CDEA"));
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(StudioSidebarTest, RowsFollowTheScriptAndShareTheWindowsSelection)
{
    auto sidebar = make(undo());
    EXPECT_GE(sidebar->minimumWidth(), StudioSidebar::minimumSidebarWidth);
    EXPECT_EQ(sources.updates, 0);
    sidebar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    EXPECT_EQ(sources.updates, 1);
    sidebar->hide();
    sidebar->show();
    EXPECT_EQ(sources.updates, 2);   // again each time it appears

    EXPECT_EQ(sidebar->count(), 5);
    sidebar->item(2)->setSelected(true);
    ASSERT_EQ(state->selectedCards.get().size(), 1u);
    EXPECT_EQ(state->selectedCards.get()[0], card(2));

    state->selectedCards = std::vector<std::shared_ptr<Card>>{card(4)};
    EXPECT_FALSE(sidebar->item(2)->isSelected());
    EXPECT_TRUE(sidebar->item(4)->isSelected());

    sidebar->moveCards({4}, 0);
    spinEvents();
    EXPECT_EQ(sidebar->count(), 5);
    EXPECT_TRUE(sidebar->item(0)->isSelected());   // the selection moved with its card
}

} // namespace
} // namespace vantle
