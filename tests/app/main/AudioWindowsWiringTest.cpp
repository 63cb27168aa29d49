// The running program's Window menu opens the audio windows: the outputs panel on the
// shared audio state, the audio sync diagnostics and the engine graph. On a private
// PipeWire this process joins.
#include "app/audio-ui/AudioEngineGraphView.h"
#include "app/audio-ui/AudioOutputsView.h"
#include "app/audio-ui/AudioSyncDebugView.h"
#include "app/shell/views/SceneWindow.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/support/AudioSession.h"

#include <QMenuBar>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Starts the whole program, finds its Window menu by title and triggers three entries in turn.
// Each must produce a scene window that is registered under its own identifier and contains the
// expected kind of view. The base suite supplies the audio session that the program runs against.
class AudioWindowsWiringTest : public test::AudioSessionSuite {};

TEST_F(AudioWindowsWiringTest, TheWindowMenuOpensTheAudioWindows)
{
    test::RunningProgram program;
    DocumentWindow* document = program.openNewDocument(QStringLiteral("# Hello"));
    ASSERT_NE(document, nullptr);
    QMenu* windowMenu = nullptr;
    // Menu titles can carry an & that marks the shortcut letter; it is removed from a copy, so the
    // action keeps its own text.
    for (QAction* action : document->menuBar()->actions())
        if (action->menu() && action->text().remove(u'&') == QStringLiteral("Window")) windowMenu = action->menu();
    ASSERT_NE(windowMenu, nullptr);
    auto item = [&](const QString& title) -> QAction* {
        for (QAction* action : windowMenu->actions())
            if (action->text().remove(u'&') == title) return action;
        return nullptr;
    };
    struct Case {
        const char* item;
        const char* identifier;
        // Each lambda has its own type, so std::function is what lets them share one array.
        std::function<bool(SceneWindow*)> shows;
    };
    const Case cases[] = {
        {"Audio Outputs", "audio-outputs", [](SceneWindow* w) { return w->findChild<AudioOutputsView*>() != nullptr; }},
        {"Audio Sync", "audio-sync", [](SceneWindow* w) { return w->findChild<AudioSyncDebugView*>() != nullptr; }},
        {"Audio Graph", "audio-graph", [](SceneWindow* w) { return w->findChild<AudioEngineGraphView*>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* action = item(QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        action->trigger();
        // Lets pending events run before the window is looked up.
        test::spinEvents();
        SceneWindow* window = program.app->window(QString::fromLatin1(c.identifier));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(c.shows(window));
        // Closed before the next round, so the audio windows are not left open together.
        window->close();
    }
}

} // namespace
} // namespace vantle
