// The program's parts put card editing in: the card rows of a document window of the
// running application type in the rich card text editor, which styles slide lines, and
// the window's card list has its first-responder proxy registered. On a private PipeWire
// this process joins.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/FirstResponderProxyView.h"
#include "app/editor/cards/SlideSyntaxHighlighter.h"
#include "app/editor/cards/TextViewEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class CardEditingWiringTest : public test::AudioSessionSuite {};

TEST_F(CardEditingWiringTest, CardRowsOfTheRunningProgramUseTheRichTextEditorAndTheProxy)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Hello\nSpoken words"));
    ASSERT_NE(window, nullptr);
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr);
    DeckCardList* list = root->deckEditorWindow()->cardList();
    ASSERT_NE(list, nullptr);

    auto* editor = list->findChild<TextViewEditor*>();
    ASSERT_NE(editor, nullptr) << "the rows type in the rich card text editor";
    const QTextBlock title = editor->textView()->document()->begin();
    EXPECT_EQ(title.text(), QStringLiteral("# Hello"));
    EXPECT_EQ(SlideSyntaxHighlighter::syntax(title), SlideSyntax::h1);
    EXPECT_NE(list->findChild<FirstResponderProxyView*>(), nullptr);

}

} // namespace
} // namespace vantle
