// From a Stream Deck key press to its command carried out in the program: a host of the
// bench's own sends the key's keyDown to the real plug-in code over a loopback WebSocket,
// the plug-in hands the key's "vantle://aside" URL to the program through the desktop's
// Open call on the session bus (a connection of its own), and the program's parts and
// application object carry it out; the time is taken until the presentation's layout has
// changed. The key then learns the new state over the Stream Deck link. Everything shares
// this thread's event loop, as each side's sockets do in its own process; the session bus
// daemon is the one process between them. Needs a session bus (dbus-run-session).
// Reported over the presses:
// - latency_*_ms: key press to the layout changed; target: a 99th percentile under 10 ms
//   (a key press feels immediate well below a video frame's time at 60 Hz, ~17 ms);
// - key_state_p50_ms: key press to the plug-in's link holding the new state;
// - presses_lost: presses whose command never arrived within a second.
#include "app/control/StreamDeckLinkListener.h"
#include "app/main/ProgramParts.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/AppDelegate.h"
#include "app/shell/views/TarquelleApp.h"
#include "platform/core/Log.h"
#include "streamdeck-plugin/CommandURLOpener.h"
#include "streamdeck-plugin/Plugin.h"
#include "streamdeck-plugin/StreamDeckConnection.h"
#include "streamdeck-plugin/TarquelleClient.h"

#include "bench/support/SpinUntil.h"

#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace vantle;

namespace {

constexpr int kPresses = 500;

// The Stream Deck software's side, as far as a key press needs it.
class Host {
public:
    Host() : server_(QStringLiteral("bench host"), QWebSocketServer::NonSecureMode)
    {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QWebSocketServer::newConnection,
                         [this] { socket_.reset(server_.nextPendingConnection()); });
    }
    quint16 port() const { return server_.serverPort(); }
    bool connected() const { return socket_ != nullptr; }
    void pressKey(const QString& action)
    {
        const QJsonObject message{{QStringLiteral("event"), QStringLiteral("keyDown")},
                                  {QStringLiteral("action"), action},
                                  {QStringLiteral("context"), QStringLiteral("K1")},
                                  {QStringLiteral("device"), QStringLiteral("D1")},
                                  {QStringLiteral("payload"), QJsonObject{{QStringLiteral("settings"), QJsonObject()}}}};
        socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

private:
    QWebSocketServer server_;
    std::unique_ptr<QWebSocket> socket_;
};

void BM_KeyPressToCommandCarriedOut(benchmark::State& state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    setLogSink([](const QString&) {});
    auto parts = std::make_unique<ProgramParts>();
    auto app = std::make_unique<TarquelleApp>();
    const QString name = QStringLiteral("oskavel.VantleKestrune.Bench%1").arg(QCoreApplication::applicationPid());
    if (!app->appDelegate().publishOnSessionBus(QDBusConnection::sessionBus(), name)) {
        state.SkipWithError("the program could not take its bus name");
        return;
    }

    TarquelleClient link;
    link.connectToPort(dynamic_cast<StreamDeckLinkListener&>(StreamDeckListener::shared()).port());
    QDBusConnection pluginBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("plugin"));
    const CommandURLOpener opener(pluginBus, name);
    Host host;
    Plugin plugin(link, [&opener](const QString& url) { opener.open(url); },
                  [](const QString&) -> std::optional<QImage> { return std::nullopt; });
    StreamDeckConnection connection(host.port(), QStringLiteral("U"), QStringLiteral("registerPlugin"),
                                    QStringLiteral("{}"), plugin);
    plugin.setConnectionManager(&connection);
    connection.open();
    if (!bench::spinUntil([&] { return host.connected() && link.videoSources().has_value(); }, 10000)) {
        state.SkipWithError("the plug-in did not reach the host and the program");
        return;
    }

    const auto aside = [] { return Presentation::shared().changeTriggeringLayout.get() == SceneLayout::aside3D; };
    std::vector<double> latencies;
    std::vector<double> keyStates;
    int lost = 0;
    for (auto _ : state) {
        latencies.clear();
        keyStates.clear();
        lost = 0;
        for (int press = 0; press < kPresses; ++press) {
            const bool wanted = !aside();
            const auto start = std::chrono::steady_clock::now();
            host.pressKey(QStringLiteral("oskavel.vantle.streamdeck.aside"));
            if (!bench::spinUntil([&] { return aside() == wanted; }, 1000)) {
                ++lost;
                continue;
            }
            const auto carried = std::chrono::steady_clock::now();
            latencies.push_back(std::chrono::duration<double, std::milli>(carried - start).count());
            if (bench::spinUntil([&] { return (link.asideState() == 1.0f) == wanted; }, 1000))
                keyStates.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    const auto percentile = [](std::vector<double> values, double p) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
    };
    state.counters["latency_p50_ms"] = percentile(latencies, 0.5);
    state.counters["latency_p99_ms"] = percentile(latencies, 0.99);
    state.counters["latency_max_ms"] = percentile(latencies, 1.0);
    state.counters["target_p99_ms"] = 10.0;
    state.counters["key_state_p50_ms"] = percentile(keyStates, 0.5);
    state.counters["presses_lost"] = lost;

    QDBusConnection::sessionBus().unregisterService(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("plugin"));
    app.reset();
    parts.reset();
    setLogSink(nullptr);
}
BENCHMARK(BM_KeyPressToCommandCarriedOut)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
