// The welcome window's landing as a user meets it: the welcome panel closed for good,
// the panels the tiles and the title lead to, the camera-preview link switching to the
// live-camera dashboard once, the audio's restart warning, and recent scripts made from
// real documents.
#include "app/dashboard/StudioLandingContent.h"
#include "app/dashboard/LandingTileButton.h"
#include "app/editor/cards/TemplateIcon.h"

#include "app/audio/AudioState.h"
#include "app/output/InstallationState.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/RecentScripts.h"
#include "app/shell/views/RecentScriptsList.h"
#include "app/shell/views/StudioLandingView.h"
#include "app/shell/views/ThumbnailImageView.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinEvents;
using test::spinUntil;

// Drives the landing through real clicks and window activation and then reads its panels, flags
// and labels. Each test gets its own temporary folder and settings file, while the audio,
// installation and recent-script models are the process-wide ones. The link flag, the restart
// message and the tile maker are also global, so they are set to known values before each test and
// reset after it. Most tests get a landing from make() and must show it before clicking, because a
// click goes through the native window. The last test instead lets the welcome window build its
// content through the installed maker.
class StudioLandingContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its own settings folder.
        ASSERT_TRUE(folder.isValid());
        // The store sits on a named file, so a second Defaults opened on the same path can stand
        // for a restarted program.
        store = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
        ExternalLink::openLandingInDashboardMode = false;
        AudioState::shared().restartMessage.set(std::nullopt);
        // As the program does: the tiles are the card editor's template tiles.
        LandingTileButton::setTileMaker([](const QString& title, const QString& iconName, int size, QWidget* parent) {
            return new TemplateIcon(title, iconName, size, std::nullopt, parent);
        });
    }
    void TearDown() override
    {
        // An empty function takes the maker away again, so tests outside this fixture don't
        // inherit the card editor's tiles.
        LandingTileButton::setTileMaker({});
        ExternalLink::openLandingInDashboardMode = false;
        AudioState::shared().restartMessage.set(std::nullopt);
    }
    std::unique_ptr<StudioLandingContent> make()
    {
        return std::make_unique<StudioLandingContent>(AudioState::shared(), InstallationState::shared(), RecentScripts::shared(),
                                                      *store);
    }
    // Clicks at the middle of `button` through its window, as the pointer would.
    static void click(QAbstractButton* button)
    {
        // The window handle exists only once the window has been created, so the landing must be
        // shown first. The button's centre is mapped into window coordinates, and the event goes
        // to whatever widget is at that point; a hidden or covered button would not get it.
        QWidget* top = button->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
        spinEvents();
    }

    // Declared before the store so that it is destroyed after it: the directory is deleted only
    // when the store is gone.
    QTemporaryDir folder;
    std::unique_ptr<Defaults> store;
};

TEST_F(StudioLandingContentTest, OkClosesTheWelcomePanelInThisAndEveryLaterWindow)
{
    auto landing = make();
    landing->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(landing.get()));
    ASSERT_NE(landing->welcomePanel(), nullptr);
    EXPECT_TRUE(landing->welcomePanel()->isVisible());
    // The two guide links under the heading.
    EXPECT_NE(landing->welcomePanel()->findChild<QAbstractButton*>(QStringLiteral("Vantle 2.0 Tour")), nullptr);
    EXPECT_NE(landing->welcomePanel()->findChild<QAbstractButton*>(QStringLiteral("Vantle for Ecamm & Keynote users")),
              nullptr);

    click(landing->welcomeCloseButton());
    // In the window where it was closed the panel still exists and is only hidden, whereas a
    // landing built afterwards has no panel at all and returns null.
    EXPECT_FALSE(landing->welcomePanel()->isVisible());
    EXPECT_TRUE(landing->seenVideos());
    EXPECT_EQ(make()->welcomePanel(), nullptr);

    // After a restart: the flag was stored, not only remembered.
    store = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(make()->welcomePanel(), nullptr);
}

TEST_F(StudioLandingContentTest, TilesAndTheTitleMoveBetweenThePanels)
{
    auto landing = make();
    landing->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(landing.get()));
    EXPECT_GE(landing->minimumWidth(), StudioLandingContent::minimumContentWidth);
    // The cast to TemplateIcon succeeds only if the tile came from the maker set in SetUp.
    for (QAbstractButton* tile : {landing->createBlankScriptButton(), landing->generateScriptButton(),
                                  landing->liveCameraButton()})
        EXPECT_NE(qobject_cast<TemplateIcon*>(static_cast<LandingTileButton*>(tile)->tile()), nullptr);
    EXPECT_TRUE(landing->getStartedPanel()->isVisible());
    EXPECT_TRUE(landing->recentScripts()->isVisible());
    EXPECT_FALSE(landing->backChevron()->isVisible());
    // The row keeps its bottom margin outside the dashboard and loses it inside, as checked again
    // below.
    EXPECT_EQ(landing->mainRow()->contentsMargins().bottom(), StudioLandingContent::spacing);

    // Outside the dashboard the title ignores clicks.
    click(landing->titleButton());
    EXPECT_FALSE(landing->dashboardMode());

    click(landing->generateScriptButton());
    EXPECT_TRUE(landing->briefing());
    EXPECT_TRUE(landing->briefPanel()->isVisible());
    EXPECT_FALSE(landing->getStartedPanel()->isVisible());
    EXPECT_NE(landing->briefPanel()->findChild<QLabel*>(), nullptr);

    landing->setDashboardMode(true);   // "Live Camera" shows only on the other panel
    spinEvents();
    EXPECT_FALSE(landing->leftColumn()->isVisible());
    EXPECT_FALSE(landing->recentScripts()->isVisible());
    EXPECT_EQ(landing->mainRow()->contentsMargins().bottom(), 0);
    ASSERT_NE(landing->dashboardPanel(), nullptr);
    EXPECT_TRUE(landing->dashboardPanel()->isVisible());
    EXPECT_TRUE(landing->dashboardTools()->isVisible());
    EXPECT_TRUE(landing->backChevron()->isVisible());

    // The title leads back to the panel that showed before: the brief.
    click(landing->titleButton());
    EXPECT_FALSE(landing->dashboardMode());
    // The brief and the dashboard are separate states: entering and leaving the dashboard leaves
    // briefing() true, so the brief panel comes back rather than the tiles.
    EXPECT_TRUE(landing->briefing());
    EXPECT_TRUE(landing->briefPanel()->isVisible());
    EXPECT_FALSE(landing->dashboardPanel()->isVisible());
    EXPECT_FALSE(landing->dashboardTools()->isVisible());

    // The brief has to be left first, because the live-camera tile is on the panel that it hides.
    click(landing->briefBackButton());
    EXPECT_FALSE(landing->briefing());
    click(landing->liveCameraButton());
    EXPECT_TRUE(landing->dashboardMode());
    EXPECT_FALSE(landing->briefing());
}

TEST_F(StudioLandingContentTest, TheCameraPreviewLinkSwitchesTheWindowOnceWhenItBecomesActive)
{
    QMainWindow window;
    auto* landing = new StudioLandingContent(AudioState::shared(), InstallationState::shared(), RecentScripts::shared(), *store,
                                             &window);
    window.setCentralWidget(landing);
    // A second window is needed because activation is reported only on a change; the first must
    // lose it before it can gain it again.
    QWidget other;
    other.show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Active without the flag: nothing changes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(landing->dashboardMode());

    // Another window becoming active leaves the flag for this one.
    ExternalLink::openLandingInDashboardMode = true;
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(landing->dashboardMode());
    EXPECT_TRUE(ExternalLink::openLandingInDashboardMode);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(landing->dashboardMode());
    EXPECT_FALSE(ExternalLink::openLandingInDashboardMode);

    // Once switched back, a later activation keeps the mode the user chose.
    landing->setDashboardMode(false);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(landing->dashboardMode());
}

TEST_F(StudioLandingContentTest, TheRestartWarningFollowsTheAudioModel)
{
    auto landing = make();
    // A child counts as visible only when its window is shown, so without this the later
    // visibility checks could not succeed.
    landing->show();
    EXPECT_FALSE(landing->restartWarning()->isVisible());
    // Shown as written: markup stays text.
    const QString message = QStringLiteral("Restart <b>Vantle</b> to use the new audio device");
    AudioState::shared().restartMessage.set(message);
    EXPECT_TRUE(landing->restartWarning()->isVisible());
    EXPECT_EQ(landing->restartText()->text(), message);
    // text() returns the markup unchanged in any format, so only the format proves that the tags
    // are displayed literally.
    EXPECT_EQ(landing->restartText()->textFormat(), Qt::PlainText);
    AudioState::shared().restartMessage.set(QStringLiteral("Another"));
    EXPECT_EQ(landing->restartText()->text(), QStringLiteral("Another"));
    AudioState::shared().restartMessage.set(std::nullopt);
    EXPECT_FALSE(landing->restartWarning()->isVisible());
}

TEST_F(StudioLandingContentTest, TheWelcomeWindowShowsTheInstalledLandingWithRecentScriptsFromRealFiles)
{
    // The recent list is shared, so it is emptied first; the exact list of titles below depends on
    // it.
    DocumentController::shared().clearRecentDocuments();
    const QString talk = folder.filePath(QStringLiteral("Quarterly Review.vantle"));
    const QString notes = folder.filePath(QStringLiteral("Notes.vantle"));
    for (const QString& path : {talk, notes}) {
        TarquelleDoc doc(std::make_shared<Script>(Script::CardList{std::make_shared<Card>(QStringLiteral("# Hello"))}),
                         TarquelleDoc::defaultConfiguration());
        doc.write(path);
        DocumentController::shared().noteNewRecentDocumentURL(QUrl::fromLocalFile(path));
    }
    // A file that is not a script keeps its icon.
    const QString broken = folder.filePath(QStringLiteral("Broken.vantle"));
    {
        // The inner scope closes the file, so its contents are on disk before it is noted as
        // recent.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a script");
    }
    DocumentController::shared().noteNewRecentDocumentURL(QUrl::fromLocalFile(broken));
    RecentScripts::shared().refresh();
    spinEvents();

    // From here the welcome window gets this landing as its content. The content maker and the
    // document thumbnailer are global and are cleared at the end.
    StudioLandingContent::install();
    StudioLandingView view;
    auto* landing = qobject_cast<StudioLandingContent*>(view.content());
    ASSERT_NE(landing, nullptr);
    // The window is what brings the first-run checklist into being.
    EXPECT_EQ(&landing->installationState(), &InstallationState::shared());
    auto* list = qobject_cast<RecentScriptsList*>(landing->recentScripts());
    ASSERT_NE(list, nullptr);
    QStringList titles;
    for (QWidget* row : list->rows()) titles << row->findChild<QLabel*>(QStringLiteral("RecentScriptTitle"))->text();
    // Newest first, without the file extension: the files were noted as Quarterly Review, Notes,
    // Broken.
    EXPECT_EQ(titles, (QStringList{"Broken", "Notes", "Quarterly Review"}));
    // Matches the titles by position: Broken has no drawn document, the two written scripts do.
    const bool drawn[] = {false, true, true};
    for (int i = 0; i < list->rows().size(); ++i) {
        auto* thumbnail = list->rows()[i]->findChild<ThumbnailImageView*>();
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->showsDocument(), drawn[i]) << titles[i].toStdString();
        if (drawn[i]) {
            EXPECT_FALSE(thumbnail->pixmap().isNull());
        }
    }
    StudioLandingView::setContentMaker({});
    ThumbnailImageView::setDocumentThumbnailer({});
    DocumentController::shared().clearRecentDocuments();
    // The shared model is refreshed after the clearing so that it stops listing files whose
    // temporary folder is about to be deleted.
    RecentScripts::shared().refresh();
    spinEvents();
}

} // namespace
} // namespace vantle
