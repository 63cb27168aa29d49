#include "app/editor/window/AddContentButton.h"

#include "app/editor/window/AddContentMenu.h"
#include "app/shell/views/DocumentWindowState.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

TEST(AddContentButton, OffersTheMenuOfTheWindowsCardAndKeepsItsUndo)
{
    PanelDocument document(3);
    DocumentWindowState state(document.doc, std::nullopt);
    AddContentButton button(document.doc, state);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.menuForTarget(), nullptr);

    // The first selected card in script order, whatever order the selection was made in.
    state.selectedCards = {document.card(2), document.card(1)};
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.targetCard(), document.card(1));
    AddContentMenu* first = button.menuForTarget();
    ASSERT_NE(first, nullptr);
    first->action(QStringLiteral("Load Music"))->trigger();
    ASSERT_NE(document.card(1)->musicControl.get(), nullptr);

    // Another card gets its own menu; the first card's step can still be undone.
    state.selectedCards = {};
    state.focusedCard = document.card(0);
    EXPECT_EQ(button.targetCard(), document.card(0));
    EXPECT_NE(button.menuForTarget(), first);
    document.undo().undo();
    EXPECT_EQ(document.card(1)->musicControl.get(), nullptr);
}
