// A right click on a card row of a document window opens the card's context menu for
// that row's card, as the program's parts install it; its actions change that card.
#include "app/editor/window/CardContextMenu.h"
#include "app/editor/window/CardRowContextMenus.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/app/editor/window/EditorWindowFixture.h"

#include <QContextMenuEvent>

namespace vantle::test {
namespace {

class CardRowContextMenusTest : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // Installed once the base fixture is set up and removed before it is torn down, so the two
        // nest.
        CardRowContextMenus::install();
    }
    void TearDown() override
    {
        CardRowContextMenus::uninstall();
        EditorWindowFixture::TearDown();
    }
    static CardContextMenu* openMenuOn(QWidget* widget)
    {
        // The event carries the same spot twice, in the widget's own and in screen coordinates,
        // and is sent straight to the widget without a real pointer.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(widget, &event);
        CardContextMenu* menu = nullptr;
        spinUntil([&] {
            // The menu is looked for among the top-level widgets because nothing hands it back.
            // After two seconds without a visible one the result is null, which the caller has to
            // check.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<CardContextMenu*>(w); m && m->isVisible()) menu = m;
            return menu != nullptr;
        }, 2000);
        return menu;
    }
};

TEST_F(CardRowContextMenusTest, ARightClickOnARowOpensTheMenuForItsCard)
{
    DocumentWindow* window = openActive(document({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    DeckCardList& list = *editor->cardList();
    const auto b = window->document()->script()->cards()[1];
    CardRow* row = nullptr;
    // The row may not exist yet when the window opens, so the lookup is repeated while events run,
    // and the last result stays in row.
    ASSERT_TRUE(spinUntil([&] { return (row = list.rowFor(b->id())) != nullptr; }));

    CardContextMenu* menu = openMenuOn(row);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->card(), b);
    const auto before = DocumentSnapshot::of(*window->document());
    // Triggers the action itself, so the test does not depend on where the item lies in the menu.
    menu->action(CardContextMenu::Item::duplicate)->trigger();
    menu->close();
    EXPECT_EQ(cardTexts(*window->document()), (QStringList{"A", "B", "B", "C"}));
    // The texts alone cannot tell the copy from the original. Identity can: the card from index 1
    // now stands at index 2, so the copy took index 1.
    EXPECT_EQ(window->document()->script()->cards()[2], b) << "the copy stands before the card";
    window->document()->undoManager()->undo();
    EXPECT_EQ(DocumentSnapshot::of(*window->document()).script, before.script);
}

} // namespace
} // namespace vantle::test
