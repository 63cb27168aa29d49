// The running application with the document editor put in as the program's parts put it
// in: document windows open on the window root and deck editor window, and the menu bar
// carries the editor's Card and Slides items. Helpers reach a window's editor pieces and
// type into card rows as a user does.
#pragma once

#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/CardTextEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/editor/window/EditorWindowInstaller.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "tests/app/shell/views/AppFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenuBar>

namespace vantle::test {

class EditorWindowFixture : public AppFixture {
protected:
    void SetUp() override
    {
        Defaults::standard().remove(QStringLiteral("window-scene-state"));
        EditorWindowInstaller::install();
        // The card rows get the program's card text editor, as its composition installs it.
        CardTextEditorInstaller::install();
        AppFixture::SetUp();
    }

    void TearDown() override
    {
        AppFixture::TearDown();
        CardTextEditorInstaller::uninstall();
        EditorWindowInstaller::uninstall();
    }

    static DocumentWindowRoot* rootOf(QWidget* window) { return window->findChild<DocumentWindowRoot*>(); }
    static DeckEditorWindow* editorOf(QWidget* window)
    {
        DocumentWindowRoot* root = rootOf(window);
        return root ? root->deckEditorWindow() : nullptr;
    }

    // The widget that takes the keys of the card's text editor, once its row is built.
    static QWidget* textInputOf(DeckCardList& list, const Card& card)
    {
        CardRow* row = nullptr;
        spinUntil([&] { return (row = list.rowFor(card.id())) != nullptr; });
        if (!row) return nullptr;
        CardTextEditor* editor = row->editor()->textEditor();
        auto* area = editor->findChild<QAbstractScrollArea*>();
        return area ? area->viewport() : editor;
    }

    // Clicks into the card's text and types `text` there.
    static void typeInto(DeckCardList& list, const Card& card, const QString& text)
    {
        QWidget* input = textInputOf(list, card);
        ASSERT_NE(input, nullptr) << "no row for the card";
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(20, 10));
        spinEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
        spinEvents();
    }

    static QMenu* menuTitled(QMainWindow* window, const QString& title)
    {
        for (QAction* action : window->menuBar()->actions())
            if (action->menu() && action->text().remove(u'&') == title) return action->menu();
        return nullptr;
    }
};

} // namespace vantle::test
