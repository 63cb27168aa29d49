// Where no user service manager runs, the camera helper is the application's child and
// ends with it, so an install remembered from an earlier run has to start the helper again
// when the application starts: the real application, with the helper built beside it and
// a private PipeWire. The helper writes to a log file of its own, not into the
// application's output, and it does not outlive the application.
#include "tests/app/main/LaunchFixture.h"
#include "tests/support/PipeWireDaemon.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace vantle::test;

namespace {

constexpr const char* kNode = "vantle-kestrune-stream";

class CameraHelperLaunchTest : public LaunchFixture {
protected:
    static void SetUpTestSuite()
    {
        daemon_ = new PipeWireDaemon;
        pipeWire_ = daemon_->start({});
    }
    static void TearDownTestSuite()
    {
        delete daemon_;
        daemon_ = nullptr;
    }
    void SetUp() override
    {
        LaunchFixture::SetUp();
        VANTLE_REQUIRE_READY(pipeWire_);
        // The application's runtime folder stays its own; only PipeWire is the private one.
        environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), daemon_->environment().value(QStringLiteral("PIPEWIRE_RUNTIME_DIR")));
        environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        environment.remove(QStringLiteral("VANTLE_CAMERA_HELPER"));
    }

    void rememberStatus(const char* status)
    {
        QJsonObject defaults;
        defaults.insert(QStringLiteral("installation-status-2"), QString::fromLatin1(status));
        QFile file(environment.value(QStringLiteral("VANTLE_DEFAULTS_FILE")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(defaults).toJson());
    }

    QByteArray helperLog() const
    {
        QFile file(environment.value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/vantle-kestrune/camera-helper.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static PipeWireDaemon* daemon_;
    static Readiness pipeWire_;
};

PipeWireDaemon* CameraHelperLaunchTest::daemon_ = nullptr;
Readiness CameraHelperLaunchTest::pipeWire_;

TEST_F(CameraHelperLaunchTest, ARememberedInstallStartsTheHelperAgainAndItEndsWithTheApplication)
{
    rememberStatus("installed");
    {
        Instance instance(environment, {});
        ASSERT_TRUE(instance.waitForOutput(QStringLiteral("Virtual camera: starting the camera helper installed earlier")))
            << instance.output.toStdString();
        ASSERT_TRUE(daemon_->waitForNode(kNode)) << "no camera node\n" << instance.output.toStdString();
        // The application's sink reaches the helper it started.
        ASSERT_TRUE(instance.waitForOutput(QStringLiteral("Virtual camera: connected to the camera helper")))
            << instance.output.toStdString();
        EXPECT_FALSE(instance.output.contains(QStringLiteral("Vantle Virtual Camera"))) << "the helper wrote into the application's output";
        EXPECT_TRUE(helperLog().contains("Vantle Virtual Camera serving")) << helperLog().toStdString();
        EXPECT_FALSE(instance.output.contains(QStringLiteral("Virtual camera: The camera helper"))) << instance.output.toStdString();
    }   // killed, as a crash or a logout would end it
    EXPECT_TRUE(daemon_->waitForNode(kNode, false)) << "the helper outlived the application";
}

TEST_F(CameraHelperLaunchTest, NoHelperStartsWithoutARememberedInstall)
{
    for (const char* status : {"uninstalled", "requiresApproval", "unknown"}) {
        rememberStatus(status);
        Instance instance(environment, {});
        ASSERT_TRUE(instance.waitUntilReady()) << status << "\n" << instance.output.toStdString();
        EXPECT_FALSE(instance.output.contains(QStringLiteral("starting the camera helper"))) << status;
        EXPECT_FALSE(daemon_->hasNode(kNode)) << status;
    }
}

} // namespace
