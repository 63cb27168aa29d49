#include "app/shell/AppDelegate.h"

#include "app/control/OSCService.h"
#include "app/control/StreamDeckListener.h"
#include "app/control/TriggerFiring.h"
#include "app/link/VeskoServer.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/AppleDeviceFrames.h"
#include "app/shell/Bundle.h"
#include "app/shell/CardSearchIndex.h"
#include "app/shell/DocumentController.h"
#include "app/shell/DocumentWindow.h"
#include "app/shell/EcammClient.h"
#include "app/shell/IntentsService.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/NotificationCenter.h"
#include "app/shell/Presentation.h"
#include "app/shell/SearchProvider.h"
#include "app/shell/Settings.h"
#include "app/shell/SpotlightIndex.h"
#include "app/shell/StatusBarController.h"
#include "app/shell/UrlCommandHandler.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "app/shell/WindowState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMessageBox>

namespace vantle {

const QString AppDelegate::busName = QStringLiteral("oskavel.VantleKestrune");
const QString AppDelegate::deepLinkErrorTitle = QStringLiteral("Deep link error");

namespace {

AppDelegate::Deferral& deferral()
{
    static AppDelegate::Deferral current = [](int milliseconds, std::function<void()> work) {
        MainQueue::asyncAfter(milliseconds, std::move(work));
    };
    return current;
}

QString processIdentifier() { return QString::number(QCoreApplication::applicationPid()); }

} // namespace

AppDelegate::AppDelegate()
{
    // Card triggers with the program's own URLs are carried out here, as if opened.
    TriggerFiring::setAppURLHandler(
        [](const QUrl& url) { UrlCommandHandler::handleOpenURLs({url.toString(QUrl::FullyEncoded)}); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationDidBecomeActive();
        });
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    }
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    MainQueue::precondition("AppDelegate");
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
    windows.toggleTeleprompterWindow(windows.teleprompterWindowVisible.get());
    AppleDeviceFrames::shared().loadRemoteFramesIfNeeded();
    OSCService::shared();
    Settings::shared().applyWatermark();
    logLine(QStringLiteral("AppDelegate: launch finished"));
}

void AppDelegate::applicationDidBecomeActive()
{
    if (isRunningForPreviews()) return;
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
    for (const QString& url : urlTexts) logLine(QStringLiteral("AppDelegate: open ") + url);
    handleOpenURLs(urlTexts);
}

void AppDelegate::handleOpenURLs(const QStringList& urlTexts) { UrlCommandHandler::handleOpenURLs(urlTexts); }

bool AppDelegate::publishOnSessionBus(QDBusConnection connection, const QString& name)
{
    if (!connection.isConnected()) return false;
    if (!intents_) intents_ = new IntentsService(this);
    if (!searchProvider_) searchProvider_ = new SearchProvider(CardSearchIndex::shared(), this);
    if (!intents_->publish(connection) || !searchProvider_->publish(connection)) return false;
    if (!connection.registerService(name)) {
        logLine(QStringLiteral("The session bus name ") + name + QStringLiteral(" is taken: ") +
                connection.lastError().message());
    }
    return true;
}

// --- Card deep links ---------------------------------------------------------------------

void AppDelegate::openCardDeepLink(const QString& cardID, OpenedDocument completion)
{
    MainQueue::precondition("AppDelegate");
    // Cards are indexed under their upper-case id; a link written in lower case finds
    // the same card.
    const QString identifier = SpotlightIndex::normalizedCardIdentifier(cardID);
    std::optional<QUrl> documentURL;
    if (const auto stored = Defaults::standard().value(SpotlightIndex::cardURLKey(identifier))) {
        try {
            documentURL = json::toUrl(*stored);
        } catch (const std::exception&) {
        }
    }
    if (!documentURL) {
        reportDeepLinkError(QStringLiteral("Could not deep link to this card. Have you saved the document?"));
        return;
    }

    QString error;
    DocumentWindow* window =
        documentURL->isLocalFile() ? DocumentController::shared().openDocument(documentURL->toLocalFile(), &error) : nullptr;
    NotificationCenter::defaultCenter().post(QStringLiteral("scrollToCard"), identifier);
    if (completion) completion(window ? window->document() : nullptr);
    if (!window) {
        if (!error.isEmpty()) logLine(error);
        reportDeepLinkError(QStringLiteral("Could not open the document at ") + documentURL->toString(QUrl::FullyEncoded) +
                            QStringLiteral(" - did you move the file?"));
    }
}

void AppDelegate::selectDeepLinkedCard(const std::shared_ptr<TarquelleDoc>& document, const QString& cardID)
{
    // Without an opened document there is nothing to select in: the document of an
    // unsaved window must not take the card id of another one.
    if (!document) return;
    const std::weak_ptr<TarquelleDoc> opened = document;
    const auto attempt = [opened, cardID] {
        const auto document = opened.lock();
        const QUuid id = QUuid::fromString(cardID);
        if (!document || id.isNull()) return false;
        const auto registered = Presentation::shared().registeredDocument(document->lastKnownURL);
        if (!registered || !registered->script()) return false;
        registered->script()->selectCard(id);
        return true;
    };
    // A window that just opened may register its document on a later turn.
    if (!attempt()) deferral()(500, [attempt] { attempt(); });
}

void AppDelegate::reportDeepLinkError(const QString& message)
{
    MainQueue::precondition("AppDelegate");
    NotificationCenter::defaultCenter().post(QStringLiteral("deepLinkingError"), message);
    logLine(deepLinkErrorTitle + QStringLiteral(": ") + message);
    auto* box = new QMessageBox(QMessageBox::Warning, Bundle::name(), deepLinkErrorTitle, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("DeepLinkError"));
    box->setInformativeText(message);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void AppDelegate::setDeferral(Deferral newDeferral)
{
    deferral() = newDeferral ? std::move(newDeferral) : [](int milliseconds, std::function<void()> work) {
        MainQueue::asyncAfter(milliseconds, std::move(work));
    };
}

} // namespace vantle
