// The application: the objects it keeps for the life of the process, its scenes (the
// landing window, one window per document, the program window, the debug panel and the
// settings window) and its menu commands. Made once, on the main thread, after the
// QApplication and before any window.
#pragma once

#include <functional>
#include <memory>

#include "app/shell/AppStorage.h"
#include "app/shell/WindowScene.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class AppCommands;
class AppDelegate;
class DocumentWindow;
class EcammClient;
class HUDService;
class KeyboardShortcutRecordingState;
class RecentScripts;
class SceneWindow;
class TarquelleDoc;
class UpdateFeedDelegate;
class UpdaterController;

class TarquelleApp : public QObject {
    Q_OBJECT
public:
    // The process entry: makes the QApplication, hands the request to a running
    // instance or becomes it, runs the event loop. Returns the process status.
    // `makeProgramParts`, when given, makes the program's picture, sources and outputs
    // once this process is the running instance; they live until the event loop ends.
    static int main(int argc, char** argv, const std::function<std::shared_ptr<void>()>& makeProgramParts = {});

    TarquelleApp();
    ~TarquelleApp() override;

    // The single-window scenes, in declaration order ("landing", "program-window",
    // "debug-panel", "settings", then those of SceneContents); the document windows are the document controller's.
    const QList<WindowScene>& body() const { return scenes_; }
    const WindowScene* scene(const QString& identifier) const;
    const WindowScene* sceneMatching(const QUrl& url) const;

    // Opens the scene's window, or brings its existing window to the front.
    SceneWindow* openWindow(const QString& identifier);
    SceneWindow* window(const QString& identifier) const;

    // Documents to open and URLs (as written) to route: a URL that a scene claims opens
    // that scene, the others go to the application delegate.
    void handle(const QStringList& documentPaths, const QStringList& urlTexts);
    // A later request, from a second start or the desktop: without documents and URLs
    // it shows the landing window, otherwise it handles them.
    void handleRequest(const QStringList& documentPaths, const QStringList& urlTexts);
    // The first request of the process; opens the landing window unless a document or
    // a scene window opened.
    void launch(const QStringList& documentPaths, const QStringList& urlTexts);

    AppDelegate& appDelegate() { return *appDelegate_; }
    AppCommands& commands() { return *commands_; }
    UpdaterController& updaterController() { return *updaterController_; }

private:
    DocumentWindow* makeDocumentWindow(std::shared_ptr<TarquelleDoc> document, std::optional<QString> filePath);
    void declareScenes();
    void reportOpenFailure(const QString& error);

    // In the order the initialiser creates them.
    std::unique_ptr<AppDelegate> appDelegate_;
    HUDService& hudService_;
    EcammClient& ecammClient_;
    KeyboardShortcutRecordingState& keyboardShortcutRecordingState_;
    AppStorage<int> desktopHUDFontSize_;
    AppStorage<double> fontScale_;
    bool showingDesktopHudCache_ = false;
    RecentScripts& recentScripts_;
    UpdateFeedDelegate& updateFeedDelegate_;
    std::unique_ptr<UpdaterController> updaterController_;

    std::unique_ptr<AppCommands> commands_;
    QList<WindowScene> scenes_;
    QMap<QString, QPointer<SceneWindow>> windows_;
};

} // namespace vantle
