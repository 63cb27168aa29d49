// The trigger list on a real card: one editor per trigger of the card's kind in list
// order, rows that follow a reorder or an undo without being rebuilt, delete removing
// every element with the trigger's id (an emptied list stays a list) as one undo step,
// and the screen-sharing form that lists the URL triggers only.
#include "app/editor/inspector/KeystrokeTriggerEditor.h"
#include "app/editor/inspector/OSCTriggerEditor.h"
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/TriggersListEditor.h"
#include "app/editor/inspector/URLTriggerEditor.h"
#include "app/editor/inspector/VantleTriggerEditor.h"
#include "app/model/KeystrokeTrigger.h"
#include "app/model/URLTrigger.h"
#include "app/model/VantleTrigger.h"
#include "tests/app/editor/inspector/TriggerEditorFixture.h"

namespace vantle::test {
namespace {

// Runs TriggersListEditor on the fixture's card and undo manager. Each test puts triggers on the
// card, builds or obtains a list for that card, and compares its rows with what the card holds.
// Changes enter from both sides: some tests assign card->triggers while the list is open, others
// click or type in a row and read the card back. Tests that delete rows call settle() before
// looking again, so that posted events and deferred deletions have run.
class TriggersListEditorTest : public TriggerEditorFixture {
protected:
    Card::TriggerList everyKind()
    {
        // The order matters to the tests: the edit test takes index 1 as the URL trigger, and the
        // kinds test spells out this same sequence.
        return {Trigger(std::make_shared<OSCTrigger>()),
                Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org")))),
                Trigger(std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), QStringLiteral("⌘K"), QString())),
                Trigger(std::make_shared<VantleTrigger>(QUuid::createUuid(),
                                                        VantleTrigger::TriggerType::startRecording))};
    }

    static QStringList kinds(const TriggersListEditor& list)
    {
        QStringList names;
        // The meta-object gives the namespace-qualified class name, which is why the expected
        // strings start with "vantle::".
        for (QWidget* editor : list.editors()) names << editor->metaObject()->className();
        return names;
    }
};

TEST_F(TriggersListEditorTest, ACardWithoutTriggersOrWithAnEmptyListShowsNoRows)
{
    TriggersListEditor list(card, false, undo());
    EXPECT_TRUE(list.editors().isEmpty());
    // Assigned while the list is open, so the step from no list to an empty one must not produce a
    // row either.
    card->triggers = Card::TriggerList{};
    EXPECT_TRUE(list.editors().isEmpty());
}

TEST_F(TriggersListEditorTest, EachKindShowsItsEditorInListOrderAndRowsFollowAReorder)
{
    card->triggers = everyKind();
    TriggersListEditor list(card, false, undo());
    EXPECT_EQ(kinds(list), (QStringList{"vantle::OSCTriggerEditor", "vantle::URLTriggerEditor",
                                        "vantle::KeystrokeTriggerEditor", "vantle::VantleTriggerEditor"}));
    const QList<QWidget*> before = list.editors();
    // The reversal is done on a copy and assigned as one new value, so the open list gets a single
    // change to follow.
    auto reversed = *card->triggers.get();
    std::reverse(reversed.begin(), reversed.end());
    card->triggers = reversed;
    // The same editors, moved: a field being typed in keeps its text and focus.
    QList<QWidget*> expected = before;
    std::reverse(expected.begin(), expected.end());
    // This compares widget pointers, so editors rebuilt in the right order would still fail.
    EXPECT_EQ(list.editors(), expected);
}

TEST_F(TriggersListEditorTest, DeleteRemovesEveryElementWithTheIdAndUndoBringsThemBack)
{
    const auto shared = std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org/twice")));
    const auto other = std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org/other")));
    // Three elements but two trigger objects: `shared` stands at positions 0 and 2, `other` at 1.
    // Row 0 is therefore `shared` and row 1 is `other`.
    card->triggers = Card::TriggerList{Trigger(shared), Trigger(other), Trigger(shared)};
    TriggersListEditor list(card, false, undo());
    ASSERT_EQ(list.editors().size(), 2);   // one row per trigger object

    const DocumentSnapshot three = snapshot();
    // Row 0 stands for both elements of `shared`, so one click takes the list from three elements
    // to one.
    list.deleteButton(0)->click();
    settle();
    ASSERT_TRUE(card->triggers.get());
    ASSERT_EQ(card->triggers.get()->size(), 1u);
    EXPECT_EQ(card->triggers.get()->front().url(), other);
    const DocumentSnapshot one = snapshot();
    // The check ends on the redone state, so the card again holds `other` alone and row 0 below is
    // its row.
    expectUndoRedo(three, one);

    list.deleteButton(0)->click();
    settle();
    ASSERT_TRUE(card->triggers.get().has_value());   // empty, not none
    EXPECT_TRUE(card->triggers.get()->empty());
    EXPECT_TRUE(list.editors().isEmpty());
    undo()->undo();
    settle();
    ASSERT_EQ(list.editors().size(), 1);
    // The row that comes back must edit the very same trigger object, not an equal copy.
    EXPECT_EQ(qobject_cast<URLTriggerEditor*>(list.editors()[0])->trigger(), other);
}

TEST_F(TriggersListEditorTest, TheScreenSharingFormListsOnlyURLTriggers)
{
    card->triggers = everyKind();
    TriggersListEditor list(card, true, undo());
    EXPECT_EQ(kinds(list), QStringList{"vantle::URLTriggerEditor"});
}

TEST_F(TriggersListEditorTest, AnEditInARowUndoesThroughTheDocument)
{
    card->triggers = everyKind();
    TriggersListEditor list(card, false, undo());
    auto* url = qobject_cast<URLTriggerEditor*>(list.editors()[1]);
    ASSERT_NE(url, nullptr);
    const DocumentSnapshot before = snapshot();
    // type() finishes with Return, which ends the typing gesture. The result is read through the
    // card's own list, so the row must have edited the trigger the card holds.
    type(reinterpret_cast<QLineEdit*>(url->findChild<QLineEdit*>()), QStringLiteral("https://example.org/edited"));
    EXPECT_EQ(card->triggers.get()->at(1).url()->url.get(), QUrl(QStringLiteral("https://example.org/edited")));
    // The second snapshot is taken as an argument, before the helper undoes anything, so it holds
    // the edited state.
    expectUndoRedo(before, snapshot());
}

TEST_F(TriggersListEditorTest, TheInstalledListEditsTheCardOfAnOpenDocument)
{
    TriggersListEditor::install();
    card->triggers = everyKind();
    std::unique_ptr<QWidget> made(InspectorViewMakers::installed().triggersListEditor(card, false, nullptr));
    // Uninstalling comes before the assertions because a failing ASSERT returns at once and would
    // leave the maker installed for later tests in the process. The list already made must go on
    // working without it.
    TriggersListEditor::uninstall();
    auto* list = qobject_cast<TriggersListEditor*>(made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->editors().size(), 4);
    EXPECT_EQ(InspectorViewMakers::installed().triggersListEditor, nullptr);
}

} // namespace
} // namespace vantle::test
