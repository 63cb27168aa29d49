// The program's parts put the document editor in: a document window of the running
// application opens on the window root and deck editor window, and its menu bar's Slides
// menu holds the font commands, its File menu's Close closes the document whatever
// alert is in front of it, and a card row's context menu is the selection's. The face
// and size chosen in the Slides menu are what the deck slide editor draws. On a private
// PipeWire this process joins.
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"

#include "app/editor/window/CardContextMenu.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/DeckEditor.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DeckSlideEditor.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideFont.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/ImageComparison.h"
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

// The item at `path` ("Font/DejaVu Sans/DejaVuSans") of `menu`, each submenu opened on the
// way as a user opens it, which loads the font list; items are matched by title or name.
QAction* itemAt(QMenu* menu, const QString& path)
{
    QAction* found = nullptr;
    for (const QString& part : path.split(u'/')) {
        if (!menu) return nullptr;
        emit menu->aboutToShow();
        found = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove(u'&') == part || action->data().toString() == part) found = action;
        if (!found) return nullptr;
        menu = found->menu();
    }
    return found;
}

// Choosing a face of a family in Slides › Font draws the slide in that face, not in the
// family's bold; size steps past any sensible size still draw the slide, at the largest.
TEST_F(EditorWindowWiringTest, TheSlidesMenusFaceAndSizeAreWhatTheSlideEditorDraws)
{
    test::RunningProgram program;
    std::shared_ptr<TarquelleDoc> doc;
    DocumentWindow* window = program.openNewDocument(
        [&doc] {
            doc = TarquelleDoc::fromText(QStringLiteral("# Handgloves"));
            return doc;
        },
        true);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenu* slides = nullptr;
    for (QAction* action : window->menuBar()->actions())
        if (action->menu() && action->text().remove(u'&') == QStringLiteral("Slides")) slides = action->menu();
    ASSERT_NE(slides, nullptr);
    DeckEditor* deck = window->findChild<DocumentWindowRoot*>()->deckEditorWindow()->deckEditor();
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(deck->slideEditor(), nullptr);
    const auto drawn = [&] { return deck->slideEditor()->slideLayer()->grab().toImage(); };
    QAction* boldFace = itemAt(slides, QStringLiteral("Font/DejaVu Sans/DejaVuSans-Bold"));
    QAction* bookFace = itemAt(slides, QStringLiteral("Font/DejaVu Sans/DejaVuSans"));
    ASSERT_TRUE(boldFace && bookFace) << "the menu lists no faces of the tests' family";
    boldFace->trigger();
    test::spinEvents();
    const QImage bold = drawn();
    bookFace->trigger();
    EXPECT_EQ(doc->configuration()->fontName.get(), QStringLiteral("DejaVuSans"));
    ASSERT_TRUE(test::spinUntil([&] { return drawn() != bold; })) << "choosing the book face changed nothing";
    EXPECT_LT(double(test::whiteInk(drawn())), 0.85 * double(test::whiteInk(bold))) << "the book face is drawn in bold";

    doc->configuration()->fontSize = SlideFont::maximumSize;
    test::spinEvents();
    const QImage largest = drawn();
    doc->configuration()->fontSize = 100;
    QAction* increase = itemAt(slides, QStringLiteral("Font Size/Increase"));
    ASSERT_NE(increase, nullptr);
    for (int i = 0; i < 120; ++i) increase->trigger();
    EXPECT_GT(doc->configuration()->fontSize.get(), 1e6) << "the steps store every size they reach";
    EXPECT_TRUE(test::spinUntil([&] { return drawn() == largest; })) << "the stepped size is not drawn at the largest";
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
