// Receives the application-level events: launch finished (the process-wide services that
// must run from the first moment start here), activation (the Ecamm Live scene list is
// refreshed), termination (the program frame clock stops), "vantle://" URLs to open,
// and the desktop's remote controls: the session-bus intents and search activations.
// Card deep links end here too. Made once, before any window; lives for the process.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vantle {

class IntentsService;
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

    // Serves the intents and the search provider on `connection` and takes `name`
    // there. Returns false, serving nothing, when the connection is not up or the
    // objects cannot be registered; a name held by someone else is only logged.
    bool publishOnSessionBus(QDBusConnection connection, const QString& name = busName);

    // --- Card deep links --------------------------------------------------------------
    using OpenedDocument = std::function<void(const std::shared_ptr<TarquelleDoc>& document)>;
    // Opens the document the card was last indexed in (the card id in either letter
    // case), tells its window to scroll to the card ("scrollToCard") and hands the
    // document, or nullptr when it could not be opened, to `completion`. A card never
    // indexed, or a document that cannot be opened, is reported by reportDeepLinkError().
    static void openCardDeepLink(const QString& cardID, OpenedDocument completion = {});
    // Makes the card current in the registered document for `document`; when that fails
    // (not registered yet), tries once more half a second later.
    static void selectDeepLinkedCard(const std::shared_ptr<TarquelleDoc>& document, const QString& cardID);
    // Posts "deepLinkingError" with the message and shows it in a warning box that
    // does not block: deep links arrive from remote controls in the middle of a show.
    static void reportDeepLinkError(const QString& message);
    static const QString deepLinkErrorTitle;   // "Deep link error"

    // How the deep-link selection waits before its second attempt (tests run it at once).
    using Deferral = std::function<void(int milliseconds, std::function<void()> work)>;
    static void setDeferral(Deferral deferral);

    StatusBarController* statusBarController() const { return statusBarController_.get(); }

private:
    VeskoServer* veskoServer_ = nullptr;
    StreamDeckListener* streamDeckListener_ = nullptr;
    std::unique_ptr<StatusBarController> statusBarController_;
    IntentsService* intents_ = nullptr;
    SearchProvider* searchProvider_ = nullptr;
};

} // namespace vantle
