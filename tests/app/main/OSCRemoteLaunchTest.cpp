// The OSC road through the real executable: oscsend drives the running program's OSC
// server on the configured port, and the cards it makes live send their OSC triggers to
// liblo's oscdump and press their keystrokes in an X window of the test's own.
#include "app/model/Card.h"
#include "app/model/KeystrokeTrigger.h"
#include "app/model/OSCTrigger.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "tests/app/control/KeyRecorder.h"
#include "tests/app/control/OscTools.h"
#include "tests/app/main/LaunchFixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace vantle::test {
namespace {

class OSCRemoteLaunchTest : public LaunchFixture {
protected:
    void SetUp() override
    {
        LaunchFixture::SetUp();
        VANTLE_SKIP_IF_MISSING(missingOscTools());
        dump = std::make_unique<OscDump>();
        ASSERT_TRUE(dump->waitUntilListening()) << "oscdump did not come up on port " << dump->port();
    }

    // Three cards; the second and third send an OSC message each when they go live.
    QString writeDocument(Card::TriggerList firstCardTriggers = {})
    {
        auto trigger = [this](const char* address, qint64 value) {
            return Card::TriggerList{Trigger(std::make_shared<OSCTrigger>(
                QStringLiteral("127.0.0.1"), dump->port(), std::nullopt, QString::fromLatin1(address),
                QList<MixedType>{MixedType::fromInt(value)}))};
        };
        Script::CardList cards{std::make_shared<Card>(QStringLiteral("Welcome"), nullptr, firstCardTriggers),
                               std::make_shared<Card>(QStringLiteral("Lights up"), nullptr, trigger("/cue/two", 2)),
                               std::make_shared<Card>(QStringLiteral("Thank you"), nullptr,
                                                      trigger("/cue/three", 5'000'000'000))};
        TarquelleDoc document(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        const QString path = QDir(home.path()).filePath(QStringLiteral("Show.vantle"));
        document.write(path);
        return path;
    }

    void configurePort(std::uint16_t port)
    {
        QFile defaults(QDir(home.path()).filePath(QStringLiteral("defaults.json")));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(QStringLiteral("{\"osc-server-port\": %1}").arg(port).toUtf8());
    }

    std::unique_ptr<OscDump> dump;
};

TEST_F(OSCRemoteLaunchTest, OscsendMovesThePresentationAndEachLiveCardSendsItsTrigger)
{
    const std::uint16_t port = freeUdpPort();
    configurePort(port);
    const QString document = writeDocument();
    Instance program(environment, {document}, {}, /*services=*/true);
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Opened document ") + document)) << program.output.toStdString();
    ASSERT_TRUE(program.waitUntilReady()) << program.output.toStdString();
    {
        QUdpSocket probe;   // the program holds the port on every interface
        EXPECT_FALSE(probe.bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress));
    }

    // Nothing is live: "/next" starts on the first card, which has no trigger.
    ASSERT_TRUE(oscSend(port, QStringLiteral("/next"), {QStringLiteral("f"), QStringLiteral("1.0")}));
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("card changed to card"))) << program.output.toStdString();

    // A played note shows its card: note 3 first, then note 2.
    ASSERT_TRUE(oscSend(port, QStringLiteral("/Velocity1"), {QStringLiteral("i"), QStringLiteral("100")}));
    ASSERT_TRUE(oscSend(port, QStringLiteral("/Note1"), {QStringLiteral("i"), QStringLiteral("3")}));
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Show card #3 Thank you"))) << program.output.toStdString();
    EXPECT_EQ(dump->waitFor(1), QStringList{QStringLiteral("/cue/three h 5000000000")});
    ASSERT_TRUE(oscSend(port, QStringLiteral("/Note1"), {QStringLiteral("i"), QStringLiteral("2")}));
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Show card #2 Lights up"))) << program.output.toStdString();
    EXPECT_EQ(dump->waitFor(2), (QStringList{QStringLiteral("/cue/three h 5000000000"), QStringLiteral("/cue/two i 2")}));
    EXPECT_EQ(program.process.state(), QProcess::Running);
}

QString linkTarget(const QString& path)
{
    char target[512];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QString::fromLocal8Bit(target, length) : QString();
}

// Whatever the program starts (its helpers, a browser, a thumbnailer) inherits no
// descriptor of its own: one that did, a socket above all, would outlive the program and
// keep its port from the next start.
TEST_F(OSCRemoteLaunchTest, EveryDescriptorOfTheRunningProgramClosesOnExec)
{
    const std::uint16_t port = freeUdpPort();
    configurePort(port);
    const QString document = writeDocument();
    // What the test runner left open here is not the program's to close.
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (const int fd = name.toInt(); fd > 2) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    Instance program(environment, {document}, {}, /*services=*/true);
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Opened document ") + document)) << program.output.toStdString();
    ASSERT_TRUE(program.waitUntilReady()) << program.output.toStdString();
    ASSERT_TRUE(oscSend(port, QStringLiteral("/next"), {QStringLiteral("f"), QStringLiteral("1.0")}));
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("card changed to card"))) << program.output.toStdString();

    const QString fds = QStringLiteral("/proc/%1/fd").arg(program.process.processId());
    QStringList inherited;
    int looked = 0;
    for (const QString& name : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.toInt() <= 2) continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(program.process.processId()).arg(name));
        if (!info.open(QIODevice::ReadOnly)) continue;   // closed since it was listed
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (!line.startsWith("flags:")) continue;
            ++looked;
            const qulonglong flags = line.mid(6).trimmed().toULongLong(nullptr, 8);
            if (!(flags & O_CLOEXEC)) inherited << name + QStringLiteral(" -> ") + linkTarget(fds + u'/' + name);
        }
    }
    EXPECT_GT(looked, 0);
    EXPECT_TRUE(inherited.isEmpty()) << inherited.join(QStringLiteral(", ")).toStdString();
}

TEST_F(OSCRemoteLaunchTest, TheCardAnOSCCommandMakesLivePressesItsKeystrokeInTheTargetsWindow)
{
    VANTLE_SKIP_IF_MISSING(missingDisplay());
    KeyRecorder target("Show control", std::string("show-control\0ShowControl\0", 26));
    ASSERT_TRUE(target.ok()) << "the X server on DISPLAY does not answer";
    const std::uint16_t port = freeUdpPort();
    configurePort(port);
    const QString document = writeDocument({Trigger(std::make_shared<KeystrokeTrigger>(
        QUuid::createUuid(), QStringLiteral("⌘⇧K"), QStringLiteral("ShowControl")))});
    Instance program(environment, {document}, {}, /*services=*/true);
    ASSERT_TRUE(program.waitUntilReady()) << program.output.toStdString();

    ASSERT_TRUE(oscSend(port, QStringLiteral("/next"), {QStringLiteral("f"), QStringLiteral("1.0")}));
    const std::uint16_t held = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    EXPECT_EQ(target.events(2), (std::vector<KeyEvent>{{true, 'k', held, true}, {false, 'k', held, true}}))
        << program.output.toStdString();
}

TEST_F(OSCRemoteLaunchTest, ARunWithoutServicesListensOnNothing)
{
    const std::uint16_t port = freeUdpPort();
    configurePort(port);
    Instance program(environment, {writeDocument()});
    ASSERT_TRUE(program.waitUntilReady()) << program.output.toStdString();
    // The configured port is still free.
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress)) << probe.errorString().toStdString();
}

} // namespace
} // namespace vantle::test
