/*
 * Starts the process, settles which instance serves the request, then builds the application's
 * windows and routes requests to them. main parses the command line and either exits, forwards the
 * request to a running instance, or creates one TarquelleApp and enters the event loop. The
 * constructor registers closures with the shared document controller and settings command, and
 * fills a table of scenes whose windows are made only when opened. The first request and later
 * ones both reach handle, which opens documents, gives each URL to a matching scene and passes the
 * rest to the delegate. The registered closures hold a plain this, so the destructor has to clear
 * them.
 */
#include "app/shell/views/TarquelleApp.h"

#include "app/shell/SceneRendererService.h"

#include "app/audio/AudioState.h"
#include "app/model/PendingNewDocument.h"
#include "app/shell/Bundle.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/EcammClient.h"
#include "app/shell/FontScale.h"
#include "app/shell/HUDService.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/KeyboardShortcutRecordingState.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SettingsWindowCommand.h"
#include "app/shell/Settings.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/UpdateFeedDelegate.h"
#include "app/shell/UpdaterController.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/AppDelegate.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/FocusedDocument.h"
#include "app/shell/views/ProgramWindow.h"
#include "app/shell/views/RecentScripts.h"
#include "app/shell/views/ResizableFont.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/SceneContents.h"
#include "app/shell/views/SettingsView.h"
#include "app/shell/views/StudioLandingView.h"
#include "app/shell/views/UpdateCheckAlert.h"
#include "app/shell/views/WindowPlacement.h"
#include "platform/core/Defaults.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>

#include <cstdio>

namespace vantle {

namespace {
// The text each parsed URL was given in on the command line: parsing lower-cases the
// host, and URL commands are read from the text as written.
QStringList commandLineURLTexts(const QList<QUrl>& urls, const QStringList& arguments)
{
    QStringList texts;
    qsizetype next = 0;
    for (const QUrl& url : urls) {
        QString text = url.toString(QUrl::FullyEncoded);
        for (qsizetype i = next; i < arguments.size(); ++i) {
            if (QUrl(arguments[i], QUrl::StrictMode) == url) {
                text = arguments[i];
                next = i + 1;
                break;
            }
        }
        texts.append(text);
    }
    return texts;
}

// The landing window and the debug panel scale their text with the setting.
void scaleText(QWidget* content)
{
    new ResizableFont(content, ResizableFont::Style::body, ResizableFont::Design::standard, FontScale::current());
}
} // namespace

// The order of the locals matters, because they are destroyed in reverse: first the TarquelleApp
// with its windows, then the program parts, then the instance link, and the QApplication last.
// Moving the program parts below the TarquelleApp would release them while windows still exist.
int TarquelleApp::main(int argc, char** argv, const std::function<std::shared_ptr<void>()>& makeProgramParts)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Bundle::name());
    QApplication::setApplicationVersion(Bundle::shortVersionString());
    QGuiApplication::setDesktopFileName(QStringLiteral("oskavel.VantleKestrune"));

    QString message;
    bool exitNow = false;
    // An empty result means that the process ends here with the message. exitNow tells a requested
    // exit, printed to stdout with status 0, from a command line that was refused, printed to
    // stderr with status 2.
    const auto options = LaunchOptions::parse(QApplication::arguments().mid(1), &message, &exitNow);
    if (!options) {
        std::fprintf(exitNow ? stdout : stderr, "%s\n", qPrintable(message));
        return exitNow ? 0 : 2;
    }
    LaunchOptions::setCurrent(*options);
    const QStringList urls = commandLineURLTexts(options->urls, QApplication::arguments().mid(1));

    // This comes before the program parts and the TarquelleApp are made, so a start that only
    // forwards its request returns without building either. The URLs travel as texts to keep the
    // spelling of the command line.
    SingleInstance instance;
    switch (instance.start(options->documentPaths, urls, &message)) {
    case SingleInstance::Role::forwarded: return 0;
    case SingleInstance::Role::failed: std::fprintf(stderr, "%s\n", qPrintable(message)); return 1;
    case SingleInstance::Role::primary: break;
    }
    // Copies of documents' files that instances which crashed never removed.
    InstanceTemporaryFolder::removeAbandoned();

    const std::shared_ptr<void> programParts = makeProgramParts ? makeProgramParts() : nullptr;
    TarquelleApp tarquelle;
    // Connected before launch, so that a request from a later start finds its receiver as soon as
    // the signal is emitted.
    QObject::connect(&instance, &SingleInstance::requestReceived, &tarquelle, &TarquelleApp::handleRequest);
    // The remote controls and desktop search, where a session bus runs. Runs without
    // services leave the bus name to the instance that has them.
    if (options->servicesEnabled && !isRunningForPreviews() &&
        !tarquelle.appDelegate().publishOnSessionBus(QDBusConnection::sessionBus()))
        logLine(QStringLiteral("Not published on the session bus: remote controls and desktop search are off"));
    tarquelle.launch(options->documentPaths, urls);
    QApplication::exec();
    return 0;
}

// The members are initialised in the order of their declaration, not of this list. The updater
// controller is handed the address of the feed delegate, so updateFeedDelegate_ has to stay
// declared before updaterController_; otherwise an unbound reference would be read.
TarquelleApp::TarquelleApp()
    : appDelegate_(std::make_unique<AppDelegate>()),
      hudService_(HUDService::shared()),
      ecammClient_(EcammClient::shared()),
      keyboardShortcutRecordingState_(KeyboardShortcutRecordingState::shared()),
      desktopHUDFontSize_(Defaults::standard(), QStringLiteral("desktopHUDFontSize"), 18),
      fontScale_(Defaults::standard(), FontScale::key, FontScale::defaultValue),
      recentScripts_(RecentScripts::shared()),
      updateFeedDelegate_(UpdateFeedDelegate::shared()),
      updaterController_(std::make_unique<UpdaterController>(true, &updateFeedDelegate_))
{
    updaterController_->updater().setPresenter(UpdateCheckAlert::show);
    // Built after the updater controller, whose updater it takes, and before any window, since the
    // scene closures and makeDocumentWindow use commands_ without checking it. Opening a window
    // goes in as a closure, so the commands need not know this class.
    commands_ = std::make_unique<AppCommands>(AppCommands::Dependencies{
        FocusedDocument::shared(),
        keyboardShortcutRecordingState_,
        updaterController_->updater(),
        Settings::shared(),
        DocumentController::shared(),
        [this](const QString& identifier) { openWindow(identifier); },
        [](std::function<void(std::optional<QString>)> done) {
            SceneRendererService::shared().captureSceneAsFile(std::move(done));
        },
    });
    // Only stores the closures; no window is made until openWindow runs one of them.
    declareScenes();
    connect(appDelegate_.get(), &AppDelegate::requestReceived, this, &TarquelleApp::handleRequest);
    SettingsWindowCommand::install([this] { openWindow(QStringLiteral("settings")); });

    DocumentController& documents = DocumentController::shared();
    documents.setWindowFactory([this](std::shared_ptr<TarquelleDoc> document, std::optional<QString> filePath) {
        return makeDocumentWindow(std::move(document), std::move(filePath));
    });
    documents.setNewDocumentFactory([] { return makeNewDocument(); });
}

TarquelleApp::~TarquelleApp()
{
    // These three hooks live in shared objects and capture this. Emptying them first keeps a later
    // call from reaching a destroyed TarquelleApp.
    SettingsWindowCommand::install({});
    DocumentController::shared().setWindowFactory({});
    DocumentController::shared().setNewDocumentFactory({});
    // The windows go while commands_ and the other members are still alive, since members are
    // destroyed only after this body. Entries whose window is already gone have turned null and
    // are skipped. Document windows are not in this map.
    for (const auto& window : windows_)
        if (window) delete window.data();
}

void TarquelleApp::declareScenes()
{
    scenes_.append({QStringLiteral("landing"), QStringLiteral("Welcome"), {QStringLiteral("templates")}, {}, [this] {
                        auto* content = new StudioLandingView;
                        scaleText(content);
                        auto* window = new SceneWindow(QStringLiteral("landing"), QStringLiteral("Welcome"), content);
                        // Runs each time the window reports that it appeared, not just when it is
                        // made, so a landing window shown again gets a fresh list. With the window
                        // as context, the connection ends with it.
                        QObject::connect(window, &SceneWindow::appeared, window, [] { RecentScripts::shared().refresh(); });
                        commands_->install(window);
                        return window;
                    }});
    scenes_.append({QStringLiteral("program-window"), QStringLiteral("Program Window (For Sharing)"),
                    {QStringLiteral("program")}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), [this] {
                        auto* content = new ProgramWindow;
                        auto* window = new SceneWindow(QStringLiteral("program-window"),
                                                       QStringLiteral("Program Window (For Sharing)"), content);
                        commands_->installShortcuts(window);
                        return window;
                    }});
    scenes_.append({QStringLiteral("debug-panel"), QStringLiteral("Debug Panel"), {QStringLiteral("debug")}, {}, [this] {
                        // Its content, the diagnostics list, is made above the shell.
                        const SceneContents::Content* made = SceneContents::find(QStringLiteral("debug-panel"));
                        // When no content is registered under this identifier, an empty widget
                        // takes its place and the window still opens.
                        QWidget* content = made ? made->makeContent() : new QWidget;
                        scaleText(content);
                        // A window without a title bar; the window manager keeps its border.
                        auto* window = new SceneWindow(QStringLiteral("debug-panel"), QStringLiteral("Debug Panel"),
                                                       content,
                                                       Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
                        commands_->installShortcuts(window);
                        return window;
                    }});
    scenes_.append({QStringLiteral("settings"), QStringLiteral("Settings"), {}, {}, [this] {
                        auto* window = new SceneWindow(QStringLiteral("settings"), QStringLiteral("Settings"),
                                                       new SettingsView(Settings::shared()));
                        commands_->installShortcuts(window);
                        return window;
                    }});
    // The check runs against the growing list, so the first entry with an identifier wins, both
    // over the scenes above and within this loop. The closure copies the content because it runs
    // long after the loop has ended.
    for (const SceneContents::Content& content : SceneContents::all()) {
        if (scene(content.identifier)) continue;   // the content of a scene declared above
        scenes_.append({content.identifier, content.title, {}, {}, [this, content] {
                            auto* view = content.makeContent();
                            scaleText(view);
                            auto* window = new SceneWindow(content.identifier, content.title, view);
                            commands_->installShortcuts(window);
                            return window;
                        }});
    }
}

// The pointer leads into scenes_ and stays valid because the list is filled only in the
// constructor. Adding scenes later could move the entries and leave such pointers dangling.
const WindowScene* TarquelleApp::scene(const QString& identifier) const
{
    for (const WindowScene& s : scenes_)
        if (s.identifier == identifier) return &s;
    return nullptr;
}

// Scenes are tried in declaration order, so when two would match the same URL the earlier one gets
// it.
const WindowScene* TarquelleApp::sceneMatching(const QUrl& url) const
{
    for (const WindowScene& s : scenes_)
        if (s.matches(url)) return &s;
    return nullptr;
}

SceneWindow* TarquelleApp::window(const QString& identifier) const { return windows_.value(identifier); }

SceneWindow* TarquelleApp::openWindow(const QString& identifier)
{
    // Null both for a window never opened and for one destroyed since, because the map holds
    // QPointers. Either way a new window is made and replaces the entry.
    SceneWindow* window = windows_.value(identifier);
    if (!window) {
        const WindowScene* s = scene(identifier);
        if (!s) return nullptr;
        window = s->makeWindow();
        windows_.insert(identifier, window);
        // Each window takes its size from its content, and opens wholly on the screen.
        WindowPlacement::show(window);
    }
    // Also runs for an existing window, which is shown again if hidden and keeps its place, as
    // only a new one goes through WindowPlacement.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The window is returned to the document controller and not entered in windows_, which is why
// launch has to ask the controller about documents separately.
DocumentWindow* TarquelleApp::makeDocumentWindow(std::shared_ptr<TarquelleDoc> document, std::optional<QString> filePath)
{
    auto* window = new DocumentWindow(std::move(document), std::move(filePath), hudService_, Settings::shared());
    commands_->install(window);
    return window;
}

void TarquelleApp::handle(const QStringList& documentPaths, const QStringList& urlTexts)
{
    // A document that fails to open is reported and the loop goes on, so one bad path does not
    // stop the other documents or the URLs.
    for (const QString& path : documentPaths) {
        QString error;
        if (!DocumentController::shared().openDocument(path, &error)) reportOpenFailure(error);
    }
    QStringList unclaimed;
    for (const QString& url : urlTexts) {
        // The text is parsed only to find a scene. Unclaimed URLs are collected and passed on as
        // written, in one call and in their original order.
        if (const WindowScene* s = sceneMatching(QUrl(url)))
            openWindow(s->identifier);
        else
            unclaimed.append(url);
    }
    if (!unclaimed.isEmpty()) appDelegate_->open(unclaimed);
}

// Unlike launch, this does not look afterwards for an open window: a request whose only document
// fails to open shows the message and no landing window.
void TarquelleApp::handleRequest(const QStringList& documentPaths, const QStringList& urlTexts)
{
    if (documentPaths.isEmpty() && urlTexts.isEmpty())
        openWindow(QStringLiteral("landing"));
    else
        handle(documentPaths, urlTexts);
}

void TarquelleApp::launch(const QStringList& documentPaths, const QStringList& urlTexts)
{
    handle(documentPaths, urlTexts);
    // Counted after the request was handled, and only from document windows and visible scene
    // windows. If the only document given fails to open, the message box does not count and the
    // landing window opens as well.
    bool anyWindow = !DocumentController::shared().documentWindows().isEmpty();
    for (const auto& w : windows_) anyWindow = anyWindow || (w && w->isVisible());
    if (!anyWindow) openWindow(QStringLiteral("landing"));
    // Queued, so the delegate hears of the finished launch after this function's windows are made.
    // The QPointer covers the case that the delegate is destroyed before the queued call runs.
    MainQueue::async([delegate = QPointer<AppDelegate>(appDelegate_.get())] {
        if (delegate) delegate->applicationDidFinishLaunching();
    });
}

void TarquelleApp::reportOpenFailure(const QString& error)
{
    logLine(error);
    // Not modal: a document handed over by another start must not block the others.
    auto* box = new QMessageBox(QMessageBox::Warning, Bundle::name(), error);
    // Nothing keeps a pointer to the box, so it has to delete itself when closed. The active
    // window passed below may be null, for instance when the first document fails before any
    // window is shown.
    box->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::show(box, QApplication::activeWindow());
}

} // namespace vantle
