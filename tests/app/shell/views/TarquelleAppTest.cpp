/*
 * Drives the application from outside, through URLs, file paths, keys and window activation, and
 * checks the windows and shared state that result. Incoming events either open a scene, open a
 * document or go on to the application delegate. The active window decides the focused document,
 * which in turn enables the commands. Opening and saving feed the recent documents and the index
 * of cards. Some of this happens after the call returns, so those tests run the event loop until
 * the result appears.
 */
#include "platform/core/Json.h"
#include "tests/app/shell/views/AppFixture.h"

#include "app/shell/FontScale.h"
#include "app/shell/SpotlightIndex.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/DocViewWrapper.h"
#include "app/shell/views/FocusedDocument.h"
#include "app/shell/views/ProgramWindow.h"
#include "app/shell/views/RecentScripts.h"
#include "app/shell/views/SceneWindow.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

namespace vantle::test {
namespace {

using TarquelleAppTest = AppFixture;

TEST_F(TarquelleAppTest, ExternalEventsReachTheSceneTheyName)
{
    struct Case {
        const char* url;
        const char* scene;   // nullptr: no scene claims it
    };
    // A scene is named by the host part together with the application's own scheme. That is why
    // "program" fails as a path below "camera", and also as the host of an https address.
    const Case cases[] = {
        {"vantle://templates", "landing"},
        {"vantle://program", "program-window"},
        {"vantle://debug", "debug-panel"},
        {"vantle://next", nullptr},
        {"vantle://card/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", nullptr},
        {"vantle://camera/program", nullptr},   // a camera named like a scene
        {"https://program", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const WindowScene* s = app->sceneMatching(QUrl(QString::fromLatin1(c.url)));
        if (!c.scene) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        // Guards the dereference below. A failure here ends the whole test, so later cases do not
        // run, and the trace above says which URL was at fault.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->identifier, QString::fromLatin1(c.scene));
    }
}

TEST_F(TarquelleAppTest, SingleWindowScenesOpenOnceAndComeForwardAgain)
{
    LogCapture log;
    // The first list takes file paths and the second URLs. Both URLs arrive in one call, yet each
    // has to find its own way.
    app->handle({}, {QStringLiteral("vantle://program"), QStringLiteral("vantle://next")});
    SceneWindow* program = app->window(QStringLiteral("program-window"));
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isVisible());
    EXPECT_EQ(program->windowTitle(), QStringLiteral("Program Window (For Sharing)"));
    EXPECT_EQ(program->centralWidget()->sizeHint(), QSize(1920, 1080));
    // The URL no scene claims goes to the application delegate.
    EXPECT_TRUE(log.contains(QStringLiteral("AppDelegate: open vantle://next")));
    EXPECT_FALSE(log.contains(QStringLiteral("AppDelegate: open vantle://program")));

    // Control-Alt-P in a document window opens it again after it was closed, and a
    // second press brings the same window forward.
    program->close();
    // Closing only schedules the window's deletion. Delivering the deferred deletions now makes
    // the window really go, so that the lookup finds nothing and the next key press has to build a
    // new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(app->window(QStringLiteral("program-window")), nullptr);
    DocumentWindow* doc = openActive(document({QStringLiteral("Hello")}));
    QTest::keyClick(doc, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    SceneWindow* reopened = app->window(QStringLiteral("program-window"));
    ASSERT_NE(reopened, nullptr);
    // The document window is made active again so that it, and not the program window just opened,
    // gets the second key press.
    activate(doc);
    QTest::keyClick(doc, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(app->window(QStringLiteral("program-window")), reopened);
}

TEST_F(TarquelleAppTest, FocusedDocumentFollowsTheActiveDocumentWindow)
{
    FocusedDocument& focused = FocusedDocument::shared();
    // The landing window has no document, so making it active is how the test reaches the state
    // without focus.
    app->openWindow(QStringLiteral("landing"));
    activate(app->window(QStringLiteral("landing")));
    EXPECT_EQ(focused.document(), nullptr);
    EXPECT_FALSE(app->commands().copyAll()->isEnabled());

    const auto first = document({QStringLiteral("First")});
    const auto second = document({QStringLiteral("Second")});
    DocumentWindow* firstWindow = openActive(first);
    EXPECT_EQ(focused.document(), first);
    openActive(second);
    EXPECT_EQ(focused.document(), second);
    activate(firstWindow);
    EXPECT_EQ(focused.document(), first);
    EXPECT_TRUE(app->commands().copyAll()->isEnabled());

    // Both document windows are still open here. Only the active window counts, so the focus is
    // cleared and the command goes off although documents exist.
    activate(app->window(QStringLiteral("landing")));
    EXPECT_EQ(focused.document(), nullptr);
    EXPECT_FALSE(app->commands().copyAll()->isEnabled());
}

TEST_F(TarquelleAppTest, OpeningADocumentShowsItsCardsOnceAndRemembersIt)
{
    const QString path = fixturePath(QStringLiteral("shell/Three Cards.vantle"));
    QString error;
    DocumentWindow* window = DocumentController::shared().openDocument(path, &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    // The marker in brackets is where Qt draws the sign for unsaved changes. windowTitle returns
    // the raw text, so the marker is part of the expected title.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Three Cards[*]"));
    EXPECT_EQ(window->document()->lastKnownURL, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    QListWidget* list = window->content()->cardList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Tonight's agenda"));

    // A second open of the same file brings its window forward instead of a copy.
    EXPECT_EQ(DocumentController::shared().openDocument(path, &error), window);
    EXPECT_EQ(DocumentController::shared().documentWindows().size(), 1);
    // value(0) yields an empty URL when the list is empty, so a missing entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(DocumentController::shared().recentDocumentURLs().value(0), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));

    // The list follows edits of the script.
    window->document()->script()->cards()[0]->setText(QStringLiteral("Good morning"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Good morning"));
}

TEST_F(TarquelleAppTest, ABrokenDocumentOpensNoWindowAndSaysWhy)
{
    LogCapture log;
    const QString path = fixturePath(QStringLiteral("shell/Broken.vantle"));
    // One path leads to a file that cannot be read as a document and the other to no file at all.
    // Both go in a single call, so the first failure must not keep the second from being reported.
    app->handle({path, QDir(fixturePath(QStringLiteral("shell"))).filePath(QStringLiteral("Missing.vantle"))}, {});
    EXPECT_TRUE(DocumentController::shared().documentWindows().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not open ") + QFileInfo(path).absoluteFilePath()));
    EXPECT_TRUE(log.contains(QStringLiteral("Missing.vantle")));
    // A message box still open would stay up for the tests that follow, so each one is closed,
    // found by its class name among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QMessageBox")) w->close();
}

TEST_F(TarquelleAppTest, SavesIndexTheCardsOnlyOnceTheDocumentHasAFile)
{
    const auto doc = document({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    DocumentWindow* window = openActive(doc);
    EXPECT_FALSE(doc->lastKnownURL.has_value());
    // The key is built from the card's id without braces and in capitals, so {6a1f...} is looked
    // up as 6A1F.... Another spelling would miss the entry.
    const QString firstKey =
        SpotlightIndex::cardURLKey(doc->script()->cards()[0]->id().toString(QUuid::WithoutBraces).toUpper());
    // The defaults are shared, and an entry already there would spoil the check for absence below.
    Defaults::standard().remove(firstKey);

    // A write while the window holds no file location indexes nothing.
    QTemporaryDir dir;
    doc->write(QDir(dir.path()).filePath(QStringLiteral("Elsewhere.vantle")));
    // Indexing may run after the write returns, so the events are processed first. Without this
    // the key could be missing merely because it was too early to look.
    spinEvents();
    EXPECT_FALSE(Defaults::standard().contains(firstKey));

    const QString path = QDir(dir.path()).filePath(QStringLiteral("Talk.vantle"));
    QString error;
    // Unlike the plain write above, saving through the window gives the document its location, and
    // with it the title and the link stored for the card.
    ASSERT_TRUE(window->saveTo(path, &error)) << error.toStdString();
    EXPECT_EQ(doc->lastKnownURL, QUrl::fromLocalFile(path));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talk[*]"));
    ASSERT_TRUE(spinUntil([&] { return Defaults::standard().contains(firstKey); }));
    EXPECT_EQ(Defaults::standard().stringValue(firstKey), QUrl::fromLocalFile(path).toString());

    // A save under a new name moves the cards' link with it.
    const QString renamed = QDir(dir.path()).filePath(QStringLiteral("Renamed.vantle"));
    ASSERT_TRUE(window->saveTo(renamed, &error)) << error.toStdString();
    // The key already exists from the first save, so waiting for its presence would end at once.
    // The wait is for the new value instead.
    ASSERT_TRUE(spinUntil([&] { return Defaults::standard().stringValue(firstKey) == QUrl::fromLocalFile(renamed).toString(); }));
    EXPECT_EQ(DocumentController::shared().recentDocumentURLs().value(0), QUrl::fromLocalFile(renamed));
}

TEST_F(TarquelleAppTest, LandingWindowRefreshesRecentScriptsAndFollowsTheTextScale)
{
    const QUrl recent = QUrl::fromLocalFile(QStringLiteral("/tmp/Recent Talk.vantle"));
    DocumentController::shared().noteNewRecentDocumentURL(recent);
    SceneWindow* landing = app->openWindow(QStringLiteral("landing"));
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(landing->windowTitle(), QStringLiteral("Welcome"));
    // Opening the landing window starts the refresh but does not wait for it, so the list is
    // polled until the noted URL comes first.
    ASSERT_TRUE(spinUntil([&] { return RecentScripts::shared().latestURLs.get().value(0) == recent; }));

    // The size is taken before the scale changes, so the expected value holds for any desktop
    // font: 10 points would become 15.
    const qreal base = landing->centralWidget()->font().pointSizeF();
    Defaults::standard().setValue(FontScale::key, 1.5);
    EXPECT_NEAR(landing->centralWidget()->font().pointSizeF(), base * 1.5, 0.01);
}

TEST_F(TarquelleAppTest, DeclaringTheStoredSettingsWritesNothing)
{
    // Absence is checked before the scale is read. The 1.0 below is therefore a default supplied
    // on reading, not a value that was stored at launch.
    EXPECT_FALSE(Defaults::standard().contains(QStringLiteral("font-scale")));
    EXPECT_FALSE(Defaults::standard().contains(QStringLiteral("desktopHUDFontSize")));
    EXPECT_EQ(FontScale::current(), 1.0);
}

} // namespace
} // namespace vantle::test
