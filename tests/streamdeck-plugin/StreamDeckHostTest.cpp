// The built plug-in program between a Stream Deck host and the program's Stream Deck
// link, both faithful local peers in this process: keys pressed on the host reach the
// program's desktop Open call on the session bus as its command URLs, and the program's
// state reaches the keys over the link.
#include "FakeStreamDeckHost.h"

#include "app/control/StreamDeckLinkListener.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/support/ApplicationOpenRecorder.h"
#include "tests/support/FixedStreamDeckState.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Runs the plug-in as a child process whose arguments and environment point it at peers owned by
// the fixture: the fake host's port, the link listener's port and the recorder's bus name. SetUp
// returns once the plug-in has registered with the host and asked the link for its lists. Tests
// then push events in through the host or change the shared state, and read the outcome from the
// messages the host received or the URLs the program was handed. Everything arrives
// asynchronously, so each outcome is awaited with spinUntil before its details are checked.
const QString next = QStringLiteral("oskavel.vantle.streamdeck.next");
const QString appAudio = QStringLiteral("oskavel.vantle.streamdeck.toggle-app-audio");
const QString editor = QStringLiteral("org.example.Editor");

// Reports success without announcing anything. The plug-in gets the listener's port from its
// environment, so it need not discover the service.
class QuietAdvertiser final : public ServiceAdvertiser {
public:
    bool advertise(const QString&, quint16) override { return true; }
    void stop() override {}
    QString name() const override { return {}; }
};

// Gives a null image when the prefix differs or the PNG cannot be read. A null image has size 0x0,
// so the callers' size checks catch both failures.
QImage decodeDataURL(const QString& url)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    if (!url.startsWith(prefix)) return {};
    QByteArray png = QByteArray::fromBase64(url.mid(prefix.size()).toLatin1());
    // The buffer reads from png without copying it, so png has to stay alive until read() returns.
    // The reader opens the buffer itself.
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

class StreamDeckHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(SessionBusClient::readiness());
        // The bus name is taken before the plug-in starts, so there is an owner for the first
        // command it opens.
        ASSERT_TRUE(program.publish());
        // The lists are filled in before the listener starts, so the plug-in's first request
        // already finds them.
        state.sources = {QStringLiteral("Select camera..."), QStringLiteral("Desk Cam")};
        state.languages = QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")};
        // The first flag is the audio sharing one. While it is false a press on the application's
        // key opens app-audio, and once it is true a press opens stop-app-audio.
        state.applications = StreamDeckProgramState::Applications{{QStringLiteral("Editor"), editor, false, true}};
        listener = std::make_unique<StreamDeckLinkListener>(state, std::make_unique<QuietAdvertiser>());
        ASSERT_TRUE(listener->start());

        // An installed application with an icon, where desktop entries are looked up.
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("applications")));
        QImage icon(64, 64, QImage::Format_ARGB32);
        // A plain strong red, so that a single pixel of the finished key image can show whether
        // this icon was drawn.
        icon.fill(QColor(200, 20, 20));
        const QString iconPath = data.filePath(QStringLiteral("editor.png"));
        ASSERT_TRUE(icon.save(iconPath));
        // The file's base name equals the application's identifier, which ties the key's bundleId
        // to this entry and its icon.
        QFile entry(data.filePath(QStringLiteral("applications/org.example.Editor.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\nIcon=" + iconPath.toUtf8() + "\n");
        entry.close();

        // Starts from the test's own environment, so the session bus address is passed on to the
        // plug-in along with the overrides below.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The port is known here because the listener has already been started.
        environment.insert(QStringLiteral("VANTLE_STREAMDECK_LINK_PORT"), QString::number(listener->port()));
        environment.insert(QStringLiteral("VANTLE_STREAMDECK_APPLICATION_BUS_NAME"), program.name);
        // With the temporary directory as the system data path, and a home data path that is never
        // created, applications installed on the computer cannot affect the icon lookup.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        plugin.setProcessEnvironment(environment);
        plugin.setProcessChannelMode(QProcess::ForwardedChannels);
        plugin.start(QStringLiteral(VANTLE_STREAMDECK_PLUGIN),
                     {QStringLiteral("-port"), QString::number(host.port()), QStringLiteral("-pluginUUID"),
                      QStringLiteral("5A1E3C"), QStringLiteral("-registerEvent"), QStringLiteral("registerPlugin"),
                      QStringLiteral("-info"), QStringLiteral(R"({"application":{"version":"6.0"},"devices":[]})")});
        ASSERT_TRUE(plugin.waitForStarted());
        ASSERT_TRUE(host.waitForPlugin());
        // The plug-in asks for the lists once its link is ready and again after the handshake.
        ASSERT_TRUE(spinUntil([this] { return state.listRequests >= 2; }, 10000));
    }

    void TearDown() override
    {
        // This also runs when SetUp stopped early or the plug-in has already ended, and then there
        // is nothing to kill. Otherwise waiting after the kill ensures the QProcess is not
        // destroyed with its child still running.
        if (plugin.state() != QProcess::NotRunning) {
            plugin.kill();
            plugin.waitForFinished();
        }
    }

    // Searches every URL recorded since the test began, so a URL that was opened earlier satisfies
    // it at once. It proves a new press only when that URL has not been seen before in the test.
    bool waitForURL(const QString& url)
    {
        return spinUntil([&] { return program.urlTexts.contains(url); });
    }
    // Takes the newest matching message, since a key may be sent the same event several times.
    // Passing an earlier host.received.size() as from leaves out what came before that point.
    // Empty when nothing matches.
    std::optional<QJsonObject> lastPayload(const QString& event, const QString& context, size_t from = 0)
    {
        const auto commands = host.commands(event, context, from);
        if (commands.empty()) return std::nullopt;
        return commands.back().value(QLatin1String("payload")).toObject();
    }

    ApplicationOpenRecorder program;
    FixedStreamDeckState state;
    // Works on state by reference, so it is declared after it and destroyed before it.
    std::unique_ptr<StreamDeckLinkListener> listener;
    QTemporaryDir data;
    FakeStreamDeckHost host;
    // Declared last and so destroyed first, while the peers it talks to still exist.
    QProcess plugin;
};

TEST_F(StreamDeckHostTest, ThePluginRegistersAndItsKeysDriveTheProgram)
{
    EXPECT_EQ(host.received.front(),
              (QJsonObject{{QStringLiteral("event"), QStringLiteral("registerPlugin")}, {QStringLiteral("uuid"), QStringLiteral("5A1E3C")}}));

    host.sendKey(QStringLiteral("willAppear"), next, QStringLiteral("K1"), {{QStringLiteral("title"), QStringLiteral("Go")}});
    ASSERT_TRUE(spinUntil([&] { return lastPayload(QStringLiteral("setTitle"), QStringLiteral("K1")).has_value(); }));
    EXPECT_EQ(*lastPayload(QStringLiteral("setTitle"), QStringLiteral("K1")),
              (QJsonObject{{QStringLiteral("title"), QStringLiteral("Go")}, {QStringLiteral("target"), 0}}));

    // A press without settings does nothing; the next one with settings opens its command.
    host.send(QStringLiteral("keyDown"), next, QStringLiteral("K1"));
    // K3 and K4 were never announced with willAppear: the settings that come with the press are
    // enough to build the command.
    host.sendKey(QStringLiteral("keyDown"), QStringLiteral("oskavel.vantle.streamdeck.camera"), QStringLiteral("K3"),
                 {{QStringLiteral("sourceName"), QStringLiteral("Desk Cam")}});
    host.sendKey(QStringLiteral("keyDown"), QStringLiteral("oskavel.vantle.streamdeck.draftora.select-tool"),
                 QStringLiteral("K4"), {{QStringLiteral("number"), 2}});
    host.sendKey(QStringLiteral("keyDown"), next, QStringLiteral("K1"), {});
    ASSERT_TRUE(waitForURL(QStringLiteral("vantle://next")));
    EXPECT_EQ(program.urlTexts, (QStringList{QStringLiteral("vantle://camera/Desk%20Cam"),
                                       QStringLiteral("vantle://ipad-control/select-tool/2"), QStringLiteral("vantle://next")}));
    // The pressed next key shows what the program's next step is.
    ASSERT_TRUE(spinUntil([&] { return lastPayload(QStringLiteral("setState"), QStringLiteral("K1")).has_value(); }));
    EXPECT_EQ(lastPayload(QStringLiteral("setState"), QStringLiteral("K1"))->value(QLatin1String("state")).toInt(), 0);

    // And the program's changes reach the keys without a press.
    host.sendKey(QStringLiteral("willAppear"), QStringLiteral("oskavel.vantle.streamdeck.aside"), QStringLiteral("K2"),
                 {{QStringLiteral("title"), QStringLiteral("Aside")}});
    // Its title says the plug-in knows the key.
    ASSERT_TRUE(spinUntil([&] { return lastPayload(QStringLiteral("setTitle"), QStringLiteral("K2")).has_value(); }));
    state.setNext(NextActionButtonState::finish);
    state.setAside(true);
    // The two states may arrive in either order, so both are read again on each pass. For finish
    // the key state is 3, the same number that stands for it on the link.
    EXPECT_TRUE(spinUntil([&] {
        const auto nextState = lastPayload(QStringLiteral("setState"), QStringLiteral("K1"));
        const auto asideState = lastPayload(QStringLiteral("setState"), QStringLiteral("K2"));
        return nextState && nextState->value(QLatin1String("state")).toInt() == 3 && asideState &&
               asideState->value(QLatin1String("state")).toInt() == 1;
    }));
}

TEST_F(StreamDeckHostTest, AnApplicationAudioKeyShowsTheApplicationAndFollowsItsSharing)
{
    host.sendKey(QStringLiteral("willAppear"), appAudio, QStringLiteral("A1"), {{QStringLiteral("bundleId"), editor}});
    // An opened property inspector is offered the cameras the program lists (which also
    // shows that the plug-in has the program's lists).
    host.send(QStringLiteral("propertyInspectorDidAppear"), appAudio, QStringLiteral("A1"));
    // The cameras and the applications may come in separate messages, so the flags are gathered
    // over everything sent to this key's inspector so far.
    ASSERT_TRUE(spinUntil([&] {
        bool cameras = false, apps = false;
        for (const QJsonObject& sent : host.commands(QStringLiteral("sendToPropertyInspector"), QStringLiteral("A1"))) {
            const QJsonObject payload = sent.value(QLatin1String("payload")).toObject();
            cameras = cameras || payload.value(QLatin1String("cameras")).toArray() ==
                                     QJsonArray{QStringLiteral("Select camera..."), QStringLiteral("Desk Cam")};
            apps = apps || payload.contains(QLatin1String("apps"));
        }
        return cameras && apps;
    }));
    ASSERT_TRUE(spinUntil([&] { return lastPayload(QStringLiteral("setImage"), QStringLiteral("A1")).has_value(); }));
    const QString off = lastPayload(QStringLiteral("setImage"), QStringLiteral("A1"))->value(QLatin1String("image")).toString();
    const QImage offImage = decodeDataURL(off);
    // This has to stop the test on failure, because the pixel reads below need an image that
    // reaches (50, 50).
    ASSERT_EQ(offImage.size(), QSize(72, 72));
    // The application's own icon fills the key beneath the speaker.
    EXPECT_GT(QColor(offImage.pixel(50, 50)).red(), 150);
    EXPECT_LT(QColor(offImage.pixel(50, 50)).green(), 60);

    host.sendKey(QStringLiteral("keyDown"), appAudio, QStringLiteral("A1"), {{QStringLiteral("bundleId"), editor}});
    ASSERT_TRUE(waitForURL(QStringLiteral("vantle://app-audio/org.example.Editor")));

    // Marked before the change, so that the wait below cannot be satisfied by the picture already
    // sent for the unshared state.
    const size_t before = host.received.size();
    state.setApplications({{QStringLiteral("Editor"), editor, true, true}});
    ASSERT_TRUE(spinUntil([&] { return lastPayload(QStringLiteral("setImage"), QStringLiteral("A1"), before).has_value(); }));
    const QString on = lastPayload(QStringLiteral("setImage"), QStringLiteral("A1"), before)->value(QLatin1String("image")).toString();
    EXPECT_NE(on, off);
    EXPECT_EQ(decodeDataURL(on).size(), QSize(72, 72));
    // The same press with the same settings now opens the opposite command, because the choice
    // follows the sharing state the program last reported.
    host.sendKey(QStringLiteral("keyDown"), appAudio, QStringLiteral("A1"), {{QStringLiteral("bundleId"), editor}});
    EXPECT_TRUE(waitForURL(QStringLiteral("vantle://stop-app-audio/org.example.Editor")));
}

// A key that needs a choice gets it from its property-inspector page: the page opens, is
// offered the program's lists, and sends the user's choice; the host hands that on as
// "sendToPlugin" for the key, keeps the settings the plug-in writes and brings them back
// with the next press, which then opens the key's command.
TEST_F(StreamDeckHostTest, EachInspectorPagesChoiceSetsUpItsKey)
{
    struct Case {
        const char* action;
        const char* list;        // what the page offers, from the plug-in
        QJsonObject choice;      // what the page sends
        const char* title;
        const char* url;
    };
    // The pages send their choice under names of their own, and the plug-in turns it into the
    // key's settings with a title. Languages count from 1: choice 2 of English and Deutsch gives
    // the title Deutsch, while the URL keeps the number 2. The tool page has no list to wait for,
    // hence the nullptr.
    const Case cases[] = {
        {"oskavel.vantle.streamdeck.camera", "cameras", {{QStringLiteral("videoSource"), QStringLiteral("Desk Cam")}},
         "Desk Cam", "vantle://camera/Desk%20Cam"},
        {"oskavel.vantle.streamdeck.toggle-app-audio", "apps", {{QStringLiteral("bundleIdentifier"), editor}}, "Editor",
         "vantle://app-audio/org.example.Editor"},
        {"oskavel.vantle.streamdeck.draftora.select-tool", nullptr, {{QStringLiteral("draftoraSelectTool"), 3}}, "#3",
         "vantle://ipad-control/select-tool/3"},
        {"oskavel.vantle.streamdeck.draftora.select-language", "languages",
         {{QStringLiteral("draftoraSelectLanguage"), 2}}, "Deutsch", "vantle://ipad-control/select-language/2"},
    };
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString action = QString::fromLatin1(c.action);
        // One plug-in process serves all the cases, so each gets its own key, P1 to P4, and looks
        // only at messages from its own start onwards.
        const QString context = QStringLiteral("P%1").arg(++key);
        const size_t from = host.received.size();
        host.sendKey(QStringLiteral("willAppear"), action, context, {});
        host.send(QStringLiteral("propertyInspectorDidAppear"), action, context);
        if (c.list) {
            ASSERT_TRUE(spinUntil([&] {
                // A missing list reads as an empty array, so this waits past messages that lack
                // the list or carry it with no entries.
                for (const QJsonObject& sent : host.commands(QStringLiteral("sendToPropertyInspector"), context, from))
                    if (!sent.value(QLatin1String("payload")).toObject().value(QLatin1String(c.list)).toArray().isEmpty())
                        return true;
                return false;
            }));
        }
        host.send(QStringLiteral("sendToPlugin"), action, context, c.choice);
        ASSERT_TRUE(spinUntil([&] { return lastPayload(QStringLiteral("setSettings"), context, from).has_value(); }));
        const QJsonObject settings = *lastPayload(QStringLiteral("setSettings"), context, from);
        EXPECT_EQ(settings.value(QLatin1String("title")).toString(), QLatin1String(c.title));
        // A title may already have been sent when the key appeared without settings, so the wait
        // is for the expected text and not just for any title.
        ASSERT_TRUE(spinUntil([&] {
            const auto title = lastPayload(QStringLiteral("setTitle"), context, from);
            return title && title->value(QLatin1String("title")).toString() == QLatin1String(c.title);
        }));

        // The settings the plug-in wrote are handed back unchanged, so the URL below shows that
        // they alone are enough to run the command.
        host.sendKey(QStringLiteral("keyDown"), action, context, settings);
        EXPECT_TRUE(waitForURL(QString::fromLatin1(c.url)));
    }
}

TEST_F(StreamDeckHostTest, ThePluginEndsWhenTheHostGoes)
{
    host.close();
    // The plug-in has to end by itself here, since TearDown's kill comes only after the test.
    // NormalExit rules out a crash, and code 0 shows that losing the host is not treated as an
    // error.
    ASSERT_TRUE(spinUntil([&] { return plugin.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(plugin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(plugin.exitCode(), 0);
}

} // namespace
} // namespace vantle::test
