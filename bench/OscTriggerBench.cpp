// From a card going live to its OSC trigger's datagram arriving over loopback: the
// card-live routine runs with the program's OSC trigger sender installed, and a UDP socket
// of the bench's own receives each message. Reported per card change:
// - latency_*_ms: from the call of the card-live routine to the datagram's arrival;
//   target: a 99th percentile under 2 ms;
// - datagrams_lost: changes whose datagram never arrived.
#include "app/control/OSCTriggerSender.h"
#include "app/model/Card.h"
#include "app/model/OSCTrigger.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "platform/core/Log.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace vantle;

namespace {

constexpr int kChanges = 2000;

// A UDP socket on 127.0.0.1 and a free port, waiting at most one second per datagram.
class Receiver {
public:
    Receiver() : fd_(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        timeval wait{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~Receiver() { close(fd_); }
    std::uint16_t port() const { return port_; }
    bool receive()
    {
        char buffer[512];
        return recv(fd_, buffer, sizeof buffer, 0) > 0;
    }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

void BM_CardChangeToOscDatagram(benchmark::State& state)
{
    Receiver receiver;
    OSCTriggerSender sender([] { return QStringList(); });
    TriggerFiring::install(&sender);
    setLogSink([](const QString&) {});

    Script::CardList cards;
    for (int i = 0; i < 2; ++i) {
        auto trigger = std::make_shared<OSCTrigger>(QStringLiteral("127.0.0.1"), receiver.port(), std::nullopt,
                                                    QStringLiteral("/cue/go"),
                                                    QList<MixedType>{MixedType::fromInt(i), MixedType::fromString("next")});
        cards.push_back(std::make_shared<Card>(QStringLiteral("Card %1").arg(i), nullptr, Card::TriggerList{Trigger(trigger)}));
    }
    auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());

    std::vector<double> latencies;
    int lost = 0;
    for (auto _ : state) {
        latencies.clear();
        lost = 0;
        for (int change = 0; change < kChanges; ++change) {
            const auto start = std::chrono::steady_clock::now();
            Presentation::shared().cardChanged(cards[size_t(change % 2)], document);
            if (!receiver.receive()) {
                ++lost;
                continue;
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // What the routine queued for later turns runs outside the measured span.
            QCoreApplication::processEvents();
        }
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, std::size_t(p * double(latencies.size())))];
    };
    state.counters["latency_p50_ms"] = percentile(0.5);
    state.counters["latency_p99_ms"] = percentile(0.99);
    state.counters["latency_max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["target_p99_ms"] = 2.0;
    state.counters["datagrams_lost"] = lost;

    setLogSink(nullptr);
    TriggerFiring::install(nullptr);
    Presentation::shared().latestDoc = nullptr;
}
BENCHMARK(BM_CardChangeToOscDatagram)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
