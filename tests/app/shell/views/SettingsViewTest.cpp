// The settings window as a user meets it: keys typed into its fields, its buttons
// clicked, then the store read back (also by a second Settings over the same files, as
// after a restart), the real OSC command server and OBS client listening to it.
#include "app/shell/views/SettingsView.h"

#include "app/control/OBSWebSocketClient.h"
#include "app/control/OSCCommandServer.h"
#include "app/shell/Settings.h"
#include "app/shell/views/OSCAppEditor.h"
#include "platform/core/Log.h"
#include "tests/app/control/ObsWebSocketPeer.h"
#include "tests/support/CredentialWait.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

// Replaces a field's text in one user edit: all selected, then the text pasted over it
// (typing would store every prefix on the way, as the window does for each keystroke).
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Backspace deletes the selected text in one edit, so clearing a field is also a single
    // change.
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    // The paste goes through the field's own key handling. Return is not pressed, so the edit is
    // still open afterwards; a test that needs it ended presses Return itself.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Flips the box from whatever state it has, so the outcome depends on the state before. On fresh
// settings both boxes start unchecked and one call turns them on.
void toggle(QCheckBox* box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// A file that cannot be opened reads as empty text.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Binding to port 0 lets the system choose an unused port. The probe closes on return, which frees
// the number for the server that is to bind it.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// TemporarySettings supplies the directory, stores and settings used below. As a base class it is
// destroyed after the members here, so the directory outlives the second set of stores opened on
// its files.
class SettingsViewTest : public ::testing::Test, protected test::TemporarySettings {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setLogSink([this](const QString& line) { log += line + u'\n'; });
    }
    void TearDown() override
    {
        setLogSink({});
        // The installed server and client are locals of a test body and are gone by now, so the
        // global pointers to them are cleared before another test can use them.
        OSCService::install(nullptr);
        OBSClient::install(nullptr);
    }

    // The window as the next launch shows it: new settings over the same files.
    std::unique_ptr<SettingsView> reopened()
    {
        // Separate store objects make the values come from the files rather than from memory
        // shared with the first settings. The fixture keeps the stores and the settings alive; the
        // caller owns just the view, which has to go first.
        store2 = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        credentials2 = std::make_unique<CredentialStore>(QStringLiteral("vantle-kestrune-test"),
                                                         dir.filePath(QStringLiteral("credentials.json")),
                                                         CredentialStore::Backend::FileOnly);
        restarted = std::make_unique<Settings>(*store2, *credentials2);
        auto view = std::make_unique<SettingsView>(*restarted);
        test::spinUntil([&] { return false; }, 50);   // the keyring's answer
        return view;
    }

    QString log;
    // Members are destroyed in reverse order, so the settings go before the two stores they were
    // built on.
    std::unique_ptr<Defaults> store2;
    std::unique_ptr<CredentialStore> credentials2;
    std::unique_ptr<Settings> restarted;
};

TEST_F(SettingsViewTest, FreshInstallationShowsTheDefaults)
{
    SettingsView view(settings);
    // The condition is never true, so this is a plain pause that lets a password fetched
    // asynchronously arrive before the fields are checked.
    test::spinUntil([&] { return false; }, 50);
    EXPECT_FALSE(view.summariesToggle()->isChecked());
    EXPECT_FALSE(view.virtualMicPromptToggle()->isChecked());
    EXPECT_EQ(view.obsPortField()->text(), QStringLiteral("4455"));
    EXPECT_EQ(view.obsPasswordField()->text(), QString());
    EXPECT_EQ(view.obsPasswordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(view.oscPortField()->text(), QStringLiteral("49999"));
    EXPECT_EQ(view.mimoLiveHostField()->text(), QStringLiteral("localhost"));
    EXPECT_EQ(view.mimoLivePortField()->text(), QStringLiteral("8989"));
    EXPECT_TRUE(view.oscAppRows().isEmpty());
    EXPECT_EQ(view.addAppButton()->text(), QStringLiteral("Add App"));
    EXPECT_TRUE(view.addAppButton()->icon().isNull());
    // Showing the window writes nothing.
    EXPECT_FALSE(store.value(QStringLiteral("obs-port")).has_value());
    EXPECT_FALSE(store.value(QStringLiteral("osc-server-port")).has_value());
}

TEST_F(SettingsViewTest, PortFieldsStoreWhatTheirTextReadsAsAndRefuseNonPorts)
{
    SettingsView view(settings);
    // A child widget counts as visible only while its window is shown, so the error labels could
    // not be checked without this.
    view.show();
    struct Case {
        QLineEdit* field;
        const char* key;
        const char* typed;
        int stored;       // what the key holds afterwards
        // Text that is no number is not refused: "44x" stores the fallback without an error. A
        // number outside the port range, such as 70000 or -1, stores the fallback and shows the
        // error.
        bool refused;     // the field says the number is no port
    };
    // The rows run in order on one window. "4456" is typed again between the OBS cases so that
    // each stored 0 is a fresh write: after "" has stored 0, "44x" would otherwise pass even if it
    // stored nothing. The fallback differs by field: 0 for OBS, although a fresh window shows
    // 4455, and 49999 for OSC. 65536 is the first number above the port range.
    const Case cases[] = {
        {view.obsPortField(), "obs-port", "4456", 4456, false},
        {view.obsPortField(), "obs-port", "+4457", 4457, false},
        {view.obsPortField(), "obs-port", "", 0, false},          // the fallback
        {view.obsPortField(), "obs-port", "4456", 4456, false},
        {view.obsPortField(), "obs-port", "44x", 0, false},       // reads as the fallback
        {view.obsPortField(), "obs-port", "4456", 4456, false},
        {view.obsPortField(), "obs-port", " 4456", 0, false},     // reads as the fallback
        {view.obsPortField(), "obs-port", "70000", 0, true},
        {view.oscPortField(), "osc-server-port", "9000", 9000, false},
        {view.oscPortField(), "osc-server-port", "", 49999, false},
        {view.oscPortField(), "osc-server-port", "abc", 49999, false},
        {view.oscPortField(), "osc-server-port", "-1", 49999, true},
        {view.mimoLivePortField(), "mimolive-port", "8990", 8990, false},
        {view.mimoLivePortField(), "mimolive-port", "0", 0, false},
        {view.mimoLivePortField(), "mimolive-port", "65536", 0, true},
    };
    for (const Case& c : cases) {
        retype(c.field, QString::fromUtf8(c.typed));
        const QString key = QString::fromUtf8(c.key);
        // The value is dereferenced next, so a missing key has to end the test here.
        ASSERT_TRUE(store.value(key).has_value()) << c.key << " " << c.typed;
        EXPECT_EQ(store.value(key)->get<int>(), c.stored) << c.key << " " << c.typed;
        // The label is found by the field's object name plus " Error", so renaming one without the
        // other breaks this lookup.
        auto* error = view.findChild<QLabel*>(c.field->objectName() + QStringLiteral(" Error"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->isVisible(), c.refused) << c.key << " " << c.typed;
    }
}

TEST_F(SettingsViewTest, OSCApplicationRowsAddEditAndDelete)
{
    SettingsView view(settings);
    view.show();
    QTest::mouseClick(view.addAppButton(), Qt::LeftButton);
    // The list is stored as one string that contains JSON, not as a JSON array, and each entry
    // reads name:host:port.
    EXPECT_EQ(store.value(QStringLiteral("osc-apps"))->get<std::string>(), R"(["App:127.0.0.1:8000"])");
    ASSERT_EQ(view.oscAppRows().size(), 1);
    EXPECT_EQ(view.oscAppRows()[0]->nameField()->text(), QStringLiteral("App"));
    EXPECT_EQ(view.oscAppRows()[0]->hostField()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(view.oscAppRows()[0]->portField()->text(), QStringLiteral("8000"));

    QTest::mouseClick(view.addAppButton(), Qt::LeftButton);
    ASSERT_EQ(view.oscAppRows().size(), 2);
    retype(view.oscAppRows()[1]->hostField(), QStringLiteral("10.0.0.2"));
    // Editing one row rewrites the list with the other entry unchanged, and a host is stored
    // without Return.
    EXPECT_EQ(settings.oscApps.get(), (QStringList{"App:127.0.0.1:8000", "App:10.0.0.2:8000"}));

    // A ':' cannot be typed into a name; a port is taken when its editing ends, and only
    // when it is one.
    OSCAppEditor* second = view.oscAppRows()[1];
    second->nameField()->setFocus();
    second->nameField()->selectAll();
    // The first key replaces the selected name. The ':' is dropped because it separates the parts
    // of a stored entry.
    QTest::keyClicks(second->nameField(), QStringLiteral("Li:ve"));
    EXPECT_EQ(second->nameField()->text(), QStringLiteral("Live"));
    retype(second->portField(), QStringLiteral("port"));
    QTest::keyClick(second->portField(), Qt::Key_Return);
    EXPECT_EQ(settings.oscApps.get()[1], QStringLiteral("Live:10.0.0.2:8000"));
    // "port" is no number, so ending the edit puts the stored port back into the field.
    EXPECT_EQ(second->portField()->text(), QStringLiteral("8000"));
    retype(second->portField(), QStringLiteral("9001"));
    EXPECT_EQ(settings.oscApps.get()[1], QStringLiteral("Live:10.0.0.2:8000"));   // still editing
    QTest::keyClick(second->portField(), Qt::Key_Return);
    EXPECT_EQ(settings.oscApps.get(), (QStringList{"App:127.0.0.1:8000", "Live:10.0.0.2:9001"}));

    QTest::mouseClick(view.deleteButton(0), Qt::LeftButton);
    // The row may leave the window in a later turn of the event loop, so its removal is awaited.
    // Index 0 then means the row that was second.
    ASSERT_TRUE(test::spinUntil([&] { return view.oscAppRows().size() == 1; }));
    EXPECT_EQ(settings.oscApps.get(), QStringList{"Live:10.0.0.2:9001"});
    EXPECT_EQ(view.oscAppRows()[0]->nameField()->text(), QStringLiteral("Live"));
    // The remaining row writes at its new place.
    retype(view.oscAppRows()[0]->hostField(), QStringLiteral("h"));
    // This row was created at index 1. Finding its new host in the sole entry shows that it does
    // not write to its old index.
    EXPECT_EQ(settings.oscApps.get(), QStringList{"Live:h:9001"});
}

TEST_F(SettingsViewTest, EverySettingIsStoredUnderItsKeyAndReadBackAfterARestart)
{
    {
        // The block destroys the first window before the file is read and the settings are opened
        // again.
        SettingsView view(settings);
        view.show();
        toggle(view.summariesToggle());
        toggle(view.virtualMicPromptToggle());
        retype(view.obsPortField(), QStringLiteral("4460"));
        retype(view.obsPasswordField(), QStringLiteral("tr0ub4dor&3"));
        retype(view.mimoLiveHostField(), QStringLiteral("studio.local"));
        retype(view.mimoLivePortField(), QStringLiteral("8999"));
        retype(view.oscPortField(), QStringLiteral("50001"));
        retype(view.updateFeedField(), QStringLiteral("https://updates.example/appcast.xml"));
        QTest::mouseClick(view.addAppButton(), Qt::LeftButton);
        // The password is looked up in the credential store, which is why the table of keys below
        // has no row for it.
        ASSERT_EQ(test::readNow(credentials, QStringLiteral("obs-password")), QStringLiteral("tr0ub4dor&3"));
    }
    struct Key {
        const char* key;
        Json value;
    };
    const Key keys[] = {
        {"allow-chat-gpt-summaries", true},     {"do-not-prompt-virtual-mic", true},
        {"obs-port", 4460},                     {"mimolive-host", "studio.local"},
        {"mimolive-port", 8999},                {"osc-server-port", 50001},
        {"update-feed-url", "https://updates.example/appcast.xml"},
        {"osc-apps", R"(["App:127.0.0.1:8000"])"},
    };
    // The file itself is parsed, so a value held just in memory would not pass.
    const Json file = Json::parse(fileText(dir.filePath(QStringLiteral("defaults.json"))).toStdString());
    // A missing key yields null, which fails the comparison and names the key instead of throwing.
    for (const Key& k : keys) EXPECT_EQ(file.value(k.key, Json()), k.value) << k.key;

    auto view = reopened();
    EXPECT_TRUE(view->summariesToggle()->isChecked());
    EXPECT_TRUE(view->virtualMicPromptToggle()->isChecked());
    EXPECT_EQ(view->obsPortField()->text(), QStringLiteral("4460"));
    // The stored password reaches the field asynchronously, so its text is awaited, unlike that of
    // the other fields.
    EXPECT_TRUE(test::spinUntil([&] { return view->obsPasswordField()->text() == QStringLiteral("tr0ub4dor&3"); }));
    EXPECT_EQ(view->mimoLiveHostField()->text(), QStringLiteral("studio.local"));
    EXPECT_EQ(view->mimoLivePortField()->text(), QStringLiteral("8999"));
    EXPECT_EQ(view->oscPortField()->text(), QStringLiteral("50001"));
    EXPECT_EQ(view->updateFeedField()->text(), QStringLiteral("https://updates.example/appcast.xml"));
    ASSERT_EQ(view->oscAppRows().size(), 1);
    EXPECT_EQ(view->oscAppRows()[0]->value().joined(), QStringLiteral("App:127.0.0.1:8000"));
}

TEST_F(SettingsViewTest, PasswordReachesOBSButNeverTheSettingsFileOrTheLog)
{
    const QString password = QStringLiteral("Sésame-0uvre-toi");
    test::ObsWebSocketPeer obs(password);
    // The peer's port has to be in the settings before the client is made, because the client
    // reads it from there.
    settings.obsPort.set(obs.port());
    OBSWebSocketClient::Settings obsSettings;
    // Port and password are given as functions, not values, so a password stored later is used by
    // the same client on its next connection. The password is handed to a callback because the
    // answer may come later.
    obsSettings.port = [this] { return settings.obsPort.get(); };
    obsSettings.password = [this](std::function<void(QString)> done) { settings.obsPassword.get(std::move(done)); };
    OBSWebSocketClient client(std::move(obsSettings), &store);
    OBSClient::install(&client);
    // Without the password OBS refuses the client, which then waits to be asked again.
    ASSERT_TRUE(test::spinUntil([&] { return obs.connectionsMade() >= 1; }));
    // A fixed pause gives the refused exchange time to finish; checking at once could find 0
    // identified clients merely because it was too early.
    test::spinUntil([] { return false; }, 300);
    EXPECT_EQ(obs.identifiedClients(), 0);

    // The count so far is the baseline, since more than one attempt may have been made by now.
    // Later checks compare with it instead of a fixed number.
    const int refused = obs.connectionsMade();
    SettingsView view(settings);
    view.show();
    retype(view.obsPasswordField(), password);
    // Ending the edit and closing the window store the password and connect nothing.
    QTest::keyClick(view.obsPasswordField(), Qt::Key_Return);
    view.hide();
    // An empty optional means that no answer has come yet, which an empty string could not tell
    // apart from an empty password.
    std::optional<QString> stored;
    settings.obsPassword.get([&](QString value) { stored = value; });
    ASSERT_TRUE(test::spinUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(*stored, password);
    EXPECT_EQ(obs.connectionsMade(), refused);
    EXPECT_EQ(obs.identifiedClients(), 0);

    // The client's next connection (a new port, the next launch) answers with it.
    client.connect();
    EXPECT_TRUE(test::spinUntil([&] { return obs.identifiedClients() == 1; }));
    // Exactly one connection was added, so the client got in with the new password at the first
    // try.
    EXPECT_EQ(obs.connectionsMade(), refused + 1);
    EXPECT_TRUE(client.isConnected.get());

    const QByteArray defaultsFile = fileText(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_FALSE(defaultsFile.contains(password.toUtf8()));
    // The key is searched for as well: JSON may write the "é" as an escape, and then the search
    // for the password's bytes alone would find nothing.
    EXPECT_FALSE(defaultsFile.contains("obs-password"));
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(QStringLiteral("Sésame")));
    // displayText() is what the field paints, so the mask has to hide the password there although
    // text() still contains it.
    EXPECT_EQ(view.obsPasswordField()->displayText().contains(QStringLiteral("Sésame")), false);
}

TEST_F(SettingsViewTest, AChangedOSCPortTakesEffectOnlyOnTheExitCommandInItsField)
{
    const quint16 first = freeUdpPort();
    settings.oscServerPort.set(first);
    // The server gets a function that reads the setting, so each start uses the port stored at
    // that time.
    OSCCommandServer server([this] { return settings.oscServerPort.get(); }, {});
    server.startServer();
    ASSERT_EQ(server.port(), first);
    OSCService::install(&server);

    {
        SettingsView view(settings);
        view.show();
        const quint16 second = freeUdpPort();
        retype(view.oscPortField(), QString::number(second));
        // The new port is stored at once, while the server stays on the first one; the checks
        // below depend on the two being different.
        EXPECT_EQ(settings.oscServerPort.get(), second);
        // Typing, Return, leaving the field and closing the window keep the running server.
        QTest::keyClick(view.oscPortField(), Qt::Key_Return);
        view.obsPortField()->setFocus();
        view.hide();
        EXPECT_EQ(server.port(), first);
    }

    // Escape, or Ctrl+period, in the field restarts the server on the stored port.
    SettingsView view(settings);
    view.show();
    // The second port was stored by the window above and outlives it, so the new window's exit
    // command has a port to move to.
    const quint16 second = settings.oscServerPort.get();
    QTest::keyClick(view.oscPortField(), Qt::Key_Escape);
    EXPECT_EQ(server.port(), second);
    QUdpSocket taken;
    // The failed bind shows that a socket is really open on that port, beyond what port() reports.
    EXPECT_FALSE(taken.bind(QHostAddress::Any, second));   // the server holds it now
    const quint16 third = freeUdpPort();
    // The port is set without typing into the field, which shows that the command acts on the
    // stored value even when no edit came before it.
    settings.oscServerPort.set(third);
    QTest::keyClick(view.oscPortField(), Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(server.port(), third);
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

TEST_F(SettingsViewTest, TheWebServiceTokenGoesToTheCredentialStoreAndItsAddressToTheSettings)
{
    const QString token = QStringLiteral("acct-7f3e-token");
    {
        SettingsView view(settings);
        view.show();
        // These two fields are looked up by object name, so the names are part of what the test
        // relies on.
        auto* address = view.findChild<QLineEdit*>(QStringLiteral("Web Service Address"));
        auto* secret = view.findChild<QLineEdit*>(QStringLiteral("Account Token"));
        ASSERT_NE(address, nullptr);
        ASSERT_NE(secret, nullptr);
        EXPECT_EQ(address->text(), QStringLiteral("https://oskavel.example"));
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        retype(address, QStringLiteral("https://service.example"));
        retype(secret, token);
        // Return ends the edit before the credential store is read.
        QTest::keyClick(secret, Qt::Key_Return);
        EXPECT_EQ(test::readNow(credentials, QStringLiteral("studio-account-token")), token);
    }
    EXPECT_EQ(settings.studioWebsiteURL.get(), QStringLiteral("https://service.example"));
    const QByteArray defaultsFile = fileText(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_FALSE(defaultsFile.contains(token.toUtf8()));
    EXPECT_FALSE(log.contains(token));
    const auto view = reopened();
    // The text is read without waiting because reopened() has already paused for the stored secret
    // to arrive.
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("Account Token"))->text(), token);
}

} // namespace
} // namespace vantle
