// Installing the virtual camera where no user service manager runs: the installer starts
// the real helper as its child in a private PipeWire, walks through the states a request
// gives, and the device then appears (as a PipeWire node, at the sink, and, once the
// rescan made its observer, in the first-run checklist). A helper that dies, at once or
// later, is reported; one that is uninstalled is not.
#include "app/output/CameraExtensionDevice.h"
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/InstallationState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/VirtualCameraSink.h"
#include "app/shell/Settings.h"
#include "platform/core/Defaults.h"
#include "platform/media/CaptureDevice.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::PipeWireDaemon;
using test::spinUntil;
using Status = CameraExtensionInstaller::Status;
using Progress = CameraExtensionInstaller::Progress;

constexpr const char* kNode = "vantle-kestrune-stream";

class CameraExtensionInstallerEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        daemon_ = new PipeWireDaemon;
        // The helper is our child and inherits this process's environment.
        pipeWire_ = daemon_->start({{}, true, {}, QProcess::ForwardedErrorChannel});
    }
    static void TearDownTestSuite()
    {
        delete daemon_;
        daemon_ = nullptr;
    }
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(pipeWire_);
        installer_.setMode(CameraExtensionInstaller::Mode::ChildProcess);
        installer_.setHelperExecutable(QStringLiteral(VANTLE_CAMERA_HELPER));
        installer_.setHelperArguments({QStringLiteral("--socket"), socketPath()});
        installer_.setRescan([this] { ++rescans_; });
        QFile::remove(socketPath());
    }
    void TearDown() override
    {
        if (pipeWire_.ready() && installer_.childProcess()) installer_.uninstall();
    }

    QString socketPath() const { return daemon_->path(QStringLiteral("installer-camera.sock")); }

    // Every value the three published states take, in order.
    void record()
    {
        installer_.status.sink(&installer_, [this](const Status& s) { seen_ << "status " + CameraExtensionInstaller::statusText(s); });
        installer_.progress.sink(&installer_, [this](const std::optional<Progress>& p) {
            seen_ << "progress " + (p ? CameraExtensionInstaller::progressText(*p) : QStringLiteral("none"));
        });
    }

    static PipeWireDaemon* daemon_;
    static test::Readiness pipeWire_;
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath(QStringLiteral("defaults.json"))};
    CameraExtensionInstaller installer_{store_};
    int rescans_ = 0;
    QStringList seen_;
};

PipeWireDaemon* CameraExtensionInstallerEndToEndTest::daemon_ = nullptr;
test::Readiness CameraExtensionInstallerEndToEndTest::pipeWire_;

TEST_F(CameraExtensionInstallerEndToEndTest, InstallStartsTheHelperAndTheDeviceAppearsUninstallRemovesIt)
{
    record();
    Settings& settings = Settings::shared();
    std::unique_ptr<CameraExtensionDevice> observer;
    VirtualCameraSink sink(socketPath());
    ProgramFrameTap tap;
    // What the application's rescan does: once the camera is visible, observe it.
    auto rescan = [&] {
        if (auto device = sink.device(); device && !observer) {
            observer = std::make_unique<CameraExtensionDevice>(
                sink, tap, settings, CaptureDevice::pipeWireUniqueID(device->nodeName, device->nodeId));
            CameraExtensionDevice::setExtensionDevice(observer.get());
        }
    };
    installer_.setRescan([&] {
        ++rescans_;
        rescan();
    });
    sink.start();   // it connects whenever the helper appears
    InstallationState::Checks checks{[] { return true; }, [] { return true; }, [] { return true; },
                                      [] { return CameraExtensionDevice::extensionDevice() != nullptr; }, [] { return true; }};
    InstallationState checklist(checks, settings);

    installer_.install();
    EXPECT_EQ(installer_.progress.get(), Progress::installing);
    EXPECT_FALSE(installer_.errorMessage.get());
    ASSERT_TRUE(spinUntil([&] { return installer_.status.get() == Status::installed; }, 10000))
        << installer_.errorMessage.get().value_or(QString()).toStdString();
    EXPECT_EQ(store_.stringValue(CameraExtensionInstaller::kStatusKey), QStringLiteral("installed"));
    // A finished request keeps its progress.
    EXPECT_EQ(installer_.progress.get(), Progress::installing);

    ASSERT_TRUE(daemon_->waitForNode(kNode)) << "the helper published no camera node";
    ASSERT_TRUE(spinUntil([&] { return sink.device().has_value() && rescans_ > 0; }, 10000));
    EXPECT_EQ(sink.device()->name, QStringLiteral("Vantle"));
    EXPECT_EQ(sink.device()->streams.size(), 2u);
    // The request's rescan may have come before the sink saw the helper; the video
    // sources rescan again when the device list changes.
    rescan();
    ASSERT_TRUE(observer);
    ASSERT_TRUE(spinUntil([&] { return checklist.cameraExtensionInstalled.get(); }, 5000));
    EXPECT_FALSE(checklist.needsAttention());
    ASSERT_TRUE(spinUntil([&] { return !checklist.isPolling(); }, 5000));

    installer_.uninstall();
    EXPECT_EQ(installer_.progress.get(), Progress::uninstalling);
    EXPECT_FALSE(installer_.childProcess()) << "the helper is let go of at once, and ends on its own time";
    ASSERT_TRUE(spinUntil([&] { return installer_.status.get() == Status::uninstalled; }, 10000));
    EXPECT_FALSE(installer_.errorMessage.get()) << "stopping the helper ourselves is no failure";
    EXPECT_TRUE(daemon_->waitForNode(kNode, false));
    test::spinEvents();
    EXPECT_FALSE(installer_.errorMessage.get());
    EXPECT_TRUE(spinUntil([&] { return rescans_ >= 2; }, 5000)) << "no rescan after the removal";

    CameraExtensionDevice::setExtensionDevice(nullptr);
    QStringList transitions;
    for (const QString& line : seen_)
        if (transitions.isEmpty() || transitions.last() != line) transitions << line;
    EXPECT_EQ(transitions, (QStringList{"progress installing", "status installed", "progress uninstalling", "status uninstalled"}));
}

TEST_F(CameraExtensionInstallerEndToEndTest, AHelperThatDiesIsReported)
{
    installer_.install();
    ASSERT_TRUE(spinUntil([&] { return installer_.status.get() == Status::installed; }, 10000));
    ASSERT_TRUE(daemon_->waitForNode(kNode));
    ASSERT_FALSE(installer_.errorMessage.get());

    installer_.childProcess()->kill();
    ASSERT_TRUE(spinUntil([&] { return installer_.progress.get() == Progress::error; }, 10000));
    ASSERT_TRUE(installer_.errorMessage.get());
    EXPECT_TRUE(installer_.errorMessage.get()->contains(QStringLiteral("ended unexpectedly"))) << installer_.errorMessage.get()->toStdString();
    EXPECT_EQ(installer_.status.get(), Status::installed) << "a failure leaves the status as it was";
    EXPECT_TRUE(daemon_->waitForNode(kNode, false));

    // Installing again replaces the dead helper and clears the error.
    installer_.install();
    EXPECT_FALSE(installer_.errorMessage.get());
    ASSERT_TRUE(spinUntil([&] { return installer_.childProcess()->state() == QProcess::Running; }, 10000));
    EXPECT_TRUE(daemon_->waitForNode(kNode));
}

TEST_F(CameraExtensionInstallerEndToEndTest, AHelperThatCannotStartServingIsReported)
{
    // Its socket cannot be made: the helper gives up at once.
    installer_.setHelperArguments({QStringLiteral("--socket"), dir_.filePath(QStringLiteral("no/such/folder/camera.sock"))});
    installer_.install();
    ASSERT_TRUE(spinUntil([&] { return installer_.progress.get() == Progress::error; }, 10000));
    ASSERT_TRUE(installer_.errorMessage.get());
    EXPECT_TRUE(installer_.errorMessage.get()->contains(QStringLiteral("status 1"))) << installer_.errorMessage.get()->toStdString();
    EXPECT_FALSE(daemon_->hasNode(kNode));
}

} // namespace
} // namespace vantle
