// The program's parts put the inspector into document windows: the window toolbar's Card
// button of the running application shows the inspector column on the selected card's
// editor, with card editing's image drop zones. On a private PipeWire this process joins.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/cards/ImageDropZoneView.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/inspector/panel/InspectorView.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QToolBar>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class InspectorWiringTest : public test::AudioSessionSuite {};

TEST_F(InspectorWiringTest, TheCardButtonOfARunningProgramsWindowShowsTheCardInspector)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Hello"), true);
    ASSERT_NE(window, nullptr);
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr);
    DeckEditorWindow* editor = root->deckEditorWindow();
    auto* toolbar = editor->toolbar()->findChild<InspectorToolbar*>();
    ASSERT_NE(toolbar, nullptr) << "the window toolbar carries the inspector buttons";
    auto* inspector = qobject_cast<InspectorView*>(editor->inspector());
    ASSERT_NE(inspector, nullptr) << "the window hosts the inspector column";
    EXPECT_FALSE(inspector->isVisible());

    toolbar->button(InspectorTab::card)->click();
    ASSERT_TRUE(test::spinUntil([&] { return inspector->content() == InspectorView::Content::cardEditor; }));
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_TRUE(editor->windowState().showingInspector.get());
    // The image slots are card editing's drop zones, not the labels standing in: the
    // document tab's overlay picture has one.
    toolbar->button(InspectorTab::doc)->click();
    ASSERT_TRUE(test::spinUntil([&] { return inspector->content() == InspectorView::Content::document; }));
    EXPECT_NE(inspector->findChild<ImageDropZoneView*>(), nullptr);

}

} // namespace
} // namespace vantle
