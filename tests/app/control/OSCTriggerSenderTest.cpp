// The card triggers' OSC step: where a trigger's message goes, how its values go on the
// wire, and what liblo's oscdump receives when it is sent over loopback.
#include "app/control/OSCTriggerSender.h"

#include "app/model/OSCTrigger.h"
#include "tests/app/control/OscTools.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST(OSCTriggerSenderErrorTest, AFailedSendPrintsOneLineAndSendsNothingElse)
{
    OSCTriggerSender sender([] { return QStringList(); });
    LogCapture log;
    sender.send(*trigger(std::nullopt, QStringLiteral("127.0.0.1"), 0, {MixedType::fromInt(1)}));
    const QStringList errors = log.lines().filter(QStringLiteral("ERROR SENDING OSC "));
    ASSERT_EQ(errors.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_GT(errors[0].size(), QStringLiteral("ERROR SENDING OSC ").size());   // with the reason
}

} // namespace
} // namespace vantle::test
