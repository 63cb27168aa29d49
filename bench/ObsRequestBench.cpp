// From a card going live to OBS's scene change on the wire: the card-live routine runs
// with the program's OBS client installed, connected and identified over loopback to a
// local obs-websocket server, and the time is taken until that server has read the
// SetCurrentProgramScene request. Both ends share this thread's event loop, as the client
// and its socket do in the program. Reported: latency_p50_ms, latency_p99_ms (target: under
// 2 ms) and latency_max_ms over the card changes.
#include "app/control/OBSWebSocketClient.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "platform/core/Log.h"
#include "tests/app/control/ObsWebSocketPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "bench/support/SpinUntil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace vantle;

namespace {

void BM_CardChangeToObsRequest(benchmark::State& state)
{
    setLogSink([](const QString&) {});   // the stand-ins' lines would only slow the loop
    test::ObsWebSocketPeer peer(QStringLiteral("bench-password"));
    peer.scenes = {{QStringLiteral("Wide")}, {QStringLiteral("Close")}};
    OBSWebSocketClient::Settings settings;
    const int port = peer.port();
    settings.port = [port] { return port; };
    settings.password = [](std::function<void(QString)> done) { done(QStringLiteral("bench-password")); };
    OBSWebSocketClient client(settings, nullptr);
    OBSClient::install(&client);
    if (!bench::spinUntil([&] { return peer.identifiedClients() == 1 && client.scenes->size() == 2; }, 10000)) {
        state.SkipWithError("the OBS client did not connect");
        OBSClient::install(nullptr);
        setLogSink(nullptr);
        return;
    }

    auto wide = std::make_shared<Card>(QStringLiteral("Wide shot"));
    wide->obsSceneName = QStringLiteral("Wide");
    auto close = std::make_shared<Card>(QStringLiteral("Close-up"));
    close->obsSceneName = QStringLiteral("Close");
    auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{wide, close}),
                                                   TarquelleDoc::defaultConfiguration());

    std::vector<double> latencies;
    qint64 arrivedNs = -1;
    QElapsedTimer clock;
    clock.start();
    peer.onMessage = [&](const test::ObsWebSocketPeer::Received& message) {
        if (message.op == 6) arrivedNs = clock.nsecsElapsed();
    };
    bool toClose = true;
    for (auto _ : state) {
        arrivedNs = -1;
        const qint64 startNs = clock.nsecsElapsed();
        Presentation::shared().cardChanged(toClose ? close : wide, document);
        if (!bench::spinUntil([&] { return arrivedNs >= 0; }, 5000)) {
            state.SkipWithError("a scene change did not arrive");
            break;
        }
        latencies.push_back(double(arrivedNs - startNs) / 1e6);
        toClose = !toClose;
        // Let OBS's answer and its event reach the client before the next card.
        bench::spinUntil([] { return false; }, 0);
    }
    peer.onMessage = nullptr;
    OBSClient::install(nullptr);
    setLogSink(nullptr);
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) { return latencies[std::min(latencies.size() - 1, std::size_t(p * double(latencies.size())))]; };
    state.counters["latency_p50_ms"] = percentile(0.5);
    state.counters["latency_p99_ms"] = percentile(0.99);
    state.counters["latency_max_ms"] = latencies.back();
    state.counters["target_p99_ms"] = 2.0;
}

} // namespace

BENCHMARK(BM_CardChangeToObsRequest)->Iterations(2000)->Unit(benchmark::kMicrosecond);
