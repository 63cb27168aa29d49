/*
 * Builds the application's menus once and keeps their actions in step with the focused document,
 * the text size and shortcut recording. The constructor makes the helper menus, then fills
 * `menus_` in display order; `install` puts that list on a window's menu bar, and
 * `installShortcuts` gives a window a smaller set of actions. The document commands look up the
 * focused document when they are triggered instead of capturing one, so a single set of actions
 * serves whichever document has the focus.
 */
#include "app/shell/views/AppCommands.h"

#include "app/audio/AudioState.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Bundle.h"
#include "app/shell/DialogFolder.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/views/ExternalLinkAlert.h"
#include "app/shell/FontScale.h"
#include "app/shell/KeyboardShortcutRecordingState.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/CardMenu.h"
#include "app/shell/views/CheckForUpdatesView.h"
#include "app/shell/views/CopyAllCommand.h"
#include "app/shell/views/DesktopHUDMenu.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocViewWrapper.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/FocusedDocument.h"
#include "app/shell/views/PresentMenu.h"
#include "app/shell/views/SlidesMenu.h"
#include "app/shell/views/StreamDeckInstallButton.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "app/shell/views/StudioViewMenu.h"
#include "app/shell/views/Vantle_2_0_VideoButtons.h"
#include "app/shell/views/WindowPlacement.h"
#include "platform/core/UndoManager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace vantle {

AppCommands::AppCommands(Dependencies dependencies, QObject* parent) : QObject(parent), deps_(std::move(dependencies))
{
    // The helper objects come before the build methods, which use them: the View menu takes items
    // from `desktopHUDMenu_` and `studioViewMenu_`, and the Help menu from `videoButtons_`.
    cardMenu_ = new CardMenu([this](QMenu& menu) {
        // Looks the document up on each call. The result is false without a focused document, when
        // its window is not a `DocumentWindow`, or when that window has no content; otherwise
        // `fillCardMenu` decides.
        const auto document = deps_.document.document();
        auto* window = document ? qobject_cast<DocumentWindow*>(document->nsWindow.data()) : nullptr;
        return window && window->content() && window->content()->fillCardMenu(menu);
    }, this);
    slidesMenu_ = new SlidesMenu(deps_.document, this);
    presentMenu_ = new PresentMenu(Presentation::shared(), deps_.document, this);
    outputMenu_ = new StudioOutputMenu(ExtensionState::shared(), AudioState::shared(), deps_.settings, this);
    studioViewMenu_ = new StudioViewMenu(VideoSourcesState::shared(), deps_.settings, deps_.document, this);
    desktopHUDMenu_ = new DesktopHUDMenu(this);
    videoButtons_ = new Vantle_2_0_VideoButtons(this);

    // The order of these calls and the appends below is the order on the menu bar, since
    // `makeMenu` appends each new menu to `menus_`: File, Edit, View, the card, slides and present
    // menus, Output, Window, Help.
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    // Menus of other subsystems, in the order they are declared.
    menus_ += cardMenu_->menus();
    menus_ += slidesMenu_->menus();
    menus_ += presentMenu_->menus();
    QMenu* output = makeMenu(QStringLiteral("&Output"));
    outputMenu_->addItems(output);
    buildWindowMenu();
    buildHelpMenu();

    connect(&FontScale::shared(), &FontScale::changed, this, &AppCommands::refreshTextSize);
    // Handed the new value before it is stored.
    deps_.keyboardShortcutRecordingState.isRecording.sink(this, [this](const bool& recording) {
        // A disabled action's shortcut does not fire, so pressing one of these key combinations
        // during a recording leaves the text size alone.
        increase_->setEnabled(!recording);
        decrease_->setEnabled(!recording);
    });
    connect(&deps_.document, &FocusedDocument::changed, this, &AppCommands::refreshDocumentActions);
    connect(&deps_.document, &FocusedDocument::changed, cardMenu_, &CardMenu::refresh);
    // The connections report later changes only, so both refreshes run once here to set the
    // starting state. They touch actions of the File, Edit and View menus and must follow the
    // build calls.
    refreshTextSize();
    refreshDocumentActions();
}

AppCommands::~AppCommands() = default;

QAction* AppCommands::copyAll() const { return copyAll_; }

// The menu has no parent widget: `ownedMenus_` owns it, and `menus_` and the returned pointer only
// borrow it.
QMenu* AppCommands::makeMenu(const QString& title)
{
    ownedMenus_.push_back(std::make_unique<QMenu>(title));
    QMenu* menu = ownedMenus_.back().get();
    menus_.append(menu);
    return menu;
}

void AppCommands::install(QMainWindow* window)
{
    // `menuBar()` creates the bar when the window has none. `addMenu` takes no ownership, so the
    // same menus can sit on the bars of several windows at once.
    QMenuBar* bar = window->menuBar();
    for (QMenu* menu : menus_) bar->addMenu(menu);
}

// An action's shortcut works in the windows the action belongs to, so adding these lets New Script
// and Program Window answer their keys in a window without the menu bar.
void AppCommands::installShortcuts(QWidget* window)
{
    window->addActions(windowActions_);
    window->addAction(newScript_);
}

void AppCommands::buildFileMenu()
{
    QMenu* file = makeMenu(QStringLiteral("&File"));
    newScript_ = file->addAction(QStringLiteral("&New Script"), this, [this] { deps_.documents.newDocument(); });
    newScript_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addAction(QStringLiteral("&Open…"), QKeySequence::Open, this, &AppCommands::open);
    file->addSeparator();
    file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &AppCommands::closeFocused);
    save_ = file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { saveFocused(false); });
    saveAs_ = file->addAction(QStringLiteral("Save &As…"), this, [this] { saveFocused(true); });
    // Themes without a binding of their own (the generic X11 one) get the usual key.
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (saveAsKeys.isEmpty()) saveAsKeys.append(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAs_->setShortcuts(saveAsKeys);
    file->addSeparator();
    // Quitting closes the windows instead of ending the event loop directly, so each window
    // receives a close event. One that refuses it stays open and the application keeps running.
    QAction* quit = file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, qApp, &QApplication::closeAllWindows);
    quit->setMenuRole(QAction::QuitRole);
}

void AppCommands::buildEditMenu()
{
    QMenu* edit = makeMenu(QStringLiteral("&Edit"));
    // Checks everything again when triggered, because the enabled state is only a snapshot from
    // the last refresh. Redo does the same.
    undo_ = edit->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, this, [this] {
        if (auto doc = deps_.document.document(); doc && doc->undoManager() && doc->undoManager()->canUndo())
            doc->undoManager()->undo();
    });
    redo_ = edit->addAction(QStringLiteral("&Redo"), QKeySequence::Redo, this, [this] {
        if (auto doc = deps_.document.document(); doc && doc->undoManager() && doc->undoManager()->canRedo())
            doc->undoManager()->redo();
    });
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, [] { sendToFocusWidget("cut()"); });
    edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, [] { sendToFocusWidget("copy()"); });
    edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, [] { sendToFocusWidget("paste()"); });
    // No key of its own: the Delete key stays with the focused widget (the card list's
    // keyboard target deletes the selected cards itself).
    edit->addAction(QStringLiteral("&Delete"), this, [] { sendToFocusWidget("deleteSelection()"); });
    edit->addAction(QStringLiteral("Select &All"), QKeySequence::SelectAll, this, [] { sendToFocusWidget("selectAll()"); });
    edit->addSeparator();
    copyAll_ = new CopyAllCommand(deps_.document, this);
    edit->addAction(copyAll_);
    edit->addSeparator();
    // The desktop keeps settings and add-ons at the end of the Edit menu.
    QAction* settings = edit->addAction(QStringLiteral("&Settings…"), this, [this] { deps_.openWindow(QStringLiteral("settings")); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);
    streamDeck_ = new StreamDeckInstallButton(this);
    edit->addAction(streamDeck_);
    // Refreshes again as the menu opens, which also picks up changes that arrived without a
    // signal.
    connect(edit, &QMenu::aboutToShow, this, &AppCommands::refreshDocumentActions);
}

void AppCommands::buildViewMenu()
{
    QMenu* view = makeMenu(QStringLiteral("&View"));
    // A disabled entry used as a caption; its text stays empty until the constructor calls
    // `refreshTextSize`.
    textSizeLabel_ = view->addAction(QString());
    textSizeLabel_->setEnabled(false);
    increase_ = view->addAction(QStringLiteral("&Increase Text Size"), this, [] { FontScale::increase(); });
    // Names the character that Shift produces, not the unshifted key: on a US keyboard, Ctrl+Shift
    // with the full-stop key.
    increase_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Greater));
    decrease_ = view->addAction(QStringLiteral("&Decrease Text Size"), this, [] { FontScale::decrease(); });
    decrease_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Less));
    reset_ = view->addAction(QStringLiteral("&Reset Text Size"), this, [] { FontScale::reset(); });
    reset_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal));
    // The constructor attaches its handler after this menu is built, so the starting state is read
    // here.
    const bool recording = deps_.keyboardShortcutRecordingState.isRecording.get();
    increase_->setEnabled(!recording);
    decrease_->setEnabled(!recording);
    desktopHUDMenu_->addItems(view);
    view->addSeparator();
    studioViewMenu_->addItems(view);
}

void AppCommands::buildWindowMenu()
{
    QMenu* window = makeMenu(QStringLiteral("&Window"));
    QAction* landing = window->addAction(QStringLiteral("&Welcome"), this, [this] { deps_.openWindow(QStringLiteral("landing")); });
    programWindow_ = window->addAction(QStringLiteral("&Program Window (For Sharing)"), this,
                                       [this] { deps_.openWindow(QStringLiteral("program-window")); });
    programWindow_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    QAction* debug = window->addAction(QStringLiteral("&Debug Panel"), this,
                                       [this] { deps_.openWindow(QStringLiteral("debug-panel")); });
    window->addSeparator();
    QAction* outputs = window->addAction(QStringLiteral("Audio &Outputs"), this,
                                         [this] { deps_.openWindow(QStringLiteral("audio-outputs")); });
    QAction* sync = window->addAction(QStringLiteral("Audio &Sync"), this, [this] { deps_.openWindow(QStringLiteral("audio-sync")); });
    QAction* graph = window->addAction(QStringLiteral("Audio &Graph"), this,
                                       [this] { deps_.openWindow(QStringLiteral("audio-graph")); });
    // Kept for `installShortcuts`, which adds them to windows directly.
    windowActions_ = {landing, programWindow_, debug, outputs, sync, graph};
}

void AppCommands::buildHelpMenu()
{
    QMenu* help = makeMenu(QStringLiteral("&Help"));
    // Returns a handler that holds its own copy of `kind`, since it outlives this method. The
    // active window is looked up at the click, so the alert belongs to the window in use then.
    const auto link = [](ExternalLink::Kind kind) {
        return [kind] { ExternalLinkAlert::open(kind, QApplication::activeWindow()); };
    };
    help->addAction(QStringLiteral("&Online Manual"), this, link(ExternalLink::Kind::userGuide));
    help->addAction(QStringLiteral("&YouTube Channel"), this, link(ExternalLink::Kind::youTubeChannel));
    help->addAction(QStringLiteral("&Discord Server"), this, link(ExternalLink::Kind::discordServer));
    QMenu* guides = help->addMenu(QStringLiteral("&Guides"));
    videoButtons_->addItems(guides);
    help->addSeparator();
    help->addAction(QStringLiteral("U&RL Commands"), this, [this] { deps_.openWindow(QStringLiteral("url-commands")); });
    help->addSeparator();
    help->addAction(QStringLiteral("&Contact ") + ExternalLink::supportContactName(), this,
                    link(ExternalLink::Kind::emailSupport));
    help->addSeparator();
    // Adding a submenu does not transfer ownership; passing `help` as the parent is what gets it
    // deleted.
    auto* debugMenu = new DebugSupportMenu(deps_.settings, deps_.captureScene, help);
    help->addMenu(debugMenu);
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About ") + Bundle::name(), this, [] {
        // With short version "2.1" and build "57", the second line reads "Version 2.1 (57)".
        // Nothing else keeps the box, so it deletes itself when closed.
        auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About ") + Bundle::name(),
                                    Bundle::name() + QStringLiteral("\nVersion ") + Bundle::shortVersionString() +
                                        QStringLiteral(" (") + Bundle::buildVersionString() + u')');
        box->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::show(box, QApplication::activeWindow());
    });
    about->setMenuRole(QAction::AboutRole);
    checkForUpdates_ = new CheckForUpdatesView(deps_.updater, this);
    help->addAction(checkForUpdates_);
}

// Reset is available only away from the default size. Increase and Decrease are left alone, as
// shortcut recording governs them.
void AppCommands::refreshTextSize()
{
    textSizeLabel_->setText(FontScale::label(FontScale::current()));
    reset_->setEnabled(!FontScale::isDefault());
}

// Without a focused document `undo` is null, so all four actions are disabled.
void AppCommands::refreshDocumentActions()
{
    const auto doc = deps_.document.document();
    save_->setEnabled(doc != nullptr);
    saveAs_->setEnabled(doc != nullptr);
    UndoManager* undo = doc ? doc->undoManager() : nullptr;
    undo_->setEnabled(undo && undo->canUndo());
    redo_->setEnabled(undo && undo->canRedo());
    // Undo and Redo follow every edit of the focused document, so their keys work
    // without the menu being opened first.
    if (undo != followedUndo_) {
        // This method is itself the slot connected below and runs on each state change, so it
        // reconnects only when the manager differs; otherwise connections would pile up. The old
        // one is dropped first, so edits in a document that lost the focus no longer cause
        // refreshes.
        disconnect(undoConnection_);
        followedUndo_ = undo;
        if (undo) undoConnection_ = connect(undo, &UndoManager::stateChanged, this, &AppCommands::refreshDocumentActions);
    }
}

void AppCommands::open()
{
    // Packages are folders: picking the "Script.json" inside one opens the package.
    const auto focused = deps_.document.document();
    const QString path = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QStringLiteral("Open"),
        DialogFolder::forDocument(focused ? focused->lastKnownURL : std::nullopt),
        QStringLiteral("Vantle scripts (*.") + TarquelleDoc::packageExtension + QStringLiteral(" *.") +
            TarquelleDoc::singleFileExtension + QStringLiteral(" Script.json)"));
    // The path is empty when the user cancels the dialog.
    if (path.isEmpty()) return;
    const QFileInfo chosen(path);
    // Picking "/talks/Demo/Script.json" opens "/talks/Demo"; another file is opened as picked. The
    // name must match in case as well.
    const QString target = chosen.fileName() == QLatin1String("Script.json") ? chosen.absolutePath() : path;
    QString error;
    if (!deps_.documents.openDocument(target, &error)) {
        // `show()` returns at once, so the box is made on the heap and deletes itself when closed.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Open"), error);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
}

void AppCommands::saveFocused(bool asNew)
{
    // The document the menu is enabled for, whichever alert or panel is in front of it.
    DocumentWindow* window = deps_.document.window();
    if (!window) return;
    if (asNew)
        window->saveAs();
    else
        window->save();
}

void AppCommands::closeFocused()
{
    // The document Save would save, whichever alert or panel is in front of it; without
    // one, the active window (the landing, program or settings window).
    QWidget* window = deps_.document.window();
    if (!window) window = QApplication::activeWindow();
    // `close()` sends a close event that the window may refuse, so it can still be open
    // afterwards.
    if (window) window->close();
}

// `slot` is a full signature without parameters or spaces, such as "copy()", because the lookup
// compares it as text with the methods known to Qt's meta-object system. When nothing has the
// focus, the command is dropped.
void AppCommands::sendToFocusWidget(const char* slot)
{
    // The focused widget takes the command, else the nearest widget of its window that
    // holds it, as the card list's document view takes Paste for the list.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->metaObject()->indexOfMethod(slot) >= 0) {
            // The lookup needs the signature but `invokeMethod` wants the bare name, so "copy()"
            // loses its last two characters and becomes "copy".
            QByteArray name(slot);
            name.chop(2);   // "()"
            QMetaObject::invokeMethod(widget, name.constData());
            return;
        }
        // Stops at the window's edge. A dialog's parent widget is the window it belongs to, so
        // without this a Paste that the dialog cannot take would land in the document behind it.
        if (widget->isWindow()) return;
    }
}

} // namespace vantle
