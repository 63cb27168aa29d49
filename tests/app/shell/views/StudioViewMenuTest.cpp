/*
 * Tests the studio view menu as the running application builds it, with real document windows,
 * keys and shared settings. The menu's actions follow the focused document and write to its
 * configuration, while demo mode lives in settings shared by the whole process. A last test needs
 * no application: it checks the static helpers that read and store whether a source is shown,
 * against a temporary store.
 */
#include "tests/app/shell/views/AppFixture.h"

#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/StudioViewMenu.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/MenuText.h"

#include <QLineEdit>
#include <QMenu>

namespace vantle::test {
namespace {

class StudioViewMenuTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The menu belongs to the application, which the base fixture has to set up first. The
        // pointer is borrowed and not deleted here.
        menu = app->commands().studioViewMenu();
    }
    void TearDown() override
    {
        // The shared settings outlive a test, so demo mode is switched off again before the base
        // fixture takes the application down. Otherwise the next test could start with it on.
        Settings::shared().demoMode = false;
        AppFixture::TearDown();
    }
    StudioViewMenu* menu = nullptr;
};

TEST_F(StudioViewMenuTest, WithoutAFocusedDocumentOnlyDemoModeAndItsFeedShow)
{
    EXPECT_FALSE(menu->camera()->isVisible());
    EXPECT_FALSE(menu->cameras()->menuAction()->isVisible());
    EXPECT_TRUE(menu->demoMode()->isVisible());
    EXPECT_TRUE(menu->demoModeFeed()->menuAction()->isVisible());
    EXPECT_EQ(visibleText(menu->demoModeFeed()->title()), QStringLiteral("Demo Mode Feed -> iPad"));
    // After launch demo mode is off; the feed is the default one.
    EXPECT_FALSE(Settings::shared().demoMode.get());
    EXPECT_FALSE(menu->demoMode()->isChecked());
    ASSERT_FALSE(menu->demoModeFeed()->actions().isEmpty());
    EXPECT_EQ(visibleText(menu->demoModeFeed()->actions()[0]->text()), QStringLiteral("Default - Send Virtual Camera"));
    EXPECT_TRUE(menu->demoModeFeed()->actions()[0]->isChecked());
}

TEST_F(StudioViewMenuTest, CameraAndDemoModeSwitchesAndTheirKeys)
{
    const auto doc = document({QStringLiteral("One")});
    DocumentWindow* window = openActive(doc);
    ASSERT_TRUE(menu->camera()->isVisible());
    EXPECT_EQ(menu->camera()->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(menu->demoMode()->shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_D));

    // The starting value is read and not assumed, so the test holds whichever way the camera
    // switch begins.
    const bool before = doc->configuration()->showingWebcam.get();
    EXPECT_EQ(menu->camera()->isChecked(), before);
    // The key is sent to the window, not to the action, so this also proves that the shortcut is
    // active there.
    QTest::keyClick(window, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(doc->configuration()->showingWebcam.get(), !before);
    EXPECT_EQ(menu->camera()->isChecked(), !before);
    doc->configuration()->showingWebcam = before;   // changed elsewhere: the check mark follows
    EXPECT_EQ(menu->camera()->isChecked(), before);

    // Typing a capital C in a text field is text, not the camera switch.
    auto* field = new QLineEdit(window);
    field->show();
    // The field needs the keyboard focus before the key arrives, and the events are run so that
    // the change of focus has taken effect.
    field->setFocus();
    spinEvents();
    QTest::keyClick(field, 'C', Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("C"));
    EXPECT_EQ(doc->configuration()->showingWebcam.get(), before);

    QTest::keyClick(window, Qt::Key_D, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Settings::shared().demoMode.get());
    EXPECT_TRUE(menu->demoMode()->isChecked());
    // Demo mode goes on by key and off through the action, so both routes are shown to reach the
    // same setting.
    menu->demoMode()->trigger();
    EXPECT_FALSE(Settings::shared().demoMode.get());
}

TEST(StudioViewMenuCamerasTest, ASourceWithoutAConfigurationIsShownAndSwitchingItOffStillSaves)
{
    test::TemporarySettings temporary;
    Defaults& store = temporary.store;
    Settings& settings = temporary.settings;
    const SourceSelection known = SourceSelection::captureDevice(QStringLiteral("Desk Camera"));
    const SourceSelection unknown = SourceSelection::captureDevice(QStringLiteral("Spare Camera"));

    EXPECT_TRUE(StudioViewMenu::isShown(settings.sources.get(), known)) << "no configurations at all";
    // Asking for a configuration creates the entry for this source, which setShown needs in order
    // to store anything. A new entry counts as shown.
    auto configuration = settings.configuration(known);
    EXPECT_TRUE(StudioViewMenu::isShown(settings.sources.get(), known));

    int announcements = 0;
    QObject::connect(&settings, &ObservableObject::willChange, [&announcements] { ++announcements; });
    StudioViewMenu::setShown(settings, known, false);
    EXPECT_TRUE(configuration->isHidden.get());
    EXPECT_FALSE(StudioViewMenu::isShown(settings.sources.get(), known));
    // At least one announcement is required and more are allowed, since a single switch may touch
    // several observed values.
    EXPECT_GE(announcements, 1);
    ASSERT_TRUE(store.contains(QStringLiteral("video-source-settings")));

    // The saved key is removed so that its return below can only come from the second call.
    store.remove(QStringLiteral("video-source-settings"));
    const size_t entries = settings.sources->size();
    // Without an entry there is nowhere to keep the hidden flag, so the source still counts as
    // shown afterwards, and the number of entries stays as it was.
    StudioViewMenu::setShown(settings, unknown, false);
    EXPECT_EQ(settings.sources->size(), entries) << "no entry is made for the unknown source";
    EXPECT_TRUE(StudioViewMenu::isShown(settings.sources.get(), unknown));
    EXPECT_TRUE(store.contains(QStringLiteral("video-source-settings"))) << "but the sources are saved";

    StudioViewMenu::setShown(settings, known, true);
    EXPECT_FALSE(configuration->isHidden.get());
}

} // namespace
} // namespace vantle::test
