/*
 * Maps the command word of a URL to a call on the application's shared objects. handleOpenURLs()
 * parses the first URL, handle() looks its command up in a fixed table, and the function found
 * there checks its own arguments, returning silently when they do not fit. Some commands act
 * before handle() returns, while others queue their work on the main queue and take effect later.
 * Queued work captures its own copies of the arguments, since the request may be gone by then.
 */
#include "app/shell/UrlCommandHandler.h"

#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/link/BasicControlMessage.h"
#include "app/link/DraftoraClient.h"
#include "app/link/VeskoServer.h"
#include "app/shell/CardDeepLink.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/Presentation.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"

#include <QUrl>

#include <functional>
#include <map>

namespace vantle {

namespace {

using Arguments = QStringList;

// The optional sub-source as the log line writes it: Optional("front") or nil. Any page
// can open a URL, so what it names is escaped for the log.
QString optionalText(const std::optional<QString>& value)
{
    return value ? QStringLiteral("Optional(\"") + logExcerpt(*value) + QStringLiteral("\")") : QStringLiteral("nil");
}

void camera(const Arguments& arguments)
{
    if (arguments.size() < 1) return;
    const QString name = arguments[0];
    // The second segment is optional: "camera/Front" logs nil and passes no sub-source, while
    // "camera/Front/left" logs Optional("left") and passes "left".
    const std::optional<QString> subsource = arguments.size() >= 2 ? std::optional<QString>(arguments[1]) : std::nullopt;
    logLine(QStringLiteral("Try to open ") + logExcerpt(name) + QStringLiteral(" ") + optionalText(subsource));
    MainQueue::async([name, subsource] { VideoSourcesState::shared().setMainCamera(name, true, subsource); });
}

void ipadVideo(const Arguments& arguments)
{
    if (arguments.size() < 1) return;
    DraftoraClient::shared().sendBasicControlMessage(
        BasicControlMessage(CrossDeviceCommandType::loadVideo, QStringList{arguments[0]}));
}

void toggleShare(const Arguments&)
{
    if (Presentation::shared().currentPresentingHost())
        MainQueue::async([] { Presentation::shared().stopSharing(); });
    else
        MainQueue::async([] { Presentation::shared().startSharing(); });
}

void captureDisplay(const Arguments& arguments)
{
    if (arguments.size() < 1) return;
    const QString name = arguments[0];
    MainQueue::async([name] { Presentation::shared().presentDisplay(name); });
}

void appAudio(const Arguments& arguments)
{
    if (arguments.size() < 1) return;
    const QString bundleIdentifier = arguments[0];
    MainQueue::async([bundleIdentifier] {
        ScreenCaptureState& capture = ScreenCaptureState::shared();
        const auto& windows = capture.allWindows.get();
        // The list is read when the queued work runs, not when the command arrives. Without a list
        // the command does nothing.
        if (!windows) return;
        for (const ShareableWindow& window : *windows) {
            // A window may have no owning application, hence the test before the dereference. The
            // first match in list order is captured and the search ends, so an application with
            // three listed windows still gets one captureAudio() call.
            if (window.owningApplication && window.owningApplication->bundleIdentifier == bundleIdentifier) {
                capture.captureAudio(window);
                return;
            }
        }
    });
}

void stopAppAudio(const Arguments& arguments)
{
    if (arguments.size() < 1) return;
    const QString bundleIdentifier = arguments[0];
    // Goes by the bundle identifier alone, without a look at the window list, so stopping does not
    // depend on the application still having a window there.
    MainQueue::async([bundleIdentifier] { ScreenCaptureState::shared().stopAudioCapture(bundleIdentifier); });
}

// Has no argument check of its own: an empty list reaches parse() as just "/", and nothing is sent
// unless parse() yields a message.
void ipadControl(const Arguments& arguments)
{
    // The message is read from the path components, root first.
    if (const auto message = BasicControlMessage::parse(QStringList{QStringLiteral("/")} + arguments))
        DraftoraClient::shared().sendBasicControlMessage(*message);
}

void card(const Arguments& arguments)
{
    if (arguments.size() < 1) return;
    const QString cardID = arguments[0];
    // Selection waits for the callback because it needs the document that open() hands over. The
    // callback holds its own copy of the identifier.
    CardDeepLink::open(cardID, [cardID](const std::shared_ptr<TarquelleDoc>& document) {
        CardDeepLink::selectCard(document, cardID);
    });
}

void virtualMic(const Arguments& arguments)
{
    if (arguments.size() < 1 || arguments[0] != QLatin1String("toggle-mute")) return;
    AudioState& audio = AudioState::shared();
    // The muted flag belongs to the controller, so the change is announced by hand on AudioState:
    // willChange before the switch, changed after it. Keep the switch between the two signals.
    emit audio.willChange();
    VantleAudioController& controller = audio.audioController();
    controller.setOutputMuted(!controller.outputMuted());
    emit audio.changed();
}

void audioMonitoring(const Arguments& arguments)
{
    if (arguments.size() < 1 || arguments[0] != QLatin1String("toggle")) return;
    AudioState& audio = AudioState::shared();
    audio.isHeadphoneMuted.set(!audio.isHeadphoneMuted.get());
}

void audioRouter(const Arguments& arguments)
{
    if (arguments.size() < 2) return;
    for (const auto& entry : AudioState::shared().knownRouters()) {
        // The entries are weak references. Locking keeps the router alive while it is used here,
        // and one that is already gone is skipped.
        const std::shared_ptr<AudioRouter> router = entry.lock();
        if (!router || router->sourceId() != arguments[0]) continue;
        if (arguments[1] == QLatin1String("toggle-muted"))
            router->isMuted = !router->isMuted.get();
        else if (arguments[1] == QLatin1String("toggle-monitoring"))
            router->setHeadphoneMonitoring(!router->headphoneMonitoring());
        // The first router with a matching source identifier ends the search, even if the action
        // word is neither of the two known ones.
        return;
    }
}

void vesko(const Arguments& arguments)
{
    // camera name, any word ("presets"), preset id, "select"
    if (arguments.size() != 4 || arguments[3] != QLatin1String("select")) return;
    if (const auto camera = VeskoServer::shared().camera(arguments[0])) camera->selectPreset(arguments[2]);
}

// The table is built on the first call and kept for the life of the process. A new command needs
// only an entry here, but its function must check the argument count before indexing. The "stop"
// entry queues its work, whereas "start", "next" and "previous" run at once.
const std::map<QString, std::function<void(const Arguments&)>>& commands()
{
    static const std::map<QString, std::function<void(const Arguments&)>> table{
        {QStringLiteral("next"), [](const Arguments&) { UrlCommandHandler::next(); }},
        {QStringLiteral("previous"), [](const Arguments&) { UrlCommandHandler::previous(); }},
        {QStringLiteral("stop"), [](const Arguments&) { MainQueue::async([] { UrlCommandHandler::finish(); }); }},
        {QStringLiteral("start"), [](const Arguments&) { UrlCommandHandler::start(); }},
        {QStringLiteral("clear"), [](const Arguments&) { Presentation::shared().clear(); }},
        {QStringLiteral("camera"), camera},
        {QStringLiteral("ipad-video"), ipadVideo},
        {QStringLiteral("aside"), [](const Arguments&) { Presentation::shared().toggleAside3D(); }},
        {QStringLiteral("toggle-share"), toggleShare},
        {QStringLiteral("capture-display"), captureDisplay},
        {QStringLiteral("app-audio"), appAudio},
        {QStringLiteral("stop-app-audio"), stopAppAudio},
        {QStringLiteral("ipad-control"), ipadControl},
        {QStringLiteral("card"), card},
        {QStringLiteral("virtual-mic"), virtualMic},
        {QStringLiteral("audio-monitoring"), audioMonitoring},
        {QStringLiteral("audio-router"), audioRouter},
        {QStringLiteral("vesko"), vesko},
    };
    return table;
}

} // namespace

void UrlCommandHandler::handleOpenURLs(const QStringList& urlTexts)
{
    MainQueue::precondition("UrlCommandHandler");
    if (isRunningForPreviews() || urlTexts.isEmpty()) return;
    if (const auto request = parse(urlTexts.first())) handle(*request);
}

void UrlCommandHandler::handle(const Request& request)
{
    MainQueue::precondition("UrlCommandHandler");
    const auto& table = commands();
    // find() leaves an unknown word without effect. The match is exact, so "Next" does not run
    // "next".
    if (const auto command = table.find(request.command); command != table.end()) command->second(request.arguments);
}

void UrlCommandHandler::next() { Presentation::shared().next(nullptr); }

void UrlCommandHandler::previous() { Presentation::shared().advance(nullptr, -1); }

// Does not test whether a presentation is already running: each call moves one step on before it
// deals with the timer and the clock face.
void UrlCommandHandler::start()
{
    Presentation& presentation = Presentation::shared();
    presentation.advance(nullptr, +1);
    presentation.startTimer();
    SceneRendererService::shared().resetClockFace();
}

void UrlCommandHandler::finish() { Presentation::shared().finish(); }

} // namespace vantle
