// The running program's parts, built as the application builds them, with the real camera
// helper on a private PipeWire that this process joins: what the parts find of the helper,
// what they tell it, and how whoever watches the program picture keeps the camera running.
#include "app/main/ProgramParts.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/VirtualCameraSink.h"
#include "app/output/views/CameraPreview.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "app/shell/views/ProgramWindow.h"
#include "camera-extension/protocol/CameraProtocol.h"
#include "tests/platform/media/PipeWireFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace vantle {
namespace {

using test::spinUntil;

constexpr QRgb kCameraColour = 0xff00ff00;

// The test camera's green at the picture's centre, give or take the conversions on the way.
bool showsTheCamera(const QImage& picture)
{
    if (picture.isNull()) return false;
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return centre.green() > 200 && centre.red() < 60 && centre.blue() < 60;
}

class ProgramPartsTest : public test::PrivatePipeWireSuite {
protected:
    void SetUp() override
    {
        PrivatePipeWireSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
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

// One kind of watcher of the program picture: how it starts watching (it stops when the
// handle goes) and the picture it is shown.
struct Watcher {
    const char* name;
    std::function<std::shared_ptr<QObject>(test::PrivatePipeWire&)> open;
    std::function<QImage(QObject*)> picture;
};

void PrintTo(const Watcher& watcher, std::ostream* out) { *out << watcher.name; }

const Watcher kWatchers[] = {
    {"ProgramWindow",
     [](test::PrivatePipeWire&) {
         auto window = std::make_shared<ProgramWindow>();
         window->resize(480, 270);
         window->show();
         return window;
     },
     [](QObject* window) { return static_cast<ProgramWindow*>(window)->grab().toImage(); }},
    {"CameraPreview",
     [](test::PrivatePipeWire&) {
         auto preview = std::make_shared<CameraPreview>(false);
         preview->resize(640, 360);
         preview->show();
         return preview;
     },
     [](QObject* preview) { return static_cast<CameraPreview*>(preview)->picture(); }},
    {"VirtualCameraReader",
     [](test::PrivatePipeWire& session) {
         std::shared_ptr<QProcess> reader = session.launch(
             QStringLiteral("gst-launch-1.0"),
             {QStringLiteral("-q"), QStringLiteral("pipewiresrc"), QStringLiteral("target-object=vantle-kestrune-stream"),
              QStringLiteral("stream-properties=p,media.class=Stream/Input/Video,media.type=Video"), QStringLiteral("!"),
              QStringLiteral("fakesink")});
         // It closes the camera when the handle goes.
         return std::shared_ptr<QObject>(reader.get(), [reader](QObject*) { test::PipeWireDaemon::end(reader.get()); });
     },
     // What it is sent.
     [](QObject*) { return ProgramFrameTap::shared().newestImage(); }},
};

class ProgramPartsWatcherTest : public ProgramPartsTest, public ::testing::WithParamInterface<Watcher> {};

// Whoever watches the program picture (a program window, the camera preview, an outside
// reader of the virtual camera), the camera runs for it and it is shown the camera; when
// it stops watching, the camera stops.
TEST_P(ProgramPartsWatcherTest, RunsTheCameraAndSeesIt)
{
    ProgramParts parts;
    VirtualCameraRenderer::shared().start();   // as the application does once launched
    ASSERT_TRUE(foundObserver());
    // The camera comes while nobody watches the program picture: it is chosen, not run.
    VideoSourcesState& sources = VideoSourcesState::shared();
    pipeWire->startCamera(QStringLiteral("test-cam"), QStringLiteral("Test Camera"), kCameraColour, 320, 240);
    ASSERT_TRUE(spinUntil([&] { return sources.mainCamera->displayName() == QStringLiteral("Test Camera"); }, 10000));
    test::spinEvents();
    EXPECT_FALSE(sources.mainCamera->isRunning()) << "the camera runs for nobody";

    std::shared_ptr<QObject> watching = GetParam().open(*pipeWire);
    EXPECT_TRUE(spinUntil([&] { return sources.mainCamera->isRunning() && showsTheCamera(GetParam().picture(watching.get())); },
                          10000));
    watching.reset();
    EXPECT_TRUE(spinUntil([&] { return !sources.mainCamera->isRunning(); }, 10000)) << "the camera runs on for nobody";
}

INSTANTIATE_TEST_SUITE_P(Watchers, ProgramPartsWatcherTest, ::testing::ValuesIn(kWatchers),
                         [](const ::testing::TestParamInfo<Watcher>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantle
