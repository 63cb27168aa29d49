// The program's parts put the document editor in: a document window of the running
// application opens on the window root and deck editor window, and its menu bar's Slides
// menu holds the font commands, its File menu's Close closes the document whatever
// alert is in front of it, and a card row's context menu is the selection's. On a private
// PipeWire this process joins.
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"

#include "app/editor/window/CardContextMenu.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class EditorWindowWiringTest : public test::AudioSessionSuite {};

TEST_F(EditorWindowWiringTest, DocumentWindowsOfTheRunningProgramOpenOnTheDeckEditor)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Hello"));
    ASSERT_NE(window, nullptr);
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr) << "the window hosts the editor's root";
    EXPECT_NE(root->deckEditorWindow()->cardList(), nullptr);

    QStringList slidesItems;
    for (QAction* action : window->menuBar()->actions())
        if (action->menu() && action->text().remove(u'&') == QStringLiteral("Slides"))
            for (QAction* item : action->menu()->actions()) slidesItems.append(item->text());
    EXPECT_EQ(slidesItems, QStringList({QStringLiteral("Font"), QStringLiteral("Font Size")}));
}

// File › Close closes the document Save would save: an alert in front, its own or nobody's,
// does not take its place. With no document in front, the active window closes.
TEST_F(EditorWindowWiringTest, FileCloseClosesTheFocusedDocumentWhateverAlertIsInFront)
{
    test::RunningProgram program;
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    struct Case {
        const char* front;
        std::function<QWidget*(DocumentWindow*)> make;
    };
    const Case cases[] = {
        {"an alert of the document window",
         [](DocumentWindow* window) {
             return new QMessageBox(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Text"), QMessageBox::Ok,
                                    window);
         }},
        {"a parentless alert",
         [](DocumentWindow*) { return new QMessageBox(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Text")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        QPointer<DocumentWindow> window = program.openNewDocument(QStringLiteral("# Hello"), true);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(activate(window));
        QPointer<QWidget> alert = c.make(window);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::NonModal);
        alert->show();
        ASSERT_TRUE(activate(alert));
        QAction* close = test::menuItem(window->menuBar(), QStringLiteral("File"), QStringLiteral("Close"));
        ASSERT_NE(close, nullptr);
        close->trigger();
        EXPECT_TRUE(test::spinUntil([&] { return !window || !window->isVisible(); })) << "the document stayed open";
        if (alert && alert->parentWidget() == nullptr) {
            EXPECT_TRUE(alert->isVisible()) << "the alert was closed instead";
            alert->close();
        }
        test::spinEvents();
    }

    DocumentWindow* document = program.openNewDocument(QStringLiteral("# Hello"), true);
    ASSERT_NE(document, nullptr);
    program.app->openWindow(QStringLiteral("landing"));
    const QPointer<QWidget> landing(program.app->window(QStringLiteral("landing")));
    ASSERT_NE(landing, nullptr);
    ASSERT_TRUE(activate(landing));
    test::menuItem(document->menuBar(), QStringLiteral("File"), QStringLiteral("Close"))->trigger();
    EXPECT_TRUE(test::spinUntil([&] { return !landing || !landing->isVisible(); })) << "the landing window stayed open";
    EXPECT_TRUE(document->isVisible()) << "the document behind was closed instead";
}

// A right click on a card row opens the menu of the first selected card, whichever row
// was clicked, and leaves the selection as it was; its Delete removes that card and marks
// the document modified. With nothing selected no menu opens.
TEST_F(EditorWindowWiringTest, ACardRowsContextMenuActsOnTheFirstSelectedCard)
{
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("A\n\nB\n\nC"));
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    DocumentWindowState& state = list->windowState();
    Script& script = *list->document()->script();
    const auto cards = script.cards();
    ASSERT_EQ(cards.size(), 3u);
    const auto rightClick = [&](const std::shared_ptr<Card>& card) {
        CardRow* row = list->body()->ensureRow(card->id());
        const QPoint at(2, row->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &event);
        return qobject_cast<CardContextMenu*>(QApplication::activePopupWidget());
    };
    const auto selectedIds = [&] {
        std::vector<QUuid> ids;
        for (const auto& card : state.selectedCards.get()) ids.push_back(card->id());
        return ids;
    };

    state.selectedCards = std::vector<std::shared_ptr<Card>>{};
    test::spinEvents();
    EXPECT_EQ(rightClick(cards[2]), nullptr) << "a menu opened with nothing selected";
    EXPECT_TRUE(state.selectedCards.get().empty()) << "the right click selected the row";

    state.selectedCards = std::vector<std::shared_ptr<Card>>{cards[0]};
    test::spinEvents();
    QPointer<CardContextMenu> menu = rightClick(cards[2]);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->card(), cards[0]);
    EXPECT_EQ(selectedIds(), std::vector<QUuid>{cards[0]->id()});
    QAction* remove = menu->action(CardContextMenu::Item::remove);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Card"));
    EXPECT_FALSE(window->isWindowModified());
    remove->trigger();
    menu->close();
    ASSERT_EQ(script.cards().size(), 2u);
    EXPECT_EQ(script.cards()[0]->text(), QStringLiteral("B"));
    EXPECT_EQ(script.cards()[1]->text(), QStringLiteral("C"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(test::spinUntil([&] { return !menu; }));
}

} // namespace
} // namespace vantle
