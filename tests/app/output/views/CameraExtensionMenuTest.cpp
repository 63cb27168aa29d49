// "Output › Virtual Camera › Install Camera Extension" as a user chooses it, where no user
// service manager runs: the installer looks for the helper from the application's own
// folder in the build tree, finds the one built there, and starts it (a camera node in a
// private PipeWire, its lines in a log file of its own). A request that fails, or a helper
// that stops later, says so in a warning box that leaves the application usable, and in
// the log.
#include "app/audio/AudioState.h"
#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/views/OutputMenus.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "platform/core/Defaults.h"
#include "tests/support/MenuText.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;
using Status = CameraExtensionInstaller::Status;

constexpr const char* kNode = "vantle-kestrune-stream";

class NoScreenCapture : public ScreenCaptureState {};

QAction* find(QMenu& menu, const QString& title) { return test::findAction({&menu}, title); }

QMessageBox* failureBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == "cameraExtensionFailure" && box->isVisible())
            return box;
    return nullptr;
}

class CameraExtensionMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        daemon_ = new test::PipeWireDaemon;
        // The helper is the installer's child and inherits this process's environment.
        pipeWire_ = daemon_->start({{}, true, {}, QProcess::ForwardedErrorChannel});
    }
    static void TearDownTestSuite()
    {
        delete daemon_;
        daemon_ = nullptr;
    }
    void SetUp() override
    {
        // Nothing but the application's folder tells the installer where the helper is.
        qunsetenv("VANTLE_CAMERA_HELPER");
        installer_.setMode(CameraExtensionInstaller::Mode::ChildProcess);
        installer_.setApplicationDirectory(QStringLiteral(VANTLE_APP_DIR));
        outputs_.install();
        studio_.addItems(&output_);
    }
    void TearDown() override
    {
        if (installer_.childProcess()) installer_.uninstall();
        if (QMessageBox* box = failureBox()) box->close();
    }

    // Chooses "Output › Virtual Camera › <item>".
    void choose(const char* item)
    {
        QAction* action = find(*find(output_, "Virtual Camera")->menu(), item);
        ASSERT_TRUE(action) << item;
        action->trigger();
    }

    static QString helperLog()
    {
        return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/vantle-kestrune/camera-helper.log");
    }

    static test::PipeWireDaemon* daemon_;
    static test::Readiness pipeWire_;
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
    NoScreenCapture screen_;
    ProgramFeedState feed_{store_, screen_};
    CameraExtensionInstaller installer_{store_};
    OutputMenus outputs_{installer_, feed_, screen_};
    StudioOutputMenu studio_{installer_, AudioState::shared(), Settings::shared()};
    QMenu output_;
};

test::PipeWireDaemon* CameraExtensionMenuTest::daemon_ = nullptr;
test::Readiness CameraExtensionMenuTest::pipeWire_;

TEST_F(CameraExtensionMenuTest, InstallStartsTheHelperBuiltBesideTheApplication)
{
    VANTLE_REQUIRE_READY(pipeWire_);
    choose("Install Camera Extension");
    ASSERT_TRUE(spinUntil([&] { return installer_.status.get() == Status::installed || installer_.errorMessage.get(); }, 10000));
    ASSERT_EQ(installer_.status.get(), Status::installed) << installer_.errorMessage.get().value_or(QString()).toStdString();
    ASSERT_TRUE(installer_.childProcess());
    EXPECT_EQ(installer_.childProcess()->program(),
              QFileInfo(QStringLiteral(VANTLE_APP_DIR "/oskavel_Vantle_Kestrune_Camera")).canonicalFilePath());
    ASSERT_TRUE(daemon_->waitForNode(kNode)) << "the helper published no camera node";
    EXPECT_FALSE(failureBox());

    // Its lines go to its own log, not to the application's standard output.
    QFile log(helperLog());
    ASSERT_TRUE(spinUntil([&] { return log.open(QIODevice::ReadOnly) && log.readAll().contains("Vantle Virtual Camera serving"); }))
        << "nothing from the helper in " << helperLog().toStdString();

    choose("Uninstall Camera Extension");
    // The helper is asked to end; the request finishes once it has.
    EXPECT_TRUE(spinUntil([&] { return installer_.status.get() == Status::uninstalled; }, 10000));
    EXPECT_TRUE(daemon_->waitForNode(kNode, false));
    test::spinEvents();
    EXPECT_FALSE(failureBox()) << "stopping the helper ourselves is no failure";
}

TEST_F(CameraExtensionMenuTest, AnInstallWithoutAHelperIsShownAndLogged)
{
    QTemporaryDir empty;
    installer_.setApplicationDirectory(empty.path());
    test::LogCapture log;
    choose("Install Camera Extension");   // returns: the box does not hold the application up

    QMessageBox* box = failureBox();
    ASSERT_TRUE(box) << "the failure was shown nowhere";
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), "The camera extension could not be installed.");
    EXPECT_EQ(box->informativeText(), "The camera helper is missing: " + QDir(empty.path()).filePath("oskavel_Vantle_Kestrune_Camera"));
    EXPECT_TRUE(log.contains("Virtual camera: The camera helper is missing: ")) << log.lines().join('\n').toStdString();
    EXPECT_EQ(installer_.status.get(), Status::unknown) << "a failure leaves the status as it was";
}

TEST_F(CameraExtensionMenuTest, AHelperInstalledFromTheMenuThatStopsIsShownAndLogged)
{
    VANTLE_REQUIRE_READY(pipeWire_);
    choose("Install Camera Extension");
    ASSERT_TRUE(spinUntil([&] { return installer_.status.get() == Status::installed || installer_.errorMessage.get(); }, 10000));
    ASSERT_EQ(installer_.status.get(), Status::installed) << installer_.errorMessage.get().value_or(QString()).toStdString();
    ASSERT_TRUE(daemon_->waitForNode(kNode));
    EXPECT_FALSE(failureBox());

    test::LogCapture log;
    installer_.childProcess()->kill();
    ASSERT_TRUE(spinUntil([&] { return failureBox() != nullptr; }, 10000)) << "the failure was shown nowhere";
    EXPECT_EQ(failureBox()->text(), "The camera extension stopped working.");
    EXPECT_EQ(failureBox()->informativeText(), "The camera helper ended unexpectedly (crashed)");
    EXPECT_TRUE(log.contains("Virtual camera: The camera helper ended unexpectedly (crashed)"))
        << log.lines().join('\n').toStdString();
}

} // namespace
} // namespace vantle
