/*
 * Triggers the application's menu actions as a user would and checks what they leave behind in the
 * defaults, the clipboard, the document windows and the URLs asked to open. The document commands
 * follow the focused window, so those tests first bring a window to the front with openActive()
 * and then trigger the action. Text scale, shortcut recording, settings and defaults are shared by
 * the whole process, which is why tests reset such values or compare with what they found. The
 * last test needs no application and works on files in a temporary folder.
 */
#include "platform/core/Json.h"
#include "tests/app/shell/views/AppFixture.h"

#include "app/shell/ExternalLink.h"
#include "app/shell/FontScale.h"
#include "app/shell/KeyboardShortcutRecordingState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/CopyAllCommand.h"
#include "app/shell/views/DebugSupportMenu.h"
#include "app/shell/views/FocusedDocument.h"
#include "tests/support/MenuText.h"
#include "tests/support/OpenedURLs.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace vantle::test {
namespace {

using AppCommandsTest = AppFixture;

// Runs a number of increases followed by decreases and checks the label, the state of the reset
// action and the bounds after each row.
TEST_F(AppCommandsTest, TextSizeStepsShowTruncatedPercentAndStayWithinBounds)
{
    struct Case {
        int increases;
        int decreases;
        const char* label;
        bool resetEnabled;
    };
    // One step is 0.1, so five decreases take 1.0 to 0.5. Thirty increases would reach 4.0 but
    // stop at 3.0. The row with one step each way must land on exactly 1.0: the label truncates,
    // so a value a hair below would read 99% and leave the reset action enabled.
    const Case cases[] = {
        {0, 0, "Text Size 100%", false},
        {1, 0, "Text Size 110%", true},
        {0, 1, "Text Size 90%", true},
        {1, 1, "Text Size 100%", false},   // back to exactly 1.0
        {0, 5, "Text Size 50%", true},
        {0, 11, "Text Size 50%", true},    // the scale stops at its minimum, never 0 or below
        {30, 0, "Text Size 300%", true},   // and at its maximum
    };
    AppCommands& commands = app->commands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The scale outlives a row, so each row has to begin again from 100%.
        commands.resetTextSize()->trigger();
        for (int i = 0; i < c.increases; ++i) commands.increaseTextSize()->trigger();
        for (int i = 0; i < c.decreases; ++i) commands.decreaseTextSize()->trigger();
        EXPECT_EQ(commands.textSizeLabel()->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(commands.resetTextSize()->isEnabled(), c.resetEnabled);
        EXPECT_GE(FontScale::current(), FontScale::minimum);
        EXPECT_LE(FontScale::current(), FontScale::maximum);
    }
    // The label is a menu entry for display and can't be chosen.
    EXPECT_FALSE(commands.textSizeLabel()->isEnabled());
}

TEST_F(AppCommandsTest, StoredScaleFromOtherWritersIsReadWithinBounds)
{
    struct Case {
        // Held as Json so that a row can store a value of the wrong type, such as the string
        // "large".
        Json stored;
        double expected;
        const char* label;
    };
    // Numbers outside the range move to the nearest bound, so -2.0 gives the minimum and 1e300 the
    // maximum. A value that is no number gives the default instead.
    const Case cases[] = {
        {1.5, 1.5, "Text Size 150%"},
        {0.0, FontScale::minimum, "Text Size 50%"},
        {-2.0, FontScale::minimum, "Text Size 50%"},
        {1e300, FontScale::maximum, "Text Size 300%"},
        {"large", FontScale::defaultValue, "Text Size 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Writes past the commands, straight to the defaults. The label must follow that change by
        // itself, as no action is triggered here.
        Defaults::standard().setValue(FontScale::key, c.stored);
        EXPECT_EQ(FontScale::current(), c.expected);
        EXPECT_EQ(app->commands().textSizeLabel()->text(), QString::fromUtf8(c.label));
    }
}

TEST_F(AppCommandsTest, RecordingAShortcutDisablesIncreaseAndDecreaseButNotReset)
{
    AppCommands& commands = app->commands();
    // At 100% the reset action is off, so one step away is needed before the test can show that
    // recording leaves it on.
    commands.increaseTextSize()->trigger();
    KeyboardShortcutRecordingState::shared().isRecording = true;
    EXPECT_FALSE(commands.increaseTextSize()->isEnabled());
    EXPECT_FALSE(commands.decreaseTextSize()->isEnabled());
    ASSERT_TRUE(commands.resetTextSize()->isEnabled());
    commands.resetTextSize()->trigger();
    EXPECT_EQ(FontScale::current(), 1.0);

    // Checks that both actions come back, and also clears the shared flag for later tests.
    KeyboardShortcutRecordingState::shared().isRecording = false;
    EXPECT_TRUE(commands.increaseTextSize()->isEnabled());
    EXPECT_TRUE(commands.decreaseTextSize()->isEnabled());
}

TEST_F(AppCommandsTest, CopyAllReplacesTheClipboardWithTheFocusedScript)
{
    QAction* copyAll = app->commands().copyAll();
    EXPECT_FALSE(copyAll->isEnabled()) << "no document window is active";

    // Fills the clipboard with two formats that Copy All does not write, so that leftovers would
    // be noticed. The clipboard takes ownership of the object, hence no delete.
    auto* previous = new QMimeData;
    previous->setHtml(QStringLiteral("<b>old</b>"));
    previous->setData(QStringLiteral("application/x-oskavel-vantle-card"), "[]");
    QGuiApplication::clipboard()->setMimeData(previous);

    openActive(document({QStringLiteral("One"), QStringLiteral("Two\nlines"), QStringLiteral("Three")}));
    ASSERT_TRUE(copyAll->isEnabled());
    copyAll->trigger();

    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(now, nullptr);
    // Cards are joined by an empty line, while a line break within a card stays single, as in
    // "Two\nlines".
    EXPECT_EQ(now->text(), QStringLiteral("One\n\nTwo\nlines\n\nThree"));
    // Plain text must be the sole format left. If the old HTML or card data survived, a paste
    // could bring back the earlier content.
    EXPECT_EQ(now->formats(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(AppCommandsTest, CopyAllOfAnEmptyScriptOrNoDocumentIsTheEmptyText)
{
    const auto empty = document({});
    EXPECT_EQ(CopyAllCommand::text(empty.get()), QString());
    EXPECT_EQ(CopyAllCommand::text(nullptr), QString());

    // Puts text there first, so the check proves that copying without a document overwrites the
    // clipboard and doesn't just leave it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("something"));
    CopyAllCommand::copy(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(AppCommandsTest, NewScriptOpensAWindowOnTheNewDocumentFactorysDocument)
{
    // The test compares with the count found at the start, so windows that are already open don't
    // matter.
    const int before = int(DocumentController::shared().documentWindows().size());
    app->commands().newScript()->trigger();
    const auto windows = DocumentController::shared().documentWindows();
    ASSERT_EQ(int(windows.size()), before + 1);
    // The document of a new untitled window comes from makeNewDocument(): one card.
    EXPECT_EQ(windows.last()->document()->script()->cards().size(), 1u);
    // A new document has no file yet, so it has no known URL.
    EXPECT_FALSE(windows.last()->document()->lastKnownURL.has_value());
}

// Save acts on the focused document: an alert of the document window, a parentless alert
// or a tool window such as the teleprompter in front of it keeps it focused; another main
// window of the program does not, and Save is then off.
TEST_F(AppCommandsTest, SaveActsOnTheFocusedDocumentWhateverAlertOrPanelIsInFront)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const auto doc = document({QStringLiteral("One")});
    DocumentWindow* window = openActive(doc);
    QString error;
    // Gives the document a file first, so that Save has a place to write to in each row below.
    ASSERT_TRUE(window->saveTo(temp.filePath(QStringLiteral("Focused.vantle")), &error)) << error.toStdString();
    QAction* save = app->commands().save();

    struct Case {
        const char* front;
        // Makes the widget to put in front, or returns null when the document window itself stays
        // in front. The caller owns the result.
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"the document window itself", [] { return nullptr; }},
        {"an alert of the document window",
         [window] { return new QMessageBox(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Text"),
                                           QMessageBox::Ok, window); }},
        {"a parentless alert",
         [] { return new QMessageBox(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Text")); }},
        {"a tool window", [] {
             auto* tool = new QWidget(nullptr, Qt::Tool);
             tool->resize(200, 100);
             return tool;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        // Owns the widget for one row. Deleting a widget that has a parent also removes it from
        // that parent, so the alert is not deleted a second time with the window.
        std::unique_ptr<QWidget> front(c.make());
        if (front) {
            front->show();
            activate(front.get());
        }
        EXPECT_EQ(FocusedDocument::shared().document(), doc);
        EXPECT_TRUE(save->isEnabled());
        // A new spy for each row starts at zero, so the count below covers this one trigger.
        QSignalSpy saved(window, &DocumentWindow::saved);
        save->trigger();
        EXPECT_EQ(saved.count(), 1) << "the document behind was saved";
        front.reset();
        // With the widget gone, the document window is made active again so that the next row
        // starts from the same state.
        activate(window);
    }

    app->openWindow(QStringLiteral("landing"));
    // The change of active window arrives through the event loop, so the test waits for it before
    // looking at Save.
    ASSERT_TRUE(spinUntil([] { return FocusedDocument::shared().document() == nullptr; }));
    EXPECT_FALSE(save->isEnabled()) << "another main window is in front";
}

// Open starts beside the focused document when it was saved, else in the home folder.
TEST_F(AppCommandsTest, OpenStartsBesideTheFocusedDocumentElseAtHome)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    DocumentWindow* saved = openActive(document({QStringLiteral("One")}));
    QString error;
    ASSERT_TRUE(saved->saveTo(temp.filePath(QStringLiteral("Saved.vantle")), &error)) << error.toStdString();
    QAction* open = nullptr;
    // Looks through the window's own menu bar for the action, by the exact titles including the
    // "&" that marks the shortcut key.
    for (QAction* action : saved->menuBar()->actions())
        if (QMenu* menu = action->menu(); menu && menu->title() == QStringLiteral("&File"))
            for (QAction* item : menu->actions())
                if (item->text() == QStringLiteral("&Open…")) open = item;
    ASSERT_NE(open, nullptr);

    // The file dialog is modal, so trigger() does not return until it closes. The timer fires
    // inside the dialog's own event loop, reads the folder and rejects the dialog, which lets
    // trigger() return. If no dialog appears, the result is an empty string.
    const auto startFolder = [&] {
        QString folder;
        QTimer dismiss;
        QObject::connect(&dismiss, &QTimer::timeout, [&] {
            // The timer repeats, so a tick that comes before the dialog is up does nothing and a
            // later one finds it.
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                folder = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        dismiss.start(10);
        open->trigger();
        return folder;
    };
    EXPECT_EQ(startFolder(), QDir(temp.path()).absolutePath());
    // The new window takes the focus. Its document has no file, so the folder of the saved one
    // must no longer be used.
    openActive(document({QStringLiteral("Two")}));
    EXPECT_EQ(startFolder(), QDir::homePath()) << "an unsaved document";
}

TEST_F(AppCommandsTest, CheckForUpdatesNeedsAFeedAddress)
{
    QAction* check = app->commands().checkForUpdates();
    EXPECT_EQ(visibleText(check->text()), QStringLiteral("Check for Updates…"));
    EXPECT_FALSE(check->isEnabled());
    // The action must follow the default as it is set and removed, without a restart or a newly
    // built menu.
    Defaults::standard().setValue(QStringLiteral("update-feed-url"), "https://updates.oskavel.example/appcast.xml");
    EXPECT_TRUE(check->isEnabled());
    Defaults::standard().remove(QStringLiteral("update-feed-url"));
    EXPECT_FALSE(check->isEnabled());
}

TEST_F(AppCommandsTest, StreamDeckInstallWithoutThePluginFileOpensNothing)
{
    // Catches URLs of these three schemes in a list, so that a test can see what would have been
    // opened.
    OpenedURLs opened{{QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")}};
    QAction* install = app->commands().installStreamDeckPlugin();
    EXPECT_EQ(visibleText(install->text()), QStringLiteral("Install Stream Deck Plugin..."));
    // The action stays enabled although there is no file to install; triggering it then has no
    // effect.
    EXPECT_TRUE(install->isEnabled());
    install->trigger();
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(AppCommandsTest, HelpItemsOpenTheConfiguredAddresses)
{
    OpenedURLs opened{{QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")}};
    Defaults::standard().setValue(QStringLiteral("manual-url"), "https://docs.example.org/guide");
    Defaults::standard().setValue(QStringLiteral("support-email"), "help@example.org");
    const auto& menus = app->commands().menus();
    findAction(menus, QStringLiteral("Online Manual"))->trigger();
    QAction* contact = findAction(menus, QStringLiteral("Contact ") + ExternalLink::supportContactName());
    ASSERT_NE(contact, nullptr);
    contact->trigger();
    // Fatal, since the next checks index both entries.
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("https://docs.example.org/guide")));
    // The subject is the application's name, percent-encoded for a query.
    EXPECT_EQ(opened.urls[1].toString(QUrl::FullyEncoded), QStringLiteral("mailto:help@example.org?subject=Vantle%20Kestrune"));

    // A broken address opens nothing rather than something unintended.
    Defaults::standard().setValue(QStringLiteral("manual-url"), "not a url");
    findAction(menus, QStringLiteral("Online Manual"))->trigger();
    // Still two, the ones from before: the invalid address added none.
    EXPECT_EQ(opened.urls.size(), 2);
    Defaults::standard().remove(QStringLiteral("manual-url"));
    Defaults::standard().remove(QStringLiteral("support-email"));
}

TEST_F(AppCommandsTest, DebugSceneRendererToggleFlipsTheSettingAndItsCheckMark)
{
    QAction* toggle = findAction(app->commands().menus(), QStringLiteral("Debug Scene Renderer"));
    ASSERT_NE(toggle, nullptr);
    // The setting may start either way, so both checks are made against its negation.
    const bool before = Settings::shared().debugSceneRenderer.get();
    toggle->trigger();
    EXPECT_EQ(Settings::shared().debugSceneRenderer.get(), !before);
    EXPECT_EQ(toggle->isChecked(), !before);
    // This also puts the shared setting back to its starting value.
    Settings::shared().debugSceneRenderer = before;   // changed elsewhere: the check mark follows
    EXPECT_EQ(toggle->isChecked(), before);
}

TEST(DebugSupportMenuTest, CaptureCopyKeepsAFileOfTheSameNameOnTheDesktop)
{
    QTemporaryDir temp;
    const QString desktop = QDir(temp.path()).filePath(QStringLiteral("Desktop"));
    // A folder in the temporary directory takes the place of the desktop, so the test leaves the
    // user's own alone.
    QDir().mkpath(desktop);
    const QString captured = QDir(temp.path()).filePath(QStringLiteral("Vantle Scene 2024-01-01 10-00-00.scene"));
    QFile capture(captured);
    ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
    capture.write("new capture");
    capture.close();

    DebugSupportMenu::copyToDesktop(captured, desktop);
    QFile copied(QDir(desktop).filePath(QFileInfo(captured).fileName()));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new capture"));
    copied.close();

    // The capture gets new content under the same name, so the contents tell which version ends up
    // on the desktop.
    ASSERT_TRUE(capture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    capture.write("second capture");
    capture.close();
    DebugSupportMenu::copyToDesktop(captured, desktop);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // The second copy must not replace the first: the file already there still holds "new
    // capture".
    EXPECT_EQ(copied.readAll(), QByteArray("new capture"));
    EXPECT_TRUE(QFileInfo::exists(captured)) << "the capture stays in the temporary folder";
}

} // namespace
} // namespace vantle::test

