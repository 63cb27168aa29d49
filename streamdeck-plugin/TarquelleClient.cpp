/*
 * Holds at most one connection to the application and turns its control messages into stored
 * values and signals. A resolved announcement or a given port ends in connectTo(), and the
 * connection's state reports drive what follows: ready leads to the owner check and the source
 * list request, failure to a delayed retry. connectTo() does nothing while a connection is held,
 * so a replacement has to go through cancelHeld() first. port_ outlives the connection and decides
 * whether a pending retry still applies.
 */
#include "streamdeck-plugin/TarquelleClient.h"

#include "app/control/LoopbackPeerUser.h"
#include "app/control/MessageKindName.h"
#include "app/link/ApplicationServiceParameters.h"
#include "app/link/VideoProtocol.h"
#include "platform/net/ServiceBrowser.h"

#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>

namespace vantle {

namespace {

// How long a failed connection waits before trying again: the application may be
// starting, and an immediate retry against a closed port would spin.
constexpr int retryMilliseconds = 1000;

// Only labels a connection in the log, by its pointer value in hexadecimal: 255 gives "0xff". The
// pointer is not dereferenced.
QString address(const NetworkConnection* connection)
{
    return QStringLiteral("0x%1").arg(quintptr(connection), 0, 16);
}

// The application listens on 127.0.0.1 only, so only an announcement from this computer
// can be it; one from elsewhere on the network is some other host posing as it.
bool isThisComputer(const QHostAddress& address)
{
    // An announcement may carry this computer's network address instead of loopback, hence the
    // comparison with the interfaces. isEqual() also matches an IPv4 address with its IPv4-mapped
    // IPv6 form, which == would not.
    if (address.isLoopback()) return true;
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.begin(), own.end(), [&address](const QHostAddress& a) { return a.isEqual(address); });
}

} // namespace

QString TarquelleClient::serviceType()
{
    return QStringLiteral("_tarquelle_streamdeck._tcp");
}

TarquelleClient::TarquelleClient(QObject* parent) : QObject(parent), socketTable_(&LoopbackPeerUser::socketTable) {}

TarquelleClient::~TarquelleClient()
{
    // The connection is destroyed after the members declared below it, so a signal raised during
    // its teardown must no longer reach this object.
    if (connection_) connection_->disconnect(this);
}

void TarquelleClient::startBrowsing()
{
    if (browser_) return;
    browser_ = std::make_unique<ServiceBrowser>(serviceType());
    // Connected before start() so that no early result is missed.
    connect(browser_.get(), &ServiceBrowser::serviceResolved, this, &TarquelleClient::resolved);
    connect(browser_.get(), &ServiceBrowser::serviceRemoved, this, &TarquelleClient::removed);
    browser_->start();
}

void TarquelleClient::connectToPort(quint16 port)
{
    cancelHeld();
    connectTo(port);
}

bool TarquelleClient::isConnected() const
{
    // A connection that is held but still being set up does not count.
    return connection_ && connection_->state() == NetworkConnection::State::ready;
}

void TarquelleClient::resolved(const ServiceEndpoint& endpoint)
{
    if (!isThisComputer(endpoint.address)) return;
    // Remembered so that removed() reacts to this instance only. If "A" and then "B" resolve here,
    // the later removal of "A" leaves the connection to "B" alone.
    serviceName_ = endpoint.name;
    connectToPort(endpoint.port);
}

void TarquelleClient::removed(const QString& name)
{
    if (name != serviceName_) return;
    port_ = 0;   // no retries against a port nobody announces any more
    cancelHeld();
}

void TarquelleClient::connectTo(quint16 port)
{
    if (connection_) return;
    port_ = port;
    connection_ = std::make_unique<NetworkConnection>(QHostAddress(QHostAddress::LocalHost), port,
                                                      applicationServiceParameters());
    // The handlers capture the raw pointer to compare it with the one held, so a report from a
    // replaced connection can be told apart.
    NetworkConnection* connection = connection_.get();
    log(QStringLiteral("New Vantle Connection ") + address(connection), SystemColor::green);
    connect(connection, &NetworkConnection::stateChanged, this,
            [this, connection](NetworkConnection::State state) { stateChanged(connection, state); });
    connect(connection, &NetworkConnection::errorOccurred, this, [this, connection](const QString& error) {
        if (connection == connection_.get()) log(QStringLiteral("Vantle connection failed -- ") + error, SystemColor::red);
    });
    connect(connection, &NetworkConnection::messageReceived, this, &TarquelleClient::received);
    connection->start();
}

void TarquelleClient::cancelHeld()
{
    if (!connection_) return;
    NetworkConnection* connection = connection_.get();
    // Must precede cancel(): a cancelled report arriving here would enter cancelHeld() again.
    // port_ is left as it is, which lets retryLater() use it afterwards.
    connection->disconnect(this);
    connection->cancel();
    log(QStringLiteral("Mac connection cancelled ") + address(connection), SystemColor::red);
    // Dropped once the connection's own notification (if we are inside one) has returned.
    connection_.release()->deleteLater();
}

void TarquelleClient::stateChanged(NetworkConnection* connection, NetworkConnection::State state)
{
    // Reports of a connection no longer held change nothing.
    if (connection != connection_.get()) return;
    switch (state) {
    case NetworkConnection::State::setup: log(QStringLiteral("Setup Vantle connection"), SystemColor::blue); break;
    case NetworkConnection::State::preparing:
        log(QStringLiteral("Preparing Vantle Connection ") + address(connection), SystemColor::blue);
        break;
    case NetworkConnection::State::ready:
        // Checked before anything is requested or connectionReady() is emitted. After a refusal
        // the same port is tried again, so the application is found if it takes the port over
        // later.
        if (!isOwnUsersListener(*connection)) {
            // Another user's program on the port: it would feed the keys its own states.
            log(QStringLiteral("Refusing the listener on port %1: it belongs to another user").arg(port_), SystemColor::red);
            cancelHeld();
            retryLater();
            break;
        }
        log(QStringLiteral("Vantle connection ready ") + address(connection), SystemColor::green);
        requestSourcesList();
        emit connectionReady();
        break;
    case NetworkConnection::State::failed:
        // Let go first, since the retry connects only when nothing is held.
        cancelHeld();
        retryLater();
        break;
    // A cancelled connection is not retried, unlike a failed one.
    case NetworkConnection::State::cancelled: cancelHeld(); break;
    }
}

// Looks the connection up from the listener's side, so the ports are swapped: if we connect from
// 50000 to 7000, the entry sought has local port 7000 and remote port 50000. When no owner is
// found the listener is refused.
bool TarquelleClient::isOwnUsersListener(const NetworkConnection& connection) const
{
    // The socket the listener accepted us on is bound to its port and connected to ours.
    const auto owner = LoopbackPeerUser::owner(socketTable_(), QHostAddress(QHostAddress::LocalHost), connection.peerPort(),
                                               connection.localPort());
    return owner && *owner == LoopbackPeerUser::ownUser();
}

void TarquelleClient::retryLater()
{
    // The port is captured now and compared when the timer fires. If 7000 fails and the service
    // resolves at 7001 within the second, or is removed and port_ becomes 0, the retry does
    // nothing.
    const quint16 port = port_;
    QTimer::singleShot(retryMilliseconds, this, [this, port] {
        if (!connection_ && port_ == port) connectTo(port);
    });
}

void TarquelleClient::received(const FramedMessage& message)
{
    const VideoMessageType kind = VideoProtocol::kind(message);
    switch (kind) {
    case VideoMessageType::handshake:
        log(QStringLiteral("Handshake from Vantle"), SystemColor::green);
        requestSourcesList();
        break;
    case VideoMessageType::control: handleControl(message.body); break;
    default: log(QStringLiteral("Ignored message type from Vantle: ") + messageKindName(kind), SystemColor::orange); break;
    }
}

void TarquelleClient::requestSourcesList()
{
    if (!isConnected()) return;
    const BasicControlMessage request(CrossDeviceCommandType::requestSourcesList);
    // The completion may run after this client is gone, so it holds a guarded pointer and not
    // this.
    connection_->send(rawValue(VideoMessageType::control), request.encode(),
                      [guard = QPointer<TarquelleClient>(this)](const std::optional<QString>& error) {
                          if (error && guard)
                              guard->log(QStringLiteral("Error sending control message to Vantle ") + *error, SystemColor::red);
                      });
}

// Each value is stored before its signal goes out, so a slot that reads the accessor sees the new
// one. A body that does not decode, or an unknown command, changes nothing.
void TarquelleClient::handleControl(const QByteArray& body)
{
    const auto message = BasicControlMessage::decode<CrossDeviceCommandType>(body);
    if (!message) return;
    const auto command = message->commandAs<CrossDeviceCommandType>();
    if (!command) return;
    switch (*command) {
    case CrossDeviceCommandType::sourcesList:
        videoSources_ = message->stringArguments();
        emit videoSourcesChanged(videoSources_);
        break;
    case CrossDeviceCommandType::liveTitlesLanguagesList:
        draftoraLanguages_ = message->stringArguments();
        emit draftoraLanguagesChanged(draftoraLanguages_);
        break;
    case CrossDeviceCommandType::draftoraToolImagesList:
        draftoraToolBase64Images_ = message->stringArguments();
        emit draftoraToolBase64ImagesChanged(draftoraToolBase64Images_);
        break;
    case CrossDeviceCommandType::runningApplicationsList: {
        // Stays absent when the message has no text list, which differs from an empty list. Texts
        // that do not decode are skipped: three texts with one bad give two applications.
        std::optional<Applications> applications;
        if (const auto& texts = message->stringArguments()) {
            applications.emplace();
            for (const QString& text : *texts)
                if (auto application = RunningApplication::decode(text.toUtf8())) applications->push_back(*application);
        }
        runningApplications_ = std::move(applications);
        emit runningApplicationsChanged(runningApplications_);
        break;
    }
    case CrossDeviceCommandType::aside: {
        const auto& floats = message->floatArguments();
        // Only the first number counts, and a message without numbers resets the state to 0.
        asideState_ = floats && !floats->isEmpty() ? floats->first() : 0.0f;
        emit asideStateChanged(asideState_);
        break;
    }
    case CrossDeviceCommandType::nextAction: {
        const auto& ints = message->intArguments();
        // The range is checked before the cast to the enumeration. A 4 or a missing number keeps
        // the previous state and emits nothing, whereas the aside case falls back to a default.
        if (!ints || ints->isEmpty() || ints->first() < 0 || ints->first() > 3) break;
        nextAction_ = NextActionButtonState(ints->first());
        emit nextActionChanged(nextAction_);
        break;
    }
    default: break;
    }
}

} // namespace vantle
