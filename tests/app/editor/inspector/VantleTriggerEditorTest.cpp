// The own-action trigger editor: each type shows its symbol and label, only a jump has
// the destination field, and a destination text is stored as a URL or clears it, one
// undo step per typing gesture.
#include "app/editor/inspector/SymbolImage.h"
#include "app/editor/inspector/TriggerTextField.h"
#include "app/editor/inspector/VantleTriggerEditor.h"
#include "app/model/VantleTrigger.h"
#include "tests/app/editor/inspector/TriggerEditorFixture.h"

#include <QLabel>

namespace vantle::test {
namespace {

using VantleTriggerEditorTest = TriggerEditorFixture;

// Checks the own-action editor in two ways. The first test only reads what a new editor shows for
// each trigger type, so its triggers never go on the card. The second puts a jump trigger on the
// card, types destinations into the editor and follows each one through the trigger, the field and
// the document's undo manager.
TEST_F(VantleTriggerEditorTest, EachTypeShowsItsSymbolAndLabelAndOnlyAJumpHasADestination)
{
    const struct {
        VantleTrigger::TriggerType type;
        const char* symbol;
        const char* label;
        bool destination;
    } cases[] = {
        {VantleTrigger::TriggerType::startRecording, "record.circle.fill", "Start Recording", false},
        {VantleTrigger::TriggerType::finishRecording, "stop.circle.fill", "Finish Recording", false},
        {VantleTrigger::TriggerType::cancelRecording, "xmark.circle.fill", "Cancel Recording", false},
        {VantleTrigger::TriggerType::jumpToCard, "arrow.up.right.and.arrow.down.left.rectangle.fill", "Jump To Doc",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        VantleTriggerEditor editor(std::make_shared<VantleTrigger>(QUuid::createUuid(), c.type), undo());
        EXPECT_EQ(editor.symbol()->symbolName(), c.symbol);
        EXPECT_EQ(editor.label()->text(), c.label);
        // destinationField() is null for a type without a destination, so its presence alone is
        // compared with the table's flag.
        EXPECT_EQ(editor.destinationField() != nullptr, c.destination);
    }
}

TEST_F(VantleTriggerEditorTest, TheDestinationIsStoredAsAURLOrClearedAndUndoes)
{
    auto jump = std::make_shared<VantleTrigger>(QUuid::createUuid(), VantleTrigger::TriggerType::jumpToCard);
    // The card and the editor share this one trigger. It has to be on the card because the
    // snapshots below are taken of the document, and a trigger outside it could not show there.
    card->triggers = Card::TriggerList{Trigger(jump)};
    VantleTriggerEditor editor(jump, undo());
    EXPECT_EQ(editor.destinationField()->text(), "");

    const DocumentSnapshot empty = snapshot();
    const QString link = QStringLiteral("vantle://card/6F1C2D3E-1111-2222-3333-444455556666");
    type(editor.destinationField(), link);
    EXPECT_EQ(jump->destinationURL.get(), std::optional<QUrl>(QUrl(link)));
    const DocumentSnapshot linked = snapshot();
    // This ends with the link redone, so the next typing starts from a stored destination and has
    // something to clear.
    expectUndoRedo(empty, linked);

    type(editor.destinationField(), QStringLiteral("not a link at all"));
    EXPECT_EQ(jump->destinationURL.get(), std::nullopt);
    EXPECT_EQ(editor.destinationField()->text(), "not a link at all");   // what the user typed stays
    // One undo takes back all seventeen typed characters, and it must restore the field as well as
    // the trigger, although the field was showing a text that was never stored.
    undo()->undo();
    EXPECT_EQ(jump->destinationURL.get(), std::optional<QUrl>(QUrl(link)));
    EXPECT_EQ(editor.destinationField()->text(), link);
}

} // namespace
} // namespace vantle::test
