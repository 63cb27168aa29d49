/*
 * Ties process-level events to the services that answer them. Construction installs the handlers
 * that links and failure alerts go through and connects the application's state signals; launching
 * then starts the long-lived services. Activation asks Ecamm for its scene list, and addresses
 * handed in are logged and passed to UrlCommandHandler. Publishing on the session bus creates the
 * bus objects once, registers them and then claims the name; what the desktop asks for comes back
 * out as requestReceived. Preview runs skip both launch and activation work.
 */
#include "app/shell/views/AppDelegate.h"

#include "app/control/ApplicationBus.h"
#include "app/control/DesktopOpener.h"
#include "app/control/OSCService.h"
#include "app/control/StreamDeckListener.h"
#include "app/control/TriggerFiring.h"
#include "app/link/VeskoServer.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/ApplicationService.h"
#include "app/shell/Bundle.h"
#include "app/shell/CardDeepLink.h"
#include "app/shell/CardSearchIndex.h"
#include "app/shell/EcammClient.h"
#include "app/shell/IntentsService.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/KRunnerSearchProvider.h"
#include "app/shell/NotificationCenter.h"
#include "app/shell/Presentation.h"
#include "app/shell/SearchProvider.h"
#include "app/shell/Settings.h"
#include "app/shell/SpotlightIndex.h"
#include "app/shell/UrlCommandHandler.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/StatusBarController.h"
#include "app/shell/views/WindowState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"

#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMessageBox>

namespace vantle {

const QString AppDelegate::busName = ApplicationBus::name;

namespace {

QString processIdentifier() { return QString::number(QCoreApplication::applicationPid()); }

// A warning beside the windows, which does not hold them up.
void showWarning(const QString& name, const QString& text, const QString& details)
{
    auto* box = new QMessageBox(QMessageBox::Warning, Bundle::name(), text, QMessageBox::Ok);
    box->setObjectName(name);
    // The main text is shown literally, so a "<" in an address or file name cannot be taken for
    // markup.
    box->setTextFormat(Qt::PlainText);
    // What it names (an address, a file) can be selected and copied.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setInformativeText(details);
    box->setWindowModality(Qt::NonModal);
    // The box has no parent and show() returns at once, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace

// The handlers installed here capture nothing and the two deep-link functions are static, so none
// of them depends on this object. The signal connections do use it, and end with it because it is
// their context object.
AppDelegate::AppDelegate()
{
    // Card triggers with the program's own URLs are carried out here, as if opened.
    TriggerFiring::setAppURLHandler(
        [](const QUrl& url) { UrlCommandHandler::handleOpenURLs({url.toString(QUrl::FullyEncoded)}); });
    // Card deep links open their documents in windows and show their errors in alerts.
    CardDeepLink::setDocumentOpener(openDeepLinkedDocument);
    CardDeepLink::setErrorPresenter(showDeepLinkError);
    // An address nothing on the desktop could open is said so in an alert.
    DesktopOpener::setFailurePresenter(
        [](const QString& message) { showWarning(QStringLiteral("DesktopOpenFailure"), message, QString()); });
    // Under a plain QCoreApplication the cast gives null, and neither activation nor quitting is
    // followed.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationDidBecomeActive();
        });
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    }
}

// Defined here, where StatusBarController is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // Checked before anything else because the status bar controller and the windows below belong
    // to the main thread.
    MainQueue::precondition("AppDelegate");
    // In a preview nothing below runs, so statusBarController() stays null and callers must allow
    // for that.
    if (isRunningForPreviews()) {
        logLine(QStringLiteral("===== NEW INSTANCE (") + processIdentifier() + QStringLiteral(") ======"));
        logLine(QStringLiteral("We're in Xcode preview, don't do anything on applicationDidFinishLaunching "));
        return;
    }
    statusBarController_ = std::make_unique<StatusBarController>();
    // The frame clock starts after launching returns; nothing here waits for it.
    MainQueue::async([] { VirtualCameraRenderer::shared().start(); });
    veskoServer_ = &VeskoServer::shared();
    streamDeckListener_ = &StreamDeckListener::shared();
    WindowState& windows = WindowState::shared();
    // Passes the current visibility itself, not its opposite, so this call applies the stored
    // state at launch.
    windows.toggleTeleprompterWindow(windows.teleprompterWindowVisible.get());
    // Called for its effect alone; the result is not kept.
    OSCService::shared();
    Settings::shared().applyWatermark();
    logLine(QStringLiteral("AppDelegate: launch finished"));
}

void AppDelegate::applicationDidBecomeActive()
{
    // The activation signal is connected in previews too, so the launch check does not cover this
    // path and the test is repeated.
    if (isRunningForPreviews()) return;
    // Sent on each activation. The reply replaces the whole scene list and reaches the client
    // through shared(), so it does not need this delegate to be alive.
    EcammClient::shared().send<EcammResponse::GetSceneList>(
        EcammCommand::getSceneList(),
        [](const EcammResponse::GetSceneList& reply) { EcammClient::shared().scenes = reply.items; });
}

void AppDelegate::applicationWillTerminate()
{
    logLine(QStringLiteral("----- TERMINATING (") + processIdentifier() + QStringLiteral(") ------ \n\n"));
    MainQueue::async([] { VirtualCameraRenderer::shared().cancelFrameTimer(); });
}

void AppDelegate::open(const QStringList& urlTexts)
{
    // Logged before handling, so the request is on record even if carrying it out fails. Only an
    // excerpt of the address is written.
    for (const QString& url : urlTexts) logLine(QStringLiteral("AppDelegate: open ") + logExcerpt(url));
    handleOpenURLs(urlTexts);
}

void AppDelegate::handleOpenURLs(const QStringList& urlTexts) { UrlCommandHandler::handleOpenURLs(urlTexts); }

// May be called again after a failure: the objects made the first time are kept in the members and
// reused, so a retry creates no duplicates.
bool AppDelegate::publishOnSessionBus(QDBusConnection connection, const QString& name)
{
    if (!connection.isConnected()) return false;
    // One test covers both members, as intents_ and applicationService_ are always created
    // together. The service turns the desktop's calls into requestReceived, leaving the opening to
    // whoever is connected.
    if (!intents_) {
        intents_ = new IntentsService(this);
        applicationService_ = new ApplicationService(
            intents_, [this](const QStringList& paths, const QStringList& urls) { emit requestReceived(paths, urls); });
    }
    if (!searchProvider_) searchProvider_ = new SearchProvider(CardSearchIndex::shared(), this);
    if (!runner_) runner_ = new KRunnerSearchProvider(CardSearchIndex::shared(), this);
    // Publishing comes before the name is claimed, so a client that sees the name appear finds the
    // objects already in place. The first failure skips the remaining ones and the name is not
    // requested.
    if (!intents_->publish(connection) || !searchProvider_->publish(connection) || !runner_->publish(connection))
        return false;
    if (!connection.registerService(name)) {
        logLine(QStringLiteral("The session bus name ") + name + QStringLiteral(" is taken: ") +
                connection.lastError().message());
        return false;
    }
    return true;
}

// --- Card deep links ---------------------------------------------------------------------

void AppDelegate::showDeepLinkError(const QString& message)
{
    // The fixed title is the main text of the alert and the specific message goes below it as the
    // details.
    showWarning(QStringLiteral("DeepLinkError"), CardDeepLink::errorTitle, message);
}

std::shared_ptr<TarquelleDoc> AppDelegate::openDeepLinkedDocument(const QString& path, QString* error)
{
    // The error pointer is handed straight on, so any text in it comes from openDocument. Without
    // a window the result is null.
    DocumentWindow* window = DocumentController::shared().openDocument(path, error);
    return window ? window->document() : nullptr;
}

} // namespace vantle
