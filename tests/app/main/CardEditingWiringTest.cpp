// The program's parts put card editing in: the card rows of a document window of the
// running application type in the rich card text editor, which styles slide lines, and
// the window's card list has its first-responder proxy registered, and the Edit menu's
// Select All and Delete reach it; typing in the live card while its bullets build keeps
// the steps played, so "previous" takes one back. On a private PipeWire this process joins.
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"

#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/FirstResponderProxyView.h"
#include "app/editor/cards/SlideSyntaxHighlighter.h"
#include "app/editor/cards/TextViewEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/render/SlideRenderService.h"
#include "app/shell/Presentation.h"
#include "app/shell/SlideService.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class CardEditingWiringTest : public test::AudioSessionSuite {};

QStringList cardTexts(const Script& script)
{
    QStringList texts;
    for (const auto& card : script.cards()) texts.append(card->text());
    return texts;
}

std::vector<QUuid> cardIds(const std::vector<std::shared_ptr<Card>>& cards)
{
    std::vector<QUuid> ids;
    for (const auto& card : cards) ids.push_back(card->id());
    return ids;
}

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

// With no card text focused (Escape in a text hands the keys to the card list), Edit ›
// Select All and its key select every card, and Edit › Delete removes the selected cards
// in one undoable step that marks the document modified; the card now standing where
// the first one stood is selected. While a card's text has the focus they leave the cards
// alone.
TEST_F(CardEditingWiringTest, TheEditMenusSelectAllAndDeleteActOnTheCardListsSelection)
{
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("A\n\nB\n\nC"));
    ASSERT_NE(list, nullptr);
    auto* window = static_cast<DocumentWindow*>(list->window());
    DocumentWindowState& state = list->windowState();
    Script& script = *list->document()->script();
    auto* proxy = list->findChild<FirstResponderProxyView*>();
    ASSERT_NE(proxy, nullptr);
    const auto cards = script.cards();
    ASSERT_EQ(cards.size(), 3u);
    const auto focusText = [&](const std::shared_ptr<Card>& card) {
        state.moveFocus(DeckCardListField::markdown(card), DeckCardListField::Reason::any);
        return test::spinUntil([&] {
            QWidget* focused = QApplication::focusWidget();
            return focused && focused != proxy && list->isAncestorOf(focused);
        });
    };
    ASSERT_TRUE(focusText(cards[0]));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == proxy; }))
        << "Escape in the text hands the keys to the card list";

    QAction* selectAll = test::menuItem(window->menuBar(), QStringLiteral("Edit"), QStringLiteral("Select All"));
    QAction* remove = test::menuItem(window->menuBar(), QStringLiteral("Edit"), QStringLiteral("Delete"));
    QAction* undo = test::menuItem(window->menuBar(), QStringLiteral("Edit"), QStringLiteral("Undo"));
    ASSERT_TRUE(selectAll && remove && undo);
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"the menu item", [&] { selectAll->trigger(); }},
        {"its key", [&] { QTest::keyClick(proxy, Qt::Key_A, Qt::ControlModifier); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        state.selectedCards = std::vector<std::shared_ptr<Card>>{cards[1]};
        way.run();
        EXPECT_EQ(cardIds(state.selectedCards.get()), cardIds(cards));
    }

    EXPECT_FALSE(window->isWindowModified());
    state.selectedCards = std::vector<std::shared_ptr<Card>>{cards[1]};
    remove->trigger();
    EXPECT_EQ(cardTexts(script), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(cardIds(state.selectedCards.get()), cardIds({cards[2]}));
    EXPECT_TRUE(window->isWindowModified());
    undo->trigger();
    EXPECT_EQ(cardTexts(script), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // Typing in a card's text, the commands are the text's.
    ASSERT_TRUE(focusText(script.cards()[0]));
    const auto selected = cardIds(state.selectedCards.get());
    selectAll->trigger();
    remove->trigger();
    EXPECT_EQ(cardTexts(script), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(cardIds(state.selectedCards.get()), selected);
}

TEST_F(CardEditingWiringTest, PreviousAfterTypingInTheLiveCardTakesBackABuildStep)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Points\n* One\n* Two\n* Three\n\n# Next"), true);
    ASSERT_NE(window, nullptr);
    const std::shared_ptr<TarquelleDoc> doc = window->document();
    auto* slides = dynamic_cast<SlideRenderService*>(&SlideService::shared());
    ASSERT_NE(slides, nullptr) << "the program runs no slide renderer";
    Presentation& presentation = Presentation::shared();
    const std::shared_ptr<Card> first = doc->script()->cards().front();

    presentation.next(doc);
    ASSERT_TRUE(test::spinUntil([&] { return slides->liveSlide() == first->slide.get() && slides->hasPendingAction(1); }))
        << "the first card did not go live";
    presentation.next(doc);
    presentation.next(doc);
    ASSERT_EQ(slides->actionsCompleted().size(), 2u);

    // The speaker fixes the last bullet in the card's row while the slide is live.
    auto* editor = window->findChild<DocumentWindowRoot*>()->deckEditorWindow()->cardList()->findChild<TextViewEditor*>();
    ASSERT_NE(editor, nullptr);
    CardTextView* view = editor->textView();
    view->setFocus();
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
    QTest::keyClicks(view, QStringLiteral(" and more"));
    ASSERT_TRUE(test::spinUntil([&] {
        return !slides->actionsPending().empty() && slides->actionsPending().front().description == QStringLiteral("Three and more");
    })) << first->text().toStdString();
    ASSERT_EQ(slides->actionsCompleted().size(), 2u) << "the edit forgot the steps played";

    presentation.advance(doc, -1);
    EXPECT_EQ(presentation.currentCard(), first) << "previous changed the card";
    EXPECT_EQ(slides->actionsCompleted().size(), 1u);
    EXPECT_EQ(slides->pendingStepDescription(), QStringLiteral("Two"));
    presentation.finish();
    test::spinEvents();
}

} // namespace
} // namespace vantle
