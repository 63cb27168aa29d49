// The triggers group of a card row's edit zone: a keystroke trigger shows as its
// application and keystroke, the others as lozenges; a click opens the card's trigger
// list in a popover whose edits show in the group at once and undo through the
// document; closing the popover ends the editing.
#include "app/editor/cards/CardTriggersGroup.h"
#include "app/editor/cards/LozengeButton.h"
#include "app/editor/inspector/KeystrokeView.h"
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/RunningApplications.h"
#include "app/editor/inspector/TriggersListEditor.h"
#include "app/editor/inspector/URLTriggerEditor.h"
#include "app/model/KeystrokeTrigger.h"
#include "app/model/URLTrigger.h"
#include "tests/app/editor/cards/EditZoneFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace vantle::test {
namespace {

class CardTriggersGroupTest : public EditZoneFixture {
protected:
    void SetUp() override
    {
        RunningApplications::setSource([] {
            return std::vector<RunningApplications::Application>{{"org.example.Slides", QStringLiteral("Slides")}};
        });
        open("Text\n");
        card->triggers = Card::TriggerList{
            Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org/a")))),
            Trigger(std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), QStringLiteral("⌘K"),
                                                       QStringLiteral("org.example.Slides")))};
        settle();
        group = lozenge<CardTriggersGroup>();
    }
    void TearDown() override { RunningApplications::setSource({}); }

    TriggersListEditor* list() const
    {
        return group->popover() ? group->popover()->findChild<TriggersListEditor*>() : nullptr;
    }

    CardTriggersGroup* group = nullptr;
};

TEST_F(CardTriggersGroupTest, AKeystrokeTriggerShowsItsApplicationAndTheOthersAsLozenges)
{
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->lozenges().size(), 1);
    EXPECT_EQ(group->lozenges()[0]->text(), "https://example.org/a");
    ASSERT_EQ(group->keystrokeViews().size(), 1);
    EXPECT_EQ(group->keystrokeViews()[0]->shownName(), "Slides");
    EXPECT_EQ(group->keystrokeViews()[0]->shownKeystroke(), "Ctrl+K");
}

TEST_F(CardTriggersGroupTest, AClickOpensTheTriggerListWhoseEditsShowAndUndo)
{
    ASSERT_NE(group, nullptr);
    QSignalSpy editing(group, &CardTriggersGroup::editingChanged);
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(group->isEditing());
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->editors().size(), 2);
    EXPECT_EQ(editing.size(), 1);

    const DocumentSnapshot before = snapshot();
    auto* field = list()->editors()[0]->findChild<QLineEdit*>();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("https://example.org/b"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(group->lozenges()[0]->text(), "https://example.org/b");
    const DocumentSnapshot edited = snapshot();
    expectUndoRedo(before, edited);

    list()->deleteButton(1)->click();
    settle();
    EXPECT_TRUE(group->keystrokeViews().isEmpty());
    EXPECT_TRUE(group->isEditing());   // the popover stays open over the edit
    expectUndoRedo(edited, snapshot());

    group->popover()->hide();   // a click outside, or Escape
    settle();
    EXPECT_FALSE(group->isEditing());
    EXPECT_EQ(group->popover(), nullptr);
    EXPECT_EQ(editing.size(), 2);
    EXPECT_FALSE(editing.last().at(0).toBool());
}

} // namespace
} // namespace vantle::test
