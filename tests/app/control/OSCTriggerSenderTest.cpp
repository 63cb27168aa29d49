// The card triggers' OSC step: where a trigger's message goes, how its values go on the
// wire, and what liblo's oscdump receives when it is sent over loopback, also to a host
// given by name, whose lookup never holds up the main thread.
#include "app/control/OSCTriggerSender.h"

#include "app/model/OSCTrigger.h"
#include "tests/app/control/OscTools.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <limits>
#include <mutex>
#include <netdb.h>

namespace vantle::test {
namespace {

// Lookups of "localhost" in this test program, which the test can hold: while held, one
// made off the main thread waits until let go, and one made on the main thread is only
// counted, so that a sender looking names up there fails the test instead of hanging it.
// "localhost" always gives the IPv4 loopback address, where the tests' peers listen.
struct HeldLookups {
    std::mutex mutex;
    std::condition_variable letGo;
    bool held = false;
    int waiting = 0;
    int onMainThread = 0;

    static HeldLookups& shared()
    {
        static HeldLookups lookups;
        return lookups;
    }
    void hold(bool on)
    {
        {
            std::lock_guard lock(mutex);
            held = on;
        }
        letGo.notify_all();
    }
    int now(const int& count)
    {
        std::lock_guard lock(mutex);
        return count;
    }
};

} // namespace
} // namespace vantle::test

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** found)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>(
        ::dlsym(RTLD_NEXT, "getaddrinfo"));
    const bool local = node && std::strcmp(node, "localhost") == 0;
    if (local) {
        auto& lookups = vantle::test::HeldLookups::shared();
        std::unique_lock lock(lookups.mutex);
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            ++lookups.onMainThread;
        } else {
            ++lookups.waiting;
            lookups.letGo.wait(lock, [&] { return !lookups.held; });
            --lookups.waiting;
        }
    }
    return real(local ? "127.0.0.1" : node, service, hints, found);
}

namespace vantle::test {
namespace {

using Destination = OSCTriggerSender::Destination;

std::shared_ptr<OSCTrigger> trigger(std::optional<QString> appName, std::optional<QString> host = std::nullopt,
                                    std::optional<qint64> port = std::nullopt, QList<MixedType> values = {})
{
    return std::make_shared<OSCTrigger>(std::move(host), port, std::move(appName), QStringLiteral("/cue/go"),
                                        std::move(values));
}

struct DestinationCase {
    const char* name;
    std::optional<QString> appName;
    QStringList applications;
    std::optional<QString> host;
    std::optional<qint64> port;
    std::optional<Destination> expected;
};

TEST(OSCTriggerSenderTest, ChoosesTheFirstApplicationEntryThatBeginsWithTheNameElseTheTriggersOwnAddress)
{
    const QStringList mixers{QStringLiteral("Mixer:10.0.0.5:53000"), QStringLiteral("Mix:10.0.0.6:9000")};
    const std::optional<QString> own = QStringLiteral("127.0.0.1");
    const DestinationCase cases[] = {
        {"prefix picks the first match", QStringLiteral("Mix"), mixers, own, 7000, Destination{"10.0.0.5", 53000}},
        {"empty name picks the first entry", QString(), mixers, std::nullopt, std::nullopt, Destination{"10.0.0.5", 53000}},
        {"no match falls back", QStringLiteral("Lights"), mixers, own, 7000, Destination{"127.0.0.1", 7000}},
        {"no name uses its own", std::nullopt, mixers, own, 7000, Destination{"127.0.0.1", 7000}},
        {"two parts: nothing, no fallback", QStringLiteral("Mixer"), {QStringLiteral("Mixer:10.0.0.5")}, own, 7000,
         std::nullopt},
        {"port out of range: nothing, no fallback", QStringLiteral("Mixer"), {QStringLiteral("Mixer:10.0.0.5:70000")},
         own, 7000, std::nullopt},
        {"port not a number", QStringLiteral("Mixer"), {QStringLiteral("Mixer:10.0.0.5:9x")}, own, 7000, std::nullopt},
        {"port with spaces", QStringLiteral("Mixer"), {QStringLiteral("Mixer:10.0.0.5: 9000")}, own, 7000, std::nullopt},
        {"port with a sign", QStringLiteral("Mixer"), {QStringLiteral("Mixer:10.0.0.5:+9000")}, own, 7000,
         Destination{"10.0.0.5", 9000}},
        {"IPv6 literal splits into too many parts", QStringLiteral("Mixer"), {QStringLiteral("Mixer:::1:9000")}, own,
         7000, std::nullopt},
        {"no host", std::nullopt, {}, std::nullopt, 7000, std::nullopt},
        {"no port", std::nullopt, {}, own, std::nullopt, std::nullopt},
        {"own port beyond 16 bits", std::nullopt, {}, own, 65536, std::nullopt},
        {"own port negative", std::nullopt, {}, own, -1, std::nullopt},
        {"own port 65535", std::nullopt, {}, own, 65535, Destination{"127.0.0.1", 65535}},
    };
    for (const DestinationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OSCTriggerSender::destination(*trigger(c.appName, c.host, c.port), c.applications), c.expected);
    }
}

TEST(OSCTriggerSenderTest, IntegersTakeTheNarrowestOSCTypeThatHoldsThemAndTextsAreStrings)
{
    const qint64 big = 5'000'000'000;
    const auto message = OSCTriggerSender::message(*trigger(
        std::nullopt, std::nullopt, std::nullopt,
        {MixedType::fromInt(1), MixedType::fromString(QStringLiteral("a")), MixedType::fromInt(big),
         MixedType::fromInt(std::numeric_limits<std::int32_t>::min()),
         MixedType::fromInt(qint64(std::numeric_limits<std::int32_t>::max()) + 1)}));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->address, "/cue/go");
    EXPECT_EQ(message->typeTags(), "ishih");
    EXPECT_EQ(std::get<std::int64_t>(message->arguments[2]), big);
    EXPECT_EQ(std::get<std::int32_t>(message->arguments[3]), std::numeric_limits<std::int32_t>::min());

    // A NUL cannot travel inside an OSC string: such a trigger sends nothing.
    EXPECT_FALSE(OSCTriggerSender::message(*trigger(std::nullopt, std::nullopt, std::nullopt,
                                                    {MixedType::fromString(QStringLiteral("a") + QChar(0))})));
}

class OSCTriggerSenderPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(missingOscTools());
        dump = std::make_unique<OscDump>();
        ASSERT_TRUE(dump->waitUntilListening()) << "oscdump did not come up on port " << dump->port();
    }
    std::unique_ptr<OscDump> dump;
};

TEST_F(OSCTriggerSenderPeerTest, OscdumpReceivesEachTriggersMessageWithItsValuesInOrder)
{
    QStringList applications{QStringLiteral("Lights:127.0.0.1:%1").arg(dump->port())};
    OSCTriggerSender sender([&] { return applications; });
    LogCapture log;

    sender.send(*trigger(std::nullopt, QStringLiteral("127.0.0.1"), dump->port(),
                         {MixedType::fromInt(1), MixedType::fromString(QStringLiteral("a b")),
                          MixedType::fromInt(-5'000'000'000)}));
    // Through the settings' entry; the trigger's own port is a dead end.
    sender.send(*trigger(QStringLiteral("Li"), QStringLiteral("127.0.0.1"), 9, {MixedType::fromInt(-7)}));
    // The settings are read at each send.
    applications = {QStringLiteral("Lights:127.0.0.1")};
    sender.send(*trigger(QStringLiteral("Lights"), QStringLiteral("127.0.0.1"), dump->port(), {}));
    sender.send(*trigger(std::nullopt, QStringLiteral("127.0.0.1"), dump->port(), {}));

    const QStringList received = dump->waitFor(3);
    EXPECT_EQ(received, (QStringList{QStringLiteral("/cue/go ish 1 \"a b\" -5000000000"), QStringLiteral("/cue/go i -7"),
                                     QStringLiteral("/cue/go")}));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("ERROR SENDING OSC")).isEmpty()) << log.lines().join(u'\n').toStdString();
}

// The send returns while the name's lookup is still held; once it is let go the messages
// arrive, in the order they were sent.
TEST_F(OSCTriggerSenderPeerTest, ATriggerToANamedHostArrivesWithoutTheSendWaitingForItsLookup)
{
    OSCTriggerSender sender([] { return QStringList(); });
    LogCapture log;
    HeldLookups& lookups = HeldLookups::shared();
    lookups.hold(true);
    const std::unique_ptr<HeldLookups, void (*)(HeldLookups*)> letGo(&lookups, [](HeldLookups* held) { held->hold(false); });
    for (int value = 1; value <= 3; ++value)
        sender.send(*trigger(std::nullopt, QStringLiteral("localhost"), dump->port(), {MixedType::fromInt(value)}));
    ASSERT_TRUE(spinUntil([&] { return lookups.now(lookups.waiting) == 1; })) << "the lookup was never made off the main thread";
    EXPECT_EQ(lookups.now(lookups.onMainThread), 0);
    EXPECT_TRUE(dump->received().isEmpty());

    lookups.hold(false);
    EXPECT_EQ(dump->waitFor(3),
              (QStringList{QStringLiteral("/cue/go i 1"), QStringLiteral("/cue/go i 2"), QStringLiteral("/cue/go i 3")}));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("ERROR SENDING OSC")).isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST(OSCTriggerSenderErrorTest, AFailedSendPrintsOneLineAndSendsNothingElse)
{
    OSCTriggerSender sender([] { return QStringList(); });
    LogCapture log;
    sender.send(*trigger(std::nullopt, QStringLiteral("127.0.0.1"), 0, {MixedType::fromInt(1)}));
    auto errors = [&] { return log.lines().filter(QStringLiteral("ERROR SENDING OSC ")); };
    ASSERT_TRUE(spinUntil([&] { return !errors().isEmpty(); })) << log.lines().join(u'\n').toStdString();
    // Anything else it printed would have come with the first.
    spinEvents();
    ASSERT_EQ(errors().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_GT(errors()[0].size(), QStringLiteral("ERROR SENDING OSC ").size());   // with the reason
}

} // namespace
} // namespace vantle::test
