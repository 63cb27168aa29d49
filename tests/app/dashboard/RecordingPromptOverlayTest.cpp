// The "Get Ready..." banner over a real recorder: shown exactly while the recorder
// prepares (from the start request to the recording service's first answer, also a
// failing one), and present in the teleprompter window only while the application holds
// a recorder.
#include "app/dashboard/RecordingPromptOverlay.h"

#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUD.h"
#include "platform/core/Defaults.h"
#include "recording-service/ReelkeepProtocol.h"
#include "tests/recording-service/support/PrivateSessionBus.h"
#include "tests/support/Prerequisites.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

TEST(RecordingPromptOverlayTest, ShownAndPulsingExactlyWhileTheRecorderPrepares)
{
    auto recorder = std::make_shared<output::Recorder>();
    QWidget hud;
    auto* overlay = new RecordingPromptOverlay(recorder, &hud);
    hud.show();
    EXPECT_EQ(overlay->text()->text(), QStringLiteral("Get Ready..."));
    for (const bool preparing : {false, true, true, false, true}) {
        SCOPED_TRACE(preparing);
        recorder->preparing = preparing;
        EXPECT_EQ(overlay->isVisible(), preparing);
        EXPECT_EQ(overlay->pulsing(), preparing);
    }
    recorder->preparing = false;
}

// A recording service that refuses every session: its first answer is a failure.
class RefusingService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.Vantle.Reelkeep1")
public slots:
    Q_SCRIPTABLE QDBusObjectPath OpenSession()
    {
        sendErrorReply(QDBusError::Failed, QStringLiteral("No session today."));
        return {};
    }
};

TEST(RecordingPromptOverlayTest, TheServicesFirstAnswerEndsItAlsoWhenItIsAFailure)
{
    // A bus of this test's own: on the bus the tests share, another test's recording
    // service may own the name and answer in its place.
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("dbus-daemon")}));
    ASSERT_FALSE(test::PrivateSessionBus::address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection fake = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("refusing-reelkeep"));
    ASSERT_TRUE(fake.isConnected());
    RefusingService service;
    ASSERT_TRUE(fake.registerObject(QString::fromLatin1(ReelkeepProtocol::objectPath), &service,
                                    QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(fake.registerService(QString::fromLatin1(ReelkeepProtocol::serviceName)));

    auto recorder = std::make_shared<output::Recorder>();
    QWidget hud;
    auto* overlay = new RecordingPromptOverlay(recorder, &hud);
    hud.show();
    bool answered = false;
    recorder->startRecording([&] { answered = true; });
    EXPECT_TRUE(overlay->isVisible()) << "shown at once";
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(recorder->failure.get(), QStringLiteral("No session today."));

    fake.unregisterService(QString::fromLatin1(ReelkeepProtocol::serviceName));
    QDBusConnection::disconnectFromBus(QStringLiteral("refusing-reelkeep"));
}

TEST(RecordingPromptOverlayTest, TheTeleprompterWindowHoldsItWhileARecorderExists)
{
    AppState& app = AppState::shared();
    app.recorder = nullptr;
    std::unique_ptr<MirroredView> content(
        static_cast<MirroredView*>(TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())));
    auto* hud = static_cast<DesktopHUD*>(content->content());
    content->show();
    EXPECT_EQ(hud->prompt(), nullptr);

    auto recorder = std::make_shared<output::Recorder>();
    app.recorder = recorder;
    auto* prompt = qobject_cast<RecordingPromptOverlay*>(hud->prompt());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->recorder(), recorder);
    EXPECT_FALSE(prompt->isVisible()) << "present but empty until the recorder prepares";
    recorder->preparing = true;
    EXPECT_TRUE(prompt->isVisible());
    // It sits between the content and the control row.
    hud->layout()->activate();
    EXPECT_LT(prompt->geometry().bottom(), hud->controlRow()->geometry().top() + 1);

    app.recorder = nullptr;
    EXPECT_EQ(hud->prompt(), nullptr);
    recorder->preparing = false;
}

} // namespace
} // namespace vantle

#include "RecordingPromptOverlayTest.moc"
