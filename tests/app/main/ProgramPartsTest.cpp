// The running program's parts, built as the application builds them, with the real camera
// helper on a private PipeWire that this process joins: what the parts find of the helper
// and what they tell it.
#include "app/main/ProgramParts.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/output/VirtualCameraSink.h"
#include "app/shell/Settings.h"
#include "camera-extension/protocol/CameraProtocol.h"
#include "tests/platform/media/PipeWireFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vantle {
namespace {

using test::spinUntil;

class ProgramPartsTest : public test::PrivatePipeWireSuite {
protected:
    void SetUp() override
    {
        PrivatePipeWireSuite::SetUp();
        if (IsSkipped()) return;
        // The helper serves where the application looks for it: its socket in the runtime
        // folder they share.
        QFile::remove(socket());
        helper_ = pipeWire->launch(QStringLiteral(VANTLE_CAMERA_HELPER), {});
        ASSERT_TRUE(spinUntil([&] { return QFile::exists(socket()) || helper_->state() == QProcess::NotRunning; }, 10000));
        ASSERT_EQ(helper_->state(), QProcess::Running) << "the camera helper did not start";
    }
    void TearDown() override { test::PipeWireDaemon::end(helper_.get()); }

    // The observer of the helper's device once the parts found it and its node.
    static CameraExtensionDevice* foundObserver()
    {
        CameraExtensionDevice* observer = nullptr;
        spinUntil(
            [&] {
                observer = CameraExtensionDevice::extensionDevice();
                return observer && observer->deviceObjectID();
            },
            10000);
        return observer && observer->deviceObjectID() ? observer : nullptr;
    }

    // Whether the helper now uses `value` for the property `code`. A write alone sends no
    // notice, but every client that connects is told all the values: ask with a client of
    // our own, again until the answer comes from after the write.
    bool helperUses(const char* code, const Json& value) const
    {
        std::unique_ptr<VirtualCameraSink> probe;
        return spinUntil(
            [&] {
                if (probe && probe->properties().value(code, Json()) == value) return true;
                if (!probe || probe->properties().contains(code)) {
                    probe = std::make_unique<VirtualCameraSink>(socket());
                    probe->start();
                }
                return false;
            },
            10000);
    }
    static QString socket() { return pipeWire->path(QString::fromLatin1(camera::kSocketName)); }

    std::unique_ptr<QProcess> helper_;
};

TEST_F(ProgramPartsTest, TheCameraObserverFindsTheHelpersDeviceAndTheSettingsReachIt)
{
    Settings& settings = Settings::shared();
    settings.debugCameraExtension.set(true);   // on before the device is found
    ProgramParts parts;
    CameraExtensionDevice* observer = foundObserver();
    ASSERT_TRUE(observer) << "the observer never found the helper's device";
    EXPECT_TRUE(observer->sinkStreamID());

    // The helper's figures reach the observer: nobody reads the camera, and this process
    // is its client.
    EXPECT_TRUE(spinUntil([&] { return observer->activeStreamsCount.get() == 0; }, 10000));
    EXPECT_TRUE(spinUntil([&] { return observer->clientProcessIdentifiers.get() == std::vector<std::int32_t>{::getpid()}; }))
        << observer->clientProcessIdentifiers->size() << " client processes";

    // The settings reach the helper: the overlay set before the device was found, then
    // each change.
    EXPECT_TRUE(helperUses("dbng", true));
    settings.use60fps.set(true);
    EXPECT_TRUE(helperUses("fpsi", 60));
    settings.use60fps.set(false);
    settings.debugCameraExtension.set(false);
    EXPECT_TRUE(helperUses("fpsi", 30));
    EXPECT_TRUE(helperUses("dbng", false));
}

} // namespace
} // namespace vantle
