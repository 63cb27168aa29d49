// The inspector's toolbar buttons in a document window: which tab they show, when they
// hide the column, and which button is highlighted.
#include "tests/app/editor/inspector/panel/InspectorFixture.h"

#include "app/editor/window/ToolbarButton.h"

namespace vantle {
namespace {

using test::spinEvents;

// Clicks the inspector buttons of a document window and compares the window state, the column and
// the highlights with what each click should give. Both tests open a one-card document through the
// fixture and look the buttons up in the window's toolbar. The window state is the shared ground:
// a press should change it, and the column's visibility and the lit button are then checked
// against it.
class InspectorToolbarTest : public test::InspectorFixture {};

TEST_F(InspectorToolbarTest, ButtonsShowSwitchAndHideTheInspectorAndHighlightOnlyTheShownTab)
{
    window_ = openActive(documentOf({QStringLiteral("# One")}));
    DeckEditorWindow* editor = editorOf(window_);
    ASSERT_NE(editor, nullptr);
    InspectorToolbar* toolbar = toolbarOf(editor);
    ASSERT_NE(toolbar, nullptr) << "the window toolbar carries the inspector buttons";
    DocumentWindowState& state = editor->windowState();
    ASSERT_FALSE(state.showingInspector.get()) << "a new window starts with the inspector hidden";
    ASSERT_EQ(state.inspectorTab.get(), InspectorTab::card);

    // The rows run on one window, so each starts from the state the row before it left. Moving or
    // removing a row changes what the later ones test.
    const struct {
        InspectorTab pressed;
        bool shown;
        InspectorTab tab;
    } steps[] = {
        {InspectorTab::doc, true, InspectorTab::doc},     // hidden: shows the pressed tab
        {InspectorTab::card, true, InspectorTab::card},   // shown on another tab: switches
        {InspectorTab::card, false, InspectorTab::card},  // shown on this tab: hides, keeps the tab
        {InspectorTab::card, true, InspectorTab::card},   // and shows it again
        {InspectorTab::dashboard, true, InspectorTab::dashboard},
        {InspectorTab::dashboard, false, InspectorTab::dashboard},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        ToolbarButton* button = toolbar->button(s.pressed);
        ASSERT_NE(button, nullptr);
        button->click();
        spinEvents();
        EXPECT_EQ(state.showingInspector.get(), s.shown);
        EXPECT_EQ(state.inspectorTab.get(), s.tab);
        EXPECT_EQ(editor->inspector()->isVisible(), s.shown) << "the column follows the window state";
        // A hidden column leaves no button lit. In the third row shown is false, so the card
        // button is expected to be dark too, although card is still the remembered tab.
        for (InspectorTab tab : InspectorToolbar::buttonTabs())
            EXPECT_EQ(toolbar->button(tab)->highlighted(), s.shown && tab == s.tab) << int(tab);
    }
}

TEST_F(InspectorToolbarTest, TheButtonsAreDashboardCardAndDocInThatOrderWithNoneForSearch)
{
    window_ = openActive(documentOf({QStringLiteral("# One")}));
    InspectorToolbar* toolbar = toolbarOf(editorOf(window_));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(InspectorToolbar::buttonTabs(),
              (std::vector<InspectorTab>{InspectorTab::dashboard, InspectorTab::card, InspectorTab::doc}));
    // button() answers null for a tab without a button, so a lookup by tab needs a null check.
    EXPECT_EQ(toolbar->button(InspectorTab::search), nullptr);
    EXPECT_EQ(toolbar->button(InspectorTab::dashboard)->titleKey(), QStringLiteral("Dashboard"));
    EXPECT_EQ(toolbar->button(InspectorTab::card)->titleKey(), QStringLiteral("Card"));
    EXPECT_EQ(toolbar->button(InspectorTab::doc)->titleKey(), QStringLiteral("Doc"));
}

} // namespace
} // namespace vantle
