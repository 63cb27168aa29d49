// The settings window of the running program and the OBS client it configures: a password
// typed into "OBS Password" goes to the keyring and leaves the working connection alone,
// also when its editing ends and the window closes; the client answers with it from its
// next connection on. The password shows in neither the log nor the settings file. On a
// private PipeWire this process joins.
#include "app/control/OBSClient.h"
#include "app/shell/Settings.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/SettingsView.h"
#include "platform/core/Defaults.h"
#include "tests/app/control/ObsWebSocketPeer.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class SettingsWiringTest : public test::AudioSessionSuite {};

TEST_F(SettingsWiringTest, AnEditedOBSPasswordIsAnsweredFromTheClientsNextConnection)
{
    const QString oldPassword = QStringLiteral("stage-door-7");
    const QString newPassword = QStringLiteral("stage-door-8");
    test::ObsWebSocketPeer obs(oldPassword);
    obs.scenes = {{QStringLiteral("Intro")}, {QStringLiteral("Talk")}};
    Settings& settings = Settings::shared();
    settings.obsPort.set(obs.port());
    std::optional<bool> kept;
    settings.obsPassword.set(oldPassword, [&](bool ok) { kept = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return kept.has_value(); }, 30000));
    ASSERT_TRUE(*kept);

    test::LogCapture log;
    test::RunningProgram program;
    ASSERT_TRUE(test::spinUntil([&] { return obs.identifiedClients() == 1; }, 10000)) << "the program did not reach OBS";

    SceneWindow* window = program.app->openWindow(QStringLiteral("settings"));
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    QLineEdit* field = view->obsPasswordField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(test::spinUntil([&] { return field->text() == oldPassword; }, 30000)) << "the stored password never showed";

    // Typed, its editing ended with Return, and the window closed.
    field->selectAll();
    QTest::keyClicks(field, newPassword);
    QTest::keyClick(field, Qt::Key_Return);
    window->close();
    std::optional<QString> stored;
    const auto readBack = [&] {
        stored.reset();
        settings.obsPassword.get([&](QString value) { stored = value; });
        return test::spinUntil([&] { return stored.has_value(); }, 30000);
    };
    ASSERT_TRUE(readBack());
    EXPECT_EQ(*stored, newPassword);

    // The connection made at launch still carries the requests: nothing connected anew.
    OBSClient::shared().setCurrentProgramScene(QStringLiteral("Talk"));
    ASSERT_TRUE(test::spinUntil([&] { return obs.currentProgramScene == QLatin1String("Talk"); }, 10000));
    EXPECT_EQ(obs.connectionsMade(), 1);
    EXPECT_EQ(obs.identifiedClients(), 1);

    // OBS now wants the new password; the client's next connection answers with it.
    obs.setPassword(newPassword);
    obs.dropClients();
    ASSERT_TRUE(test::spinUntil([&] { return obs.connectionsMade() == 2 && obs.identifiedClients() == 1; }, 15000))
        << "the next connection did not answer with the new password";

    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(oldPassword)) << line.toStdString();
        EXPECT_FALSE(line.contains(newPassword)) << line.toStdString();
    }
    QFile defaults(Defaults::standard().filePath());
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    const QByteArray written = defaults.readAll();
    EXPECT_FALSE(written.contains(oldPassword.toUtf8()));
    EXPECT_FALSE(written.contains(newPassword.toUtf8()));
}

} // namespace
} // namespace vantle
