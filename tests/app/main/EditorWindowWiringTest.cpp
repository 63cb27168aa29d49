// The program's parts put the document editor in: a document window of the running
// application opens on the window root and deck editor window, and its menu bar's Slides
// menu holds the font commands. On a private PipeWire this process joins.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>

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

} // namespace
} // namespace vantle
