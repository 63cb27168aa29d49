// Scenes whose content the composition root names: declared after the built-in ones,
// opened once from the Help menu's "URL Commands" item, and gone from applications made
// after they were taken back.
#include "tests/app/shell/views/AppFixture.h"

#include "app/shell/views/AppCommands.h"
#include "app/shell/views/SceneContents.h"
#include "app/shell/views/SceneWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace vantle::test {
namespace {

// Sets or leaves out process-wide scene contents, makes an application and follows one scene
// through its scene list, Help menu and windows. The contents must be set before the application
// under test is constructed. TearDown clears them first, so the next test's application starts
// without the scene.
class SceneContentsTest : public AppFixture {
protected:
    void TearDown() override
    {
        SceneContents::set({});
        AppFixture::TearDown();
    }
};

// Titles and texts are compared with their mnemonic ampersands, so "U&RL Commands" is found and
// "URL Commands" is not. No match gives nullptr.
QAction* helpItem(TarquelleApp& app, const QString& text)
{
    for (QMenu* menu : app.commands().menus())
        if (menu->title() == QStringLiteral("&Help"))
            for (QAction* action : menu->actions())
                if (action->text() == text) return action;
    return nullptr;
}

TEST_F(SceneContentsTest, TheHelpMenuOpensTheURLCommandsSceneOnce)
{
    int made = 0;
    SceneContents::set({{QStringLiteral("url-commands"), QStringLiteral("URL Commands"), [&made] {
                             ++made;
                             return new QLabel(QStringLiteral("rows"));
                         }}});
    // The application from the fixture's SetUp predates the contents, so a second one replaces it.
    app = std::make_unique<TarquelleApp>();
    ASSERT_NE(app->scene(QStringLiteral("url-commands")), nullptr);
    EXPECT_EQ(app->body().last().identifier, QStringLiteral("url-commands"));

    QAction* item = helpItem(*app, QStringLiteral("U&RL Commands"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    item->trigger();
    SceneWindow* window = app->window(QStringLiteral("url-commands"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("URL Commands"));
    // Two triggers gave one call of the factory: the second reuses the window.
    EXPECT_EQ(made, 1);
    EXPECT_NE(qobject_cast<QLabel*>(window->centralWidget()), nullptr);
}

TEST_F(SceneContentsTest, WithoutContentsTheItemOpensNothing)
{
    EXPECT_EQ(app->scene(QStringLiteral("url-commands")), nullptr);
    QAction* item = helpItem(*app, QStringLiteral("U&RL Commands"));
    ASSERT_NE(item, nullptr);
    // The menu item exists even without contents, so triggering it has to be harmless.
    item->trigger();
    EXPECT_EQ(app->window(QStringLiteral("url-commands")), nullptr);
}

} // namespace
} // namespace vantle::test
