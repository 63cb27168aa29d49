// A new script edited in its window, saved and opened again: the typed cards are back, in
// the model and on screen.
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QToolButton>

#include <QTemporaryDir>

namespace vantle {
namespace {

using test::spinEvents;
using test::spinUntil;

// Adds nothing to the shared fixture but a suite name of its own.
class DocumentRoundTripTest : public test::EditorWindowFixture {};

// Texts come in script order, so comparing two lists checks the order of the cards as well as
// their content.
QStringList textsOf(const TarquelleDoc& document)
{
    QStringList texts;
    for (const auto& card : document.script()->cards()) texts.append(card->text());
    return texts;
}

TEST_F(DocumentRoundTripTest, ANewScriptTypedIntoAndSavedOpensAgainWithItsCards)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    DocumentWindow* window = DocumentController::shared().newDocument();
    ASSERT_NE(window, nullptr);
    activate(window);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr) << "the window opens on the deck editor";
    DeckCardList& list = *editor->cardList();
    const auto& document = window->document();
    ASSERT_EQ(document->script()->cards().size(), 1u) << "a new script starts with one card";

    typeInto(list, *document->script()->cards().front(), QStringLiteral("# Opening line"));
    EXPECT_EQ(document->script()->cards().front()->text(), QStringLiteral("# Opening line"));

    // "Add Card" puts a card after the focused one and gives it the keyboard focus.
    QTest::mouseClick(list.addCardButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return document->script()->cards().size() == 2; }));
    const auto second = document->script()->cards().at(1);
    // Key clicks go to whichever widget has the focus. Typing before the new card has it could put
    // the second text into the first card.
    ASSERT_TRUE(spinUntil([&] { return editor->windowState().focusedCard.get() == second; }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Then the second"));
    spinEvents();
    EXPECT_EQ(second->text(), QStringLiteral("Then the second"));
    EXPECT_TRUE(window->isWindowModified());

    const QString path = temp.filePath(QStringLiteral("Typed.vantle"));
    QString error;
    ASSERT_TRUE(window->saveTo(path, &error)) << error.toStdString();
    // The save must clear the modified mark, or the close() below would stop at the save question.
    EXPECT_FALSE(window->isWindowModified());
    window->close();
    // The closed window is only deleted once this event is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spinEvents();
    // With no window left, openDocument has to read the file and cannot hand back the one just
    // edited.
    ASSERT_TRUE(DocumentController::shared().documentWindows().isEmpty());

    DocumentWindow* reopened = DocumentController::shared().openDocument(path, &error);
    ASSERT_NE(reopened, nullptr) << error.toStdString();
    activate(reopened);
    EXPECT_EQ(textsOf(*reopened->document()), QStringList({QStringLiteral("# Opening line"), QStringLiteral("Then the second")}));
    DeckEditorWindow* shown = editorOf(reopened);
    ASSERT_NE(shown, nullptr);
    for (const auto& card : reopened->document()->script()->cards()) {
        CardRow* row = nullptr;
        // rowFor gives null until the card has a row, so the wait stores the pointer as it tests
        // it. Afterwards row is known to be set.
        ASSERT_TRUE(spinUntil([&] { return (row = shown->cardList()->rowFor(card->id())) != nullptr; }));
        // Compares the text on screen with the model, which was itself checked against the typed
        // text above.
        EXPECT_EQ(row->editor()->textEditor()->text(), card->text());
    }
    // The first card is selected and previewed.
    ASSERT_NE(shown->deckEditor(), nullptr);
    // Reopening starts from the first card, although the second was the last one typed into before
    // the save.
    EXPECT_EQ(shown->editedCard(), reopened->document()->script()->cards().front());
}

} // namespace
} // namespace vantle
