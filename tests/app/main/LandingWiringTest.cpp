// The program's parts put the presenting side's pieces where a user meets them: the
// welcome window opens on the landing with its recent scripts, a document window's
// sidebar is the studio sidebar, and the drawing-app button's popover holds the
// drawing app's command panel. On a private PipeWire this process joins.
#include "app/main/ProgramParts.h"

#include "app/dashboard/DraftoraControlPanel.h"
#include "app/dashboard/StudioLandingContent.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/editor/window/StudioSidebar.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/RecentScriptsList.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class LandingWiringTest : public test::AudioSessionSuite {};

TEST_F(LandingWiringTest, TheWelcomeWindowTheSidebarAndTheDrawingAppPanelAreThePresentingSidesOwn)
{
    auto parts = std::make_unique<ProgramParts>();
    auto app = std::make_unique<TarquelleApp>();

    SceneWindow* welcome = app->openWindow(QStringLiteral("landing"));
    ASSERT_NE(welcome, nullptr);
    auto* landing = welcome->findChild<StudioLandingContent*>();
    ASSERT_NE(landing, nullptr) << "the welcome window shows the landing";
    EXPECT_NE(qobject_cast<RecentScriptsList*>(landing->recentScripts()), nullptr);

    DocumentController::shared().setNewDocumentFactory([] { return TarquelleDoc::fromText(QStringLiteral("# Hello")); });
    DocumentWindow* window = DocumentController::shared().newDocument();
    ASSERT_NE(window, nullptr);
    test::spinEvents();
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(qobject_cast<StudioSidebar*>(root->deckEditorWindow()->sidebar()), nullptr);
    auto* drawingApp = window->findChild<DraftoraToolbarButton*>();
    ASSERT_NE(drawingApp, nullptr);
    EXPECT_NE(drawingApp->findChild<DraftoraControlPanel*>(), nullptr) << "the popover lists the app's commands";

    window->setWindowModified(false);
    window->close();
    delete welcome;
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::spinEvents();
}

} // namespace
} // namespace vantle
