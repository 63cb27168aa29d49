// The program puts the diagnostics list in its "Debug Panel" window: the Window menu's
// item and the "vantle://debug" link open it, with the resource charts sampling and the
// camera extension's figures live. On a private PipeWire this process joins.
#include "app/main/ProgramParts.h"

#include "app/services/views/DebugInfoWindow.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "metrics/MetricsState.h"
#include "metrics/views/Quantaro.h"
#include "tests/support/AudioSession.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class DiagnosticsWiringTest : public test::AudioSessionSuite {};

TEST_F(DiagnosticsWiringTest, TheWindowMenusDebugPanelShowsTheDiagnostics)
{
    auto parts = std::make_unique<ProgramParts>();
    auto app = std::make_unique<TarquelleApp>();

    const WindowScene* byLink = app->sceneMatching(QUrl(QStringLiteral("vantle://debug")));
    ASSERT_NE(byLink, nullptr);
    EXPECT_EQ(byLink->identifier, QStringLiteral("debug-panel"));

    QAction* item = test::findAction(app->commands().menus(), QStringLiteral("Debug Panel"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    test::spinEvents();
    SceneWindow* panel = app->window(QStringLiteral("debug-panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Debug Panel"));
    auto* diagnostics = panel->findChild<DebugInfoWindow*>();
    ASSERT_NE(diagnostics, nullptr) << "the window holds the diagnostics list";
    ASSERT_NE(diagnostics->metricsView(), nullptr);
    EXPECT_EQ(&diagnostics->metricsView()->state(), &MetricsState::shared());
    EXPECT_FALSE(MetricsState::shared().cpuLive->empty()) << "showing the charts started the sampling";
    EXPECT_TRUE(MetricsState::shared().isSampling());

    // The clients list follows the shared camera figures.
    const auto* clients = diagnostics->findChild<QLabel*>(QStringLiteral("clients"));
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->text(),
              DebugInfoWindow::clientsText(DebugInfo::shared().virtualCameraClientProcessIdentifiers.get()));

    delete panel;
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::spinEvents();
}

} // namespace
} // namespace vantle
