/*
 * Runs the link to the drawing app on a thread named "NW In": it takes the browser's results,
 * holds one connection at a time and handles messages both ways. Calls from other threads post
 * work there or read atomics and a copy under a mutex; published fields and command targets are
 * reached by posting to the main thread. A connection that becomes ready is greeted and then
 * checked against the approvals, and until it is approved nothing but the greeting is sent. A
 * generation number tells reports of the current connection from late ones.
 */
#include "app/link/DraftoraClientImpl.h"

#include "app/link/CompanionApprovals.h"
#include "app/link/DraftoraCommandTarget.h"
#include "app/link/DraftoraVideoLink.h"
#include "app/link/KeyFrameGate.h"
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/VideoMessageType.h"
#include "app/link/VideoProtocol.h"
#include "platform/core/DeleteOnOwnThread.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/net/NetworkConnection.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace vantle {

namespace {

const QColor brown(0xa2, 0x84, 0x5e);
const QColor white(Qt::white);
const QColor orange(0xff, 0x95, 0x00);
const QColor mint(0x00, 0xc7, 0xbe);
const QColor red(0xff, 0x3b, 0x30);

// "{thread:N}" with the thread's name when it has one, N counting threads as they first log.
QString threadTag()
{
    static std::atomic<int> counter{1};
    // The application's own thread is always 1. The counter starts at 1 and is raised before use,
    // so the first other thread to log gets 2, and each thread keeps its number.
    thread_local const int number =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread() ? 1 : ++counter;
    const QString name = QThread::currentThread()->objectName();
    if (name.isEmpty()) return QStringLiteral("{thread:%1}").arg(number);
    return QStringLiteral("{thread:%1, name = %2}").arg(number).arg(name);
}

// The drawing app at an endpoint as the approvals know it.
CompanionApprovals::Device deviceOf(const ServiceEndpoint& endpoint)
{
    // Devices are compared field by field, so the address has to be written by the same function
    // wherever a device is built from an endpoint.
    return {CompanionApprovals::Kind::drawingApp, endpoint.name, NetworkConnection::addressText(endpoint.address),
            endpoint.hostName};
}

} // namespace

struct DraftoraClientImpl::Private {
    DraftoraClientImpl& q;
    Options options;
    QThread thread;
    QObject* context = nullptr;   // lives on "NW In"; everything below it is that thread's

    // "NW In" only.
    QList<ServiceEndpoint> results;
    // Null while no connection is held. `endpoint` is not cleared with it and is meaningful only
    // while this is set.
    std::shared_ptr<NetworkConnection> connection;
    ServiceEndpoint endpoint;
    // Raised both when a connection is made and when one is dropped, so a tag taken earlier stops
    // matching at once.
    quint64 generation = 0;
    QTimer* retryTimer = nullptr;
    std::chrono::milliseconds retryDelay{0};
    std::optional<ServiceEndpoint> chosen;     // the user's pick among several apps
    QList<CompanionApprovals::Device> declined;   // by the user in this run: not connected again
    std::optional<QByteArray> streamRequest;   // the app's request for the picture, while it stands
    bool toldUnapproved = false;               // logged once per connection

    // Read from any thread.
    std::atomic<bool> connectionHeld{false};
    std::atomic<bool> connectionReady{false};
    std::atomic<bool> approved{false};   // written on "NW In"
    // Guards `connectedDevice` alone, which "NW In" writes and other threads read.
    mutable std::mutex endpointMutex;
    std::optional<CompanionApprovals::Device> connectedDevice;
    std::atomic<std::shared_ptr<PixelBuffer>> drawing;
    std::unique_ptr<DraftoraVideoLink> video;
    // Shared with the sends in flight, which may finish after the link.
    std::shared_ptr<KeyFrameGate> videoGate = std::make_shared<KeyFrameGate>();

    explicit Private(DraftoraClientImpl& client, Options o) : q(client), options(std::move(o))
    {
        retryDelay = options.firstRetry;
    }

    // Queued even when called on "NW In" itself, so the work runs after the current handler has
    // returned, not inside it.
    void onQueue(std::function<void()> work) const
    {
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
    }
    // The pointer is tested on the main thread, where the destructor must run too. The client
    // cannot go between the test and the work, so work may capture `this` of the private part.
    void onMain(std::function<void()> work) const
    {
        QPointer<DraftoraClientImpl> self(&q);
        MainQueue::async([self, work = std::move(work)] {
            if (self) work();
        });
    }

    void resultsChanged(const QList<ServiceEndpoint>& list);
    bool shouldConnect(const ServiceEndpoint& result) const;
    std::optional<ServiceEndpoint> pick() const;
    void askForApproval();
    void setApproved(quint64 tag, bool yes);
    void approvalChanged(const CompanionApprovals::Device& device, bool yes);
    void userDeclined(const CompanionApprovals::Device& device);
    void connectTo(const ServiceEndpoint& result);
    void connectToFirstEndpointIfPossible();
    void stateChanged(quint64 tag, NetworkConnection::State state);
    void dropConnection();
    void publishConnection();
    void disconnect();
    void scheduleReconnect();
    void dispatch(const FramedMessage& message, bool fromApprovedApp);
    void handleControl(const BasicControlMessage& message);
    bool send(VideoMessageType type, const QByteArray& body);
};

void DraftoraClientImpl::Private::resultsChanged(const QList<ServiceEndpoint>& list)
{
    QStringList names;
    for (const ServiceEndpoint& result : list)
        names << QStringLiteral("%1 (%2:%3)").arg(logExcerpt(result.name), result.address.toString()).arg(result.port);
    q.logMessage(QStringLiteral("Bonjour results changed [%1]").arg(names.join(QStringLiteral(", "))), brown);
    // Stored before any connecting, because pick() and askForApproval() read it.
    results = list;
    onMain([this, list] {
        ConnectionStatus::shared().discoveredServices.set(list);
        q.services.set(list);
    });
    if (!connection) {
        connectToFirstEndpointIfPossible();
        return;
    }
    // Compares name, address and port: an app listed again under another port counts as gone.
    const bool listed = std::any_of(list.begin(), list.end(), [this](const ServiceEndpoint& result) {
        return result.name == endpoint.name && result.address == endpoint.address && result.port == endpoint.port;
    });
    if (!listed) {
        q.logMessage(QStringLiteral("iPad endpoint disappeared, cancelling connection"), white);
        disconnect();
    }
}

bool DraftoraClientImpl::Private::shouldConnect(const ServiceEndpoint& result) const
{
    // A name no service can have is no drawing app's.
    if (result.name.isEmpty() || result.name.size() > CompanionApprovals::maximumNameLength) return false;
    // The port is no part of a device, so a declined app that returns on another port stays
    // declined.
    if (declined.contains(deviceOf(result))) return false;
    // A service reachable only over the peer-to-peer Wi-Fi link is never connected.
    if (result.interfaceIndex < 0) return true;
    // An index the system no longer knows gives an empty name, which passes.
    return !QNetworkInterface::interfaceNameFromIndex(result.interfaceIndex).contains(QStringLiteral("awdl"));
}

// Replaces whatever connection there is. The per-connection state is reset before the signals are
// connected, and start() comes last, so the first report meets a complete setup.
void DraftoraClientImpl::Private::connectTo(const ServiceEndpoint& result)
{
    if (!shouldConnect(result)) return;
    // This attempt takes the place of a pending retry.
    if (retryTimer) retryTimer->stop();
    if (connection) {
        q.logMessage(QStringLiteral("Removing existing iPad connection"), orange);
        dropConnection();
        video->dropAll();
        publishConnection();
    }
    q.logMessage(QStringLiteral("Attempt to connect to iPad at %1 (%2) port %3")
                     .arg(logExcerpt(result.name), result.address.toString())
                     .arg(result.port),
                 mint);
    // Replacing connection 5 makes 6 in dropConnection() and 7 here, so anything still tagged 5
    // fails the comparison in the handlers.
    const quint64 tag = ++generation;
    endpoint = result;
    // Approval is held per connection; each one starts without it and gets it through
    // askForApproval() or a change of the approvals.
    approved.store(false);
    streamRequest.reset();
    toldUnapproved = false;
    onMain([this] {
        if (q.awaitingChoice.get()) q.awaitingChoice.set(false);
    });
    // Made on "NW In" and owned by its references alone (no parent that could delete it
    // under them); the main thread holds some, so it goes on whichever thread lets go last.
    connection = std::shared_ptr<NetworkConnection>(
        new NetworkConnection(result.address, result.port, options.parameters),
        [](NetworkConnection* gone) { deleteOnOwnThread(gone); });
    // Every report names the connection it came from: a replaced connection's late
    // reports never touch the current one.
    QObject::connect(connection.get(), &NetworkConnection::stateChanged, context,
                     [this, tag](NetworkConnection::State state) { stateChanged(tag, state); });
    QObject::connect(connection.get(), &NetworkConnection::errorOccurred, context, [this, tag](const QString& error) {
        if (tag == generation) q.logMessage(QStringLiteral("iPad connection failed: ") + error, red);
    });
    QObject::connect(connection.get(), &NetworkConnection::messageReceived, context,
                     [this, tag](const FramedMessage& message) {
                         // The flag is read as each message arrives, so a withdrawn approval
                         // already holds for the next message.
                         if (tag == generation) dispatch(message, approved.load());
                     });
    {
        std::lock_guard lock(endpointMutex);
        connectedDevice = deviceOf(result);
    }
    connectionHeld.store(true);
    // Posted before start(), so the main thread is sent the connection ahead of whatever its
    // reports post.
    publishConnection();
    connection->start();
}

std::optional<ServiceEndpoint> DraftoraClientImpl::Private::pick() const
{
    // The user's pick while it is listed; else the only app there is. Of several, the
    // user chooses: the first one listed may be anybody's.
    QList<ServiceEndpoint> candidates;
    // Filtered first, so neither a declined app nor one on an excluded interface can be returned,
    // even if the user once chose it.
    for (const ServiceEndpoint& result : results)
        if (shouldConnect(result)) candidates << result;
    // A chosen app that is not among the candidates is passed over: a single other candidate is
    // then taken, two or more give none.
    if (chosen)
        for (const ServiceEndpoint& result : candidates)
            if (sameService(result, *chosen)) return result;
    // Two apps of one name are two apps: the user says which, if either.
    if (candidates.size() == 1) return candidates.first();
    return std::nullopt;
}

void DraftoraClientImpl::Private::connectToFirstEndpointIfPossible()
{
    const std::optional<ServiceEndpoint> target = pick();
    // A single listed app that may not be connected gives neither a target nor a choice to make.
    const bool choosing = !target && results.size() > 1;
    onMain([this, choosing] {
        if (q.awaitingChoice.get() != choosing) q.awaitingChoice.set(choosing);
    });
    if (target) connectTo(*target);
    else if (choosing) q.logMessage(QStringLiteral("Several iPads found, waiting for the user to choose one"), white);
}

void DraftoraClientImpl::Private::askForApproval()
{
    // An approval of the name alone is bound to this app only while no other of that
    // name is listed.
    const CompanionApprovals::Device device = deviceOf(endpoint);
    // Whole devices are compared, so one app listed twice, say under two ports, still counts as
    // unique.
    const bool unique = std::none_of(results.begin(), results.end(), [&](const ServiceEndpoint& other) {
        return other.name == endpoint.name && deviceOf(other) != device;
    });
    // The approvals live on the main thread; their answer comes back here, for this
    // connection and no later one.
    onMain([this, device, unique, tag = generation] {
        // Without an approvals object the answer is always no, and nobody is asked.
        CompanionApprovals* approvals = options.approvals;
        // Binding an older approval changes `approved`, so the sink set up in the constructor may
        // report the same yes. Whichever answer comes second finds nothing to change in
        // setApproved().
        const bool yes = approvals && approvals->admit(device, unique);
        onQueue([this, tag, yes] { setApproved(tag, yes); });
        // Only a device that was not admitted is asked about; request() itself leaves out those
        // declined or already waiting.
        if (approvals && !yes) approvals->request(device);
    });
}

// A change of the approvals carries no tag, so it is matched by device and then passed on under
// the current generation.
void DraftoraClientImpl::Private::approvalChanged(const CompanionApprovals::Device& device, bool yes)
{
    // The answer is for the app it names: at that address, under that host name.
    if (connection && deviceOf(endpoint) == device) setApproved(generation, yes);
}

void DraftoraClientImpl::Private::userDeclined(const CompanionApprovals::Device& device)
{
    // A copy of the refusals for this thread, since those in CompanionApprovals belong to the main
    // thread. shouldConnect() reads it.
    if (!declined.contains(device)) declined << device;
    if (declined.size() > CompanionApprovals::kMaxDeclined) declined.remove(0, declined.size() - CompanionApprovals::kMaxDeclined);
    if (!connection || deviceOf(endpoint) != device) return;
    q.logMessage(QStringLiteral("iPad %1 not allowed, disconnecting").arg(logExcerpt(endpoint.name)), orange);
    disconnect();
    // The refusal is recorded above, so this pass cannot pick the same app again. With two apps
    // listed, the other one is now the only candidate and is connected.
    connectToFirstEndpointIfPossible();
}

void DraftoraClientImpl::Private::setApproved(quint64 tag, bool yes)
{
    // An answer for an earlier connection or one that changes nothing ends here, so one approval
    // starts the stream only once even if reported twice.
    if (!connection || tag != generation || approved.load() == yes) return;
    approved.store(yes);
    if (yes) {
        q.logMessage(QStringLiteral("iPad %1 approved").arg(logExcerpt(endpoint.name)), mint);
        // The app may have asked for the picture before the user answered; dispatch() kept that
        // request so it can be served now.
        if (streamRequest) video->startStream(*streamRequest);
        return;
    }
    q.logMessage(QStringLiteral("iPad %1 no longer approved").arg(logExcerpt(endpoint.name)), orange);
    // Only the video work stops. The connection and the app's request stay, so approving it again
    // restarts the stream without a new request.
    video->dropAll();
    // Lets the notice about ignored messages be logged once more.
    toldUnapproved = false;
}

void DraftoraClientImpl::Private::stateChanged(quint64 tag, NetworkConnection::State state)
{
    if (tag != generation) return;
    switch (state) {
    case NetworkConnection::State::preparing:
        q.logMessage(QStringLiteral("Preparing connection to iPad... tcp, IPv4, keep-alive 2 s"), mint);
        break;
    case NetworkConnection::State::ready:
        q.logMessage(QStringLiteral("iPad connection ready, awaiting message"), mint);
        // A successful connection puts the wait back to its first length, so the next failure does
        // not inherit a long one.
        retryDelay = options.firstRetry;
        // The greeting is the first message on every connection.
        send(VideoMessageType::invalid, greeting(options.hostName));
        // Set after the greeting has been handed over, because the render queue offers frames once
        // it sees this flag. send() looks at the connection's own state, so the greeting does not
        // depend on it.
        connectionReady.store(true);
        // Asked only now, so an app that never becomes reachable does not bring up the prompt.
        askForApproval();
        break;
    case NetworkConnection::State::failed:
        // Comes before the retry is scheduled: the timer does nothing while a connection is held.
        disconnect();
        scheduleReconnect();
        break;
    case NetworkConnection::State::cancelled:
        q.logMessage(QStringLiteral("iPad connection cancelled ") + logExcerpt(endpoint.name), red);
        // Reached when the connection reports this by itself. A cancel from dropConnection() does
        // not come here, as its signals are disconnected first.
        dropConnection();
        publishConnection();
        break;
    case NetworkConnection::State::setup:
        q.logMessage(QStringLiteral("iPad Connection state changed to setup"), white);
        break;
    }
}

// Takes the connection out of use and clears what belongs to it, on "NW In". It does not tell the
// main thread or stop the video; callers add publishConnection() and dropAll() as they need them.
void DraftoraClientImpl::Private::dropConnection()
{
    if (!connection) return;
    ++generation;   // whatever the old connection still reports is stale
    // Held locally, so the object lives until the end of this function while the member is already
    // null.
    const std::shared_ptr<NetworkConnection> old = std::move(connection);
    connection.reset();
    // Must come before cancel(), whose state report would otherwise be handled as news from the
    // link.
    QObject::disconnect(old.get(), nullptr, context, nullptr);
    old->cancel();
    // An app that goes before the user answered is no longer asked about.
    if (!approved.load() && options.approvals) {
        // Decided before `approved` is cleared below, and the device is copied since `endpoint`
        // may change before the main thread runs this.
        onMain([this, device = deviceOf(endpoint)] { options.approvals->cancelRequest(device); });
    }
    connectionHeld.store(false);
    connectionReady.store(false);
    approved.store(false);
    streamRequest.reset();
    std::lock_guard lock(endpointMutex);
    connectedDevice.reset();
}

void DraftoraClientImpl::Private::publishConnection()
{
    // Captures the pointer as it is now, so the main thread gets the connection of this moment, or
    // null after a drop, even if another follows.
    onMain([current = connection] { ConnectionStatus::shared().setConnection(current); });
}

// The full way down: connection, published pointer, video, then the published state. It schedules
// no retry; the failure case does that itself.
void DraftoraClientImpl::Private::disconnect()
{
    dropConnection();
    publishConnection();
    video->dropAll();
    onMain([] { ConnectionStatus::shared().reset(); });
}

void DraftoraClientImpl::Private::scheduleReconnect()
{
    // Against an app that is gone, attempts come 1 s, 2 s, 4 s ... up to 30 s apart, until
    // one connects or the browser lists something new.
    if (results.isEmpty()) return;
    // Made on first need on "NW In" as a child of `context`, so it lives on that thread and is
    // deleted with its parent.
    if (!retryTimer) {
        retryTimer = new QTimer(context);
        retryTimer->setSingleShot(true);
        QObject::connect(retryTimer, &QTimer::timeout, context, [this] {
            // The browser or the user may have brought a connection meanwhile. Otherwise the
            // target is picked afresh from the current list, not taken from the failed attempt.
            if (!connection) connectToFirstEndpointIfPossible();
        });
    }
    const auto delay = retryDelay;
    // The wait in use was copied first; this sets the next one. With a limit of 30 s, 16 s doubles
    // to 32 s and is cut to 30 s.
    retryDelay = std::min(retryDelay * 2, options.lastRetry);
    q.logMessage(QStringLiteral("Reconnecting to iPad in %1 ms").arg(delay.count()), white);
    retryTimer->start(delay);
}

void DraftoraClientImpl::Private::dispatch(const FramedMessage& message, bool fromApprovedApp)
{
    const VideoMessageType kind = VideoProtocol::kind(message);
    // The app's request stands until it cancels it; it is served only while approved.
    if (kind == VideoMessageType::requestVideoStream) streamRequest = message.body;
    // Noted ahead of the approval test, so a request withdrawn before the user answers is not
    // served afterwards.
    if (kind == VideoMessageType::cancelVideoStream) streamRequest.reset();
    // Everything beyond noting the request stops here for an unapproved app, frames and commands
    // alike.
    if (!fromApprovedApp) {
        if (!toldUnapproved)
            q.logMessage(QStringLiteral("Ignoring iPad %1 until the user allows it").arg(logExcerpt(endpoint.name)), orange);
        toldUnapproved = true;
        return;
    }
    switch (kind) {
    case VideoMessageType::videoFrame: video->decodeFrame(message.body); break;
    case VideoMessageType::hevcParameterSet: video->configureDecoder(message.body); break;
    case VideoMessageType::requestVideoStream: video->startStream(message.body); break;
    case VideoMessageType::cancelVideoStream: video->stopStream(); break;
    case VideoMessageType::clock: q.logMessage(QStringLiteral("Ignoring CLOCK message"), red); break;
    case VideoMessageType::control:
        // A body that does not decode to a known command is dropped without an answer.
        if (const auto control = BasicControlMessage::decode<CrossDeviceCommandType>(message.body))
            handleControl(*control);
        break;
    default: break;
    }
}

void DraftoraClientImpl::Private::handleControl(const BasicControlMessage& message)
{
    onMain([this] {
        if (!q.hasReceivedControlMessage.get()) q.hasReceivedControlMessage.set(true);
    });
    // May be null, in which case commands meant for it do nothing. Otherwise the bare pointer is
    // used later on the main thread, so the target has to outlive that work.
    DraftoraCommandTarget* target = options.commands;
    const QStringList strings = message.stringArguments().value_or(QStringList());
    const QList<float> floats = message.floatArguments().value_or(QList<float>());

    // The dereference relies on dispatch() having decoded the body as this command type.
    switch (*message.commandAs<CrossDeviceCommandType>()) {
    case CrossDeviceCommandType::zoomTransform: {
        if (floats.size() < 6 ||
            !std::all_of(floats.begin(), floats.begin() + 6, [](float f) { return std::isfinite(f); })) {
            // A message without any float list is dropped silently; one with five values, or with
            // NaN among the first six, is logged. Values after the sixth are ignored.
            if (message.floatArguments())
                q.logMessage(QStringLiteral("Ignoring zoomTransform without six finite values"), white);
            return;
        }
        const AffineTransform transform{floats[0], floats[1], floats[2], floats[3], floats[4], floats[5]};
        if (target) onMain([target, transform] { target->setSharedContentTransform(transform); });
        break;
    }
    case CrossDeviceCommandType::requestSourcesList:
        if (!target) return;
        // The names are read on the main thread, and the answer returns to "NW In" through
        // sendBasicControlMessage().
        onMain([this, target] {
            const BasicControlMessage answer(CrossDeviceCommandType::sourcesList, target->videoSourceNames());
            q.sendBasicControlMessage(answer);
        });
        break;
    case CrossDeviceCommandType::selectSource:
        if (!strings.isEmpty() && target) onMain([target, source = strings.first()] { target->selectSource(source); });
        break;
    case CrossDeviceCommandType::selectedVideo:
        if (!strings.isEmpty()) onMain([this, video = strings.first()] { q.mostRecentVideoSelection.set(video); });
        break;
    case CrossDeviceCommandType::liveTitlesLanguagesList:
        // Tests the list itself, not `strings`, which is empty in both cases: an empty list clears
        // the published languages, a missing one leaves them.
        if (message.stringArguments()) onMain([this, strings] { q.liveTitlesLanguages.set(strings); });
        break;
    case CrossDeviceCommandType::draftoraToolImagesList:
        if (message.stringArguments()) onMain([this, strings] { q.penToolBase64EncodedImages.set(strings); });
        break;
    case CrossDeviceCommandType::next:
        if (target) onMain([target] { target->next(); });
        break;
    case CrossDeviceCommandType::back:
        if (target) onMain([target] { target->back(); });
        break;
    case CrossDeviceCommandType::clear:
        if (target) onMain([target] { target->clear(); });
        break;
    case CrossDeviceCommandType::aside:
        if (target) onMain([target] { target->toggleAside(); });
        break;
    case CrossDeviceCommandType::soundEffect: {
        std::optional<QString> effect;
        if (!strings.isEmpty()) effect = strings.first();
        // The volume comes from the network: within 0...1, and none when it is no number.
        std::optional<float> volume;
        // Only NaN is refused, as the clamp handles the rest: 1.7 and infinity become 1, -0.2
        // becomes 0.
        if (!floats.isEmpty() && !std::isnan(floats.first())) volume = std::clamp(floats.first(), 0.0f, 1.0f);
        if (target) onMain([target, effect, volume] { target->playSoundEffect(effect, volume); });
        break;
    }
    // Spelled out in place of a default, so compilers can point to a command added later.
    case CrossDeviceCommandType::loadVideo:
    case CrossDeviceCommandType::sourcesList:
    case CrossDeviceCommandType::teleprompterText:
    case CrossDeviceCommandType::runningApplicationsList:
    case CrossDeviceCommandType::start:
    case CrossDeviceCommandType::stop:
    case CrossDeviceCommandType::nextAction:
        break;   // nothing, coming from the drawing app
    }
}

// Must run on "NW In". True means the message was handed to the connection, not that it arrived; a
// failure shows up later in the callback.
bool DraftoraClientImpl::Private::send(VideoMessageType type, const QByteArray& body)
{
    // Without a ready connection the message goes nowhere; to an app the user has not
    // approved, nothing but the greeting goes.
    if (!connection || connection->state() != NetworkConnection::State::ready) return false;
    // The greeting is the message sent with type `invalid`, hence the exception.
    if (type != VideoMessageType::invalid && !approved.load()) return false;
    // A video frame left out is counted, and the frames after it wait for a key frame.
    if (type == VideoMessageType::videoFrame) {
        // The callback holds the gate by shared ownership and nothing of the client, so it can run
        // after the client has gone.
        connection->send(rawValue(type), body, [gate = videoGate](const std::optional<QString>& error) {
            if (error) gate->dropped();
        });
        return true;
    }
    const QString failure = type == VideoMessageType::hevcParameterSet ? QStringLiteral("Error sending frame ")
                                                                         : QStringLiteral("Error sending control message to Draftora ");
    QPointer<DraftoraClientImpl> self(&q);
    connection->send(rawValue(type), body, [self, failure](const std::optional<QString>& error) {
        if (error && self) self->logMessage(failure + *error, white);
    });
    return true;
}

// Builds the pieces in the order they need each other: the context object, the hooks and video
// link, the listeners on the approvals, then the thread and at last the browser. Work posted
// before the thread starts waits in its event queue.
DraftoraClientImpl::DraftoraClientImpl(Options options) : d_(std::make_unique<Private>(*this, std::move(options)))
{
    MainQueue::precondition("DraftoraClientImpl");
    d_->thread.setObjectName(QStringLiteral("NW In"));
    d_->context = new QObject;
    // Created without a parent, since Qt does not move an object that has one to another thread.
    d_->context->moveToThread(&d_->thread);
    // Qt carries out deferred deletions as a thread finishes, so the context and its retry timer
    // go on their own thread.
    QObject::connect(&d_->thread, &QThread::finished, d_->context, &QObject::deleteLater);
    DraftoraVideoLink::Hooks hooks;
    // The hooks keep a bare pointer to the private part, which is why the destructor resets the
    // video link while that part still exists.
    hooks.post = [d = d_.get()](std::function<void()> work) { d->onQueue(std::move(work)); };
    hooks.send = [d = d_.get()](VideoMessageType type, const QByteArray& body) { return d->send(type, body); };
    hooks.log = [this](const QString& text, const QColor& color) { logMessage(text, color); };
    hooks.videoGate = d_->videoGate;
    hooks.drawingDecoded = [this](PixelBufferRef frame) {
        // Stored atomically, so nextPixelBuffer() can read the newest drawing from another thread
        // without a lock.
        d_->drawing.store(std::move(frame));
        d_->onMain([] {
            ConnectionStatus& status = ConnectionStatus::shared();
            // Runs for every decoded drawing, so the state is set only when it differs. The first
            // drawing, not the ready connection, is what moves it to connected.
            if (status.state.get() != ConnectionStatus::State::connected) status.state.set(ConnectionStatus::State::connected);
        });
    };
    hooks.encoderMade = [d = d_.get()](std::shared_ptr<VideoStreamEncoder> encoder) {
        d->onMain([encoder] { ConnectionStatus::shared().encoder.set(encoder); });
    };
    hooks.decoderMade = [d = d_.get()](std::shared_ptr<VideoStreamDecoder> decoder) {
        d->onMain([decoder] { ConnectionStatus::shared().decoder.set(decoder); });
    };
    d_->video = std::make_unique<DraftoraVideoLink>(std::move(hooks));
    // An approval given or withdrawn reaches the connected app at once.
    if (CompanionApprovals* approvals = d_->options.approvals) {
        approvals->approved.sink(this, [this](const QList<CompanionApprovals::Device>& now) {
            std::optional<CompanionApprovals::Device> device;
            {
                // The lock covers only the copy and is released before anything is posted.
                std::lock_guard lock(d_->endpointMutex);
                device = d_->connectedDevice;
            }
            // With no app connected there is nothing to update; a later connection asks for its
            // approval once it is ready.
            if (!device) return;
            const bool yes = now.contains(*device);
            d_->onQueue([d = d_.get(), device = *device, yes] { d->approvalChanged(device, yes); });
        });
        // A declined app is let go and not connected again in this run.
        QObject::connect(approvals, &CompanionApprovals::declined, this, [this](const CompanionApprovals::Device& device) {
            // Webcam apps share the same approvals, so their refusals arrive here too and are
            // passed over.
            if (device.kind != CompanionApprovals::Kind::drawingApp) return;
            d_->onQueue([d = d_.get(), device] { d->userDeclined(device); });
        });
    }
    // Started only now, because work on this thread uses the video link and hooks made above.
    d_->thread.start();
    if (d_->options.browser) {
        // The browser reports on the thread that called start(), so starting it here makes
        // resultsChanged() run on "NW In".
        d_->onQueue([d = d_.get()] {
            d->options.browser->start([d](const QList<ServiceEndpoint>& list) { d->resultsChanged(list); });
        });
    }
}

DraftoraClientImpl::~DraftoraClientImpl()
{
    // The blocking calls below would deadlock if made from "NW In" itself.
    MainQueue::precondition("~DraftoraClientImpl");
    // Close the connection and let the browser go on the thread they live on.
    QMetaObject::invokeMethod(
        d_->context,
        [d = d_.get()] {
            d->dropConnection();
            d->options.browser.reset();
        },
        Qt::BlockingQueuedConnection);
    // The connection and then its socket are deleted by "NW In"'s loop, one turn each:
    // let those turns come while the loop still runs.
    for (int turn = 0; turn < 2; ++turn)
        QMetaObject::invokeMethod(d_->context, [] {}, Qt::BlockingQueuedConnection);
    // Goes before the thread stops and while the private part its hooks point to is still there.
    d_->video.reset();
    d_->thread.quit();
    // A QThread must not be destroyed while it runs, so its end is awaited before the members go.
    d_->thread.wait();
}

// Builds the text in UTF-16 behind a byte order mark. The name falls back from the given one to
// the machine's host name, then its first IPv4 address that is not loopback, then a fixed word.
QByteArray DraftoraClientImpl::greeting(const QString& hostName)
{
    QString name = hostName;
    if (name.isEmpty()) name = QSysInfo::machineHostName();
    if (name.isEmpty()) {
        for (const QHostAddress& address : QNetworkInterface::allAddresses())
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
                name = address.toString();
                break;
            }
    }
    if (name.isEmpty()) name = QStringLiteral("Mac");
    const QString text = QStringLiteral("Vantle Kestrune:") + name;
    const char16_t bom = 0xFEFF;   // in this machine's byte order, as the text after it
    QByteArray bytes(reinterpret_cast<const char*>(&bom), sizeof bom);
    // Sizes count two-byte units without a terminator: for "studio" the text has 22 units, so 44
    // bytes follow the 2 of the mark.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return bytes;
}

void DraftoraClientImpl::receive(const FramedMessage& message, bool fromApprovedApp)
{
    // Waits until the message has been handled, which is why it can be captured by reference.
    // Calling this on "NW In" would deadlock.
    QMetaObject::invokeMethod(
        d_->context, [d = d_.get(), &message, fromApprovedApp] { d->dispatch(message, fromApprovedApp); },
        Qt::BlockingQueuedConnection);
}

std::optional<QString> DraftoraClientImpl::connectedEndpoint() const
{
    // The name is copied out under the lock, as "NW In" may clear the device at any moment.
    std::lock_guard lock(d_->endpointMutex);
    if (!d_->connectedDevice) return std::nullopt;
    return d_->connectedDevice->name;
}

void DraftoraClientImpl::sendControlMessage(DraftoraControlMessage command, const QStringList& stringArguments)
{
    sendBasicControlMessage(BasicControlMessage(command, stringArguments));
}

void DraftoraClientImpl::sendBasicControlMessage(const BasicControlMessage& message)
{
    // A message that cannot be written (a float that is no number) is not sent.
    if (const auto floats = message.floatArguments())
        if (!std::all_of(floats->begin(), floats->end(), [](float f) { return std::isfinite(f); })) return;
    // Encoded on the calling thread, so the posted work carries only bytes.
    const QByteArray body = message.encode();
    // Connection and approval are tested when this runs on "NW In". A message that finds neither
    // ready is dropped, not kept for later.
    d_->onQueue([d = d_.get(), body] { d->send(VideoMessageType::control, body); });
}

PixelBufferRef DraftoraClientImpl::nextPixelBuffer() const
{
    return d_->drawing.load();
}

bool DraftoraClientImpl::isApproved() const
{
    return d_->approved.load();
}

void DraftoraClientImpl::choose(const ServiceEndpoint& service)
{
    MainQueue::precondition("DraftoraClientImpl::choose");
    d_->onQueue([d = d_.get(), service] {
        // Remembered even when the service is not listed at present, so pick() prefers it once it
        // appears.
        d->chosen = service;
        if (d->connection && sameService(d->endpoint, service)) return;
        for (const ServiceEndpoint& result : d->results)
            if (sameService(result, service) && d->shouldConnect(result)) {
                // Uses the listed entry, not the caller's copy, and replaces a connection to
                // another app.
                d->connectTo(result);
                return;
            }
    });
}

bool DraftoraClientImpl::hasConnection() const
{
    return d_->connectionHeld.load();
}

bool DraftoraClientImpl::sendDrawingReferenceFrame(const PixelBufferRef& frame)
{
    // Only atomics are read, as the frame clock calls this off "NW In". Approval needs no test
    // here: startStream() is reached only for an approved app, and send() checks again.
    if (!frame || !d_->connectionHeld.load() || !d_->connectionReady.load()) return false;
    return d_->video->encode(frame);
}

// Callable from any thread: the log line is written at once, while the published list is changed
// on the main thread.
void DraftoraClientImpl::logMessage(const QString& text, const QColor& color)
{
    const QString line = threadTag() + QLatin1Char(' ') + text;
    logLine(QStringLiteral("Video Connection Desktop:  ") + line);
    d_->onMain([this, line, color] {
        QList<LogEntry> entries = log.get();
        // True when the last entry is this line followed by nothing but dots: "A.." repeats "A",
        // "A.b" does not.
        const auto repeats = [&line](const QString& last) {
            if (!last.startsWith(line)) return false;
            for (qsizetype i = line.size(); i < last.size(); ++i)
                if (last[i] != QLatin1Char('.')) return false;
            return true;
        };
        // Only the last entry is compared, so two lines that alternate each get new entries. The
        // thread tag is part of the line, so the same text from two threads is no repeat.
        if (!entries.isEmpty() && repeats(entries.last().text)) {
            // A repeat grows the last line by a dot, up to a limit.
            if (entries.last().text.size() - line.size() >= maximumDotRun) return;
            entries.last().text += QLatin1Char('.');
        } else {
            entries.append({line, color});
            // The oldest entries go first, which keeps the published list at its limit.
            if (entries.size() > maximumLogEntries) entries.remove(0, entries.size() - maximumLogEntries);
        }
        log.set(std::move(entries));
    });
}

} // namespace vantle
