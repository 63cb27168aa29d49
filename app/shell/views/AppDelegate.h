// Receives the application-level events: launch finished (the process-wide services that
// must run from the first moment start here), activation (the Ecamm Live scene list is
// refreshed), termination (the program frame clock stops), "vantle://" URLs to open,
// and the desktop's remote controls: the session-bus intents, search activations and
// the desktop's Open and Activate calls.
// Card deep links open their windows and show their errors through it. Made once, before any window; lives for the process.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vantle {

class ApplicationService;
class IntentsService;
class KRunnerSearchProvider;
class SearchProvider;
class StatusBarController;
class StreamDeckListener;
class TarquelleDoc;
class VeskoServer;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The well-known name the application takes on the session bus.
    static const QString busName;   // "oskavel.VantleKestrune"

    AppDelegate();
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // "vantle://" URLs, as written, that no window claimed: from the command line, a
    // second start or the application's own links. Only the first one is run.
    void open(const QStringList& urlTexts);
    void handleOpenURLs(const QStringList& urlTexts);

    // Serves the intents, the desktop's application interface and the search providers on
    // `connection` and takes `name` there. Returns false, serving nothing, when the connection is not up or the
    // objects cannot be registered; false too, after logging who holds it, when the name
    // is taken (the objects then stay on the connection's unique name only).
    bool publishOnSessionBus(QDBusConnection connection, const QString& name = busName);

    StatusBarController* statusBarController() const { return statusBarController_.get(); }

signals:
    // The desktop handed over documents and "vantle" URLs (both empty: show the
    // program), as a second start of the executable does.
    void requestReceived(const QStringList& documentPaths, const QStringList& urlTexts);

private:
    // How card deep links open documents and show their errors here.
    static std::shared_ptr<TarquelleDoc> openDeepLinkedDocument(const QString& path, QString* error);
    static void showDeepLinkError(const QString& message);

    VeskoServer* veskoServer_ = nullptr;
    StreamDeckListener* streamDeckListener_ = nullptr;
    std::unique_ptr<StatusBarController> statusBarController_;
    IntentsService* intents_ = nullptr;   // the bus object, also serving applicationService_
    ApplicationService* applicationService_ = nullptr;
    SearchProvider* searchProvider_ = nullptr;
    KRunnerSearchProvider* runner_ = nullptr;
};

} // namespace vantle
