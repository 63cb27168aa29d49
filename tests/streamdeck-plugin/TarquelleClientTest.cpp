// The plug-in's end of the Stream Deck link against the program's real end over loopback.
#include "streamdeck-plugin/TarquelleClient.h"

#include "app/control/LoopbackPeerUser.h"
#include "app/control/StreamDeckLinkListener.h"
#include "tests/support/FixedStreamDeckState.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class QuietAdvertiser final : public ServiceAdvertiser {
public:
    bool advertise(const QString&, quint16) override { return true; }
    void stop() override {}
    QString name() const override { return {}; }
};

const RunningApplication editor{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), true, false};

class TarquelleClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.aside = true;
        state.next = NextActionButtonState::nextBullet;
        state.sources = {QStringLiteral("Desk Cam")};
        state.languages = QStringList{QStringLiteral("English")};
        state.applications = StreamDeckProgramState::Applications{editor};
        listener = std::make_unique<StreamDeckLinkListener>(state, std::make_unique<QuietAdvertiser>());
        ASSERT_TRUE(listener->start());
    }
    void feed(CrossDeviceCommandType command, std::optional<QStringList> strings = std::nullopt,
              std::optional<QList<float>> floats = std::nullopt, std::optional<QList<qint64>> ints = std::nullopt)
    {
        client.handleControl(BasicControlMessage(command, std::move(strings), std::move(floats), std::move(ints)).encode());
    }

    FixedStreamDeckState state;
    std::unique_ptr<StreamDeckLinkListener> listener;
    TarquelleClient client;
};

TEST_F(TarquelleClientTest, AConnectionAsksForTheListsTwiceAndPublishesWhatComesBack)
{
    QSignalSpy sources(&client, &TarquelleClient::videoSourcesChanged);
    client.connectToPort(listener->port());
    ASSERT_TRUE(spinUntil([&] { return sources.size() >= 2; }));
    spinEvents();
    EXPECT_EQ(state.listRequests, 2);   // on ready and after the handshake
    EXPECT_EQ(sources.size(), 2);       // the same list is announced each time it comes
    EXPECT_EQ(client.videoSources(), state.sources);
    EXPECT_EQ(client.draftoraLanguages(), state.languages);
    EXPECT_EQ(client.draftoraToolBase64Images(), std::nullopt);   // the program does not know them
    EXPECT_EQ(client.runningApplications(), state.applications);
    EXPECT_EQ(client.asideState(), 1.0f);
    EXPECT_EQ(client.nextAction(), NextActionButtonState::nextBullet);

    // When the program goes, the keys keep the last values.
    listener.reset();
    ASSERT_TRUE(spinUntil([&] { return !client.isConnected(); }));
    EXPECT_EQ(client.videoSources(), state.sources);
}

// The socket table with every socket given to `uid`, as when another user's program
// listens on the port.
QByteArray ownedBy(const QByteArray& table, uint uid)
{
    QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8) continue;
        fields[7] = QByteArray::number(uid);
        lines[i] = fields.join(' ');
    }
    return lines.join('\n');
}

// Any user of the computer can listen on a loopback port: the plug-in talks only to a
// listener of its own user, and sends another one nothing, not even a request.
TEST_F(TarquelleClientTest, AListenerOfAnotherUserIsRefusedBeforeAnythingIsSent)
{
    const struct {
        const char* what;
        std::function<QByteArray()> table;
    } cases[] = {
        {"another user's", [] { return ownedBy(LoopbackPeerUser::socketTable(), LoopbackPeerUser::ownUser() + 1); }},
        {"an unlisted", [] { return QByteArray("  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TarquelleClient refusing;
        refusing.setSocketTable(c.table);
        LogCapture log;
        refusing.connectToPort(listener->port());
        ASSERT_TRUE(spinUntil([&] { return log.contains(QStringLiteral("it belongs to another user")); }));
        spinEvents();
        EXPECT_FALSE(refusing.isConnected());
        EXPECT_EQ(state.listRequests, 0);
        EXPECT_EQ(refusing.videoSources(), std::nullopt);
    }
    // The same listener, read as the user's own, is taken.
    client.setSocketTable([] { return ownedBy(LoopbackPeerUser::socketTable(), LoopbackPeerUser::ownUser()); });
    client.connectToPort(listener->port());
    ASSERT_TRUE(spinUntil([&] { return client.isConnected() && client.videoSources().has_value(); }));
}

TEST_F(TarquelleClientTest, ControlMessagesChangeOnlyWhatTheyCarry)
{
    feed(CrossDeviceCommandType::aside, std::nullopt, QList<float>{1.0f});
    feed(CrossDeviceCommandType::aside);   // no floats: off
    EXPECT_EQ(client.asideState(), 0.0f);
    feed(CrossDeviceCommandType::aside, std::nullopt, QList<float>{});
    EXPECT_EQ(client.asideState(), 0.0f);

    feed(CrossDeviceCommandType::nextAction, std::nullopt, std::nullopt, QList<qint64>{3});
    for (const auto& ints : {std::optional<QList<qint64>>{{4}}, std::optional<QList<qint64>>{{-1}},
                             std::optional<QList<qint64>>{QList<qint64>{}}, std::optional<QList<qint64>>{}})
        feed(CrossDeviceCommandType::nextAction, std::nullopt, std::nullopt, ints);
    EXPECT_EQ(client.nextAction(), NextActionButtonState::finish);

    feed(CrossDeviceCommandType::runningApplicationsList,
         QStringList{QString::fromUtf8(editor.encode()), QStringLiteral(R"({"name":"NoId","sharingAudio":true,"sharingWindow":true})"),
                     QString::fromUtf8(RunningApplication{QStringLiteral("Mail"), QStringLiteral("org.example.Mail"), false, false}.encode())});
    ASSERT_TRUE(client.runningApplications());
    EXPECT_EQ(client.runningApplications()->size(), 2u);
    feed(CrossDeviceCommandType::runningApplicationsList);
    EXPECT_EQ(client.runningApplications(), std::nullopt);

    // Broken bodies and commands of no use here change nothing.
    feed(CrossDeviceCommandType::sourcesList, QStringList{QStringLiteral("Desk Cam")});
    client.handleControl(QByteArrayLiteral(R"({"command":{"sourcesList":{}},"stringArguments":["X"]})"));
    client.handleControl(QByteArrayLiteral("\x00\xff"));
    feed(CrossDeviceCommandType::selectSource, QStringList{QStringLiteral("Other")});
    EXPECT_EQ(client.videoSources(), QStringList{QStringLiteral("Desk Cam")});
    feed(CrossDeviceCommandType::sourcesList);
    EXPECT_EQ(client.videoSources(), std::nullopt);
}

} // namespace
} // namespace vantle::test
