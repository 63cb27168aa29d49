#include "app/sources/VideoSources.h"

#include "app/link/VeskoCamera.h"
#include "app/shell/Settings.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/CaptureDeviceStream.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "tests/app/sources/FakeCaptureSession.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <map>

using namespace vantle;

namespace {

class RecordingLayer final : public CameraLayerControl {
public:
    void setCameraLUT(const std::shared_ptr<const LookupTable>& lut) override { luts.push_back(lut != nullptr); }
    void setBackgroundImage(const QImage& image) override { backgrounds.push_back(!image.isNull()); }
    void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>&) override { ++shaderUpdates; }
    void setCameraVisible(bool visible) override { visibility.push_back(visible); }
    void setCameraShaderValue(const ShaderValue&, const QString&) override {}

    std::vector<bool> luts, backgrounds, visibility;
    int shaderUpdates = 0;
};

class CountedAudience final : public VirtualCameraAudience {
public:
    int activeStreamsCount() const override { return count.load(); }
    std::atomic<int> count{0};
};

// Cameras plugged in by making device nodes in a folder of our own; a fake probe says
// what each node is.
class VideoSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VirtualCameraAudience::setCurrent(nullptr);
        store = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
        QDir(folder.path()).mkpath(QStringLiteral("dev"));
    }
    void TearDown() override
    {
        sources.reset();
        discovery.reset();
        VirtualCameraAudience::setCurrent(nullptr);
    }

    void plug(const QString& node, const QString& name, const QString& bus)
    {
        nodes[node] = {QStringLiteral("uvcvideo"), name, bus, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING};
        QFile file(folder.filePath(QStringLiteral("dev/") + node));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void unplug(const QString& node) { QFile::remove(folder.filePath(QStringLiteral("dev/") + node)); }

    void start()
    {
        CaptureDeviceDiscovery::Options options;
        options.pipeWire = false;
        options.v4l2Directory = folder.filePath(QStringLiteral("dev"));
        options.v4l2Probe = [this](const QString& path) -> std::optional<V4l2CameraBackend::Capabilities> {
            const auto it = nodes.find(QFileInfo(path).fileName());
            return it == nodes.end() ? std::nullopt : std::optional(it->second);
        };
        discovery = std::make_unique<CaptureDeviceDiscovery>(options);
        VideoSources::Dependencies deps;
        deps.store = store.get();
        deps.cameraLayer = &layer;
        deps.discovery = discovery.get();
        deps.makeStream = [this](const CaptureDevice& device, const std::optional<QString>& name) {
            return CaptureDeviceStream::make(device, name, nullptr, [this, device](const CaptureDevice&, QString*) {
                auto session = std::make_unique<test::FakeCaptureSession>();
                sessions[device.uniqueID] = session.get();
                return session;
            });
        };
        deps.makeExtensionDevice = [this](const CaptureDevice&) {
            ++extensionDevicesMade;
            return audience;
        };
        sources = std::make_unique<VideoSources>(deps);
        test::spinEvents();
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto& s : sources->videoSources.get()) list << s.displayName();
        return list;
    }
    bool waitForNames(const QStringList& expected)
    {
        return test::spinUntil([&] { return names() == expected; });
    }
    std::shared_ptr<CaptureDeviceStream> streamOf(const SourceSelection& s) const
    {
        return std::dynamic_pointer_cast<CaptureDeviceStream>(s.captureStream());
    }

    QTemporaryDir folder;
    std::unique_ptr<Defaults> store;
    std::map<QString, V4l2CameraBackend::Capabilities> nodes;
    std::map<QString, test::FakeCaptureSession*> sessions;
    RecordingLayer layer;
    std::shared_ptr<CountedAudience> audience = std::make_shared<CountedAudience>();
    int extensionDevicesMade = 0;
    std::unique_ptr<CaptureDeviceDiscovery> discovery;
    std::unique_ptr<VideoSources> sources;
};

} // namespace

// Equal names are told apart in unique-id order (the one on bus A is plain "Cam"), the
// list is sorted by name, and the program's own virtual camera is no choice but is found
// as the virtual camera, once.
TEST_F(VideoSourcesTest, ListsDisambiguatesAndSorts)
{
    plug("video0", "Cam", "B");
    plug("video2", "Cam", "A");
    plug("video4", "Cam", "C");
    plug("video6", "Another", "D");
    plug("video8", "Vantle Kestrune Stream", "E");
    test::LogCapture log;
    start();
    ASSERT_TRUE(waitForNames({"Another", "Cam", "Cam (1)", "Cam (2)"}));
    EXPECT_EQ(streamOf(sources->videoSources->at(1))->device->uniqueID, "v4l2:A");
    EXPECT_EQ(streamOf(sources->videoSources->at(2))->device->uniqueID, "v4l2:B");
    EXPECT_EQ(sources->videoSources->at(2).name(), "Cam (1)");
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("Disambiguated ")); }));
    EXPECT_EQ(extensionDevicesMade, 1);
    EXPECT_EQ(sources->extensionDevice(), audience);
    sources->updateSources();
    EXPECT_EQ(extensionDevicesMade, 1) << "made once and kept";
}

// Started with the preferred camera absent, the first listed camera becomes the main
// camera; plugging the preferred one in switches to it, and the preference stays.
TEST_F(VideoSourcesTest, PreferredCameraIsRestoredWhenItAppears)
{
    store->setValue(QStringLiteral("preferred-camera"), "Studio");
    plug("video0", "Desk", "1");
    start();
    ASSERT_TRUE(test::spinUntil([&] { return sources->mainCamera->displayName() == QLatin1String("Desk"); }));
    plug("video2", "Studio", "2");
    ASSERT_TRUE(test::spinUntil([&] { return sources->mainCamera->displayName() == QLatin1String("Studio"); }));
    EXPECT_EQ(sources->preferredCameraName(), QStringLiteral("Studio"));
    EXPECT_TRUE(sources->mainCamera->isRunning()) << "no virtual camera known: counts as watched";
    EXPECT_TRUE(SourceSelection::contains(sources->activeSources.get(), SourceSelection::captureDevice(QStringLiteral("Desk"))))
        << "the previous camera stays active";
    EXPECT_FALSE(sources->activeSources->front().isRunning()) << "the previous camera was stopped";
}

// Choosing the main camera: persisted only on request, a second choice of the same camera
// does nothing (no log), an unknown name changes nothing; the camera starts only while
// the virtual camera is watched, and the lookup table and configuration are applied.
TEST_F(VideoSourcesTest, SetMainCamera)
{
    plug("video0", "Desk", "1");
    plug("video2", "Studio", "2");
    plug("video8", "Vantle Kestrune Stream", "V");
    start();
    ASSERT_TRUE(waitForNames({"Desk", "Studio"}));
    ASSERT_EQ(sources->mainCamera->displayName(), "Desk");
    EXPECT_FALSE(sources->mainCamera->isRunning()) << "nobody watches the virtual camera";
    EXPECT_FALSE(sources->preferredCameraName()) << "chosen automatically: not persisted";

    audience->count = 1;
    const int shaderUpdates = layer.shaderUpdates;
    sources->setMainCamera(QStringLiteral("Studio"), true, std::nullopt);
    EXPECT_EQ(sources->mainCamera->displayName(), "Studio");
    EXPECT_TRUE(sources->mainCamera->isRunning());
    EXPECT_EQ(sources->preferredCameraName(), QStringLiteral("Studio"));
    EXPECT_FALSE(sources->preferredSubsourceName());
    EXPECT_EQ(layer.shaderUpdates, shaderUpdates + 1);
    ASSERT_FALSE(layer.luts.empty());
    EXPECT_FALSE(layer.luts.back()) << "no table stored for it";

    test::LogCapture log;
    sources->setMainCamera(QStringLiteral("Studio"), true, std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty());
    sources->setMainCamera(QStringLiteral("Nowhere"), true, std::nullopt);
    EXPECT_EQ(sources->mainCamera->displayName(), "Studio");
    EXPECT_EQ(sources->preferredCameraName(), QStringLiteral("Studio"));
    EXPECT_TRUE(log.contains(QStringLiteral("Setting Main Camera to source named Nowhere available devices:  Desk,Studio")));
}

// A rescan that finds the same cameras keeps their stream objects; an unplugged main
// camera leaves the list but stays the main camera, with its stream.
TEST_F(VideoSourcesTest, RescanKeepsStreamsAndUnplugKeepsMainCamera)
{
    plug("video0", "Desk", "1");
    plug("video2", "Studio", "2");
    start();
    ASSERT_TRUE(waitForNames({"Desk", "Studio"}));
    const auto desk = streamOf(sources->videoSources->at(0));
    sources->updateSources();
    EXPECT_EQ(streamOf(sources->videoSources->at(0)), desk);

    unplug("video0");
    ASSERT_TRUE(waitForNames({"Studio"}));
    EXPECT_EQ(sources->mainCamera->displayName(), "Desk");
    EXPECT_EQ(streamOf(sources->mainCamera.get()), desk);

    // Another camera of the same name on another bus is a new device: a new stream.
    plug("video0", "Desk", "9");
    ASSERT_TRUE(waitForNames({"Desk", "Studio"}));
    EXPECT_NE(streamOf(sources->videoSources->at(0)), desk);
    EXPECT_EQ(streamOf(sources->videoSources->at(0))->device->uniqueID, "v4l2:9");
}

// The shared camera: unknown names change nothing, a known one starts at once (watched
// or not) and becomes the host's presentable; stopping the host stops and forgets it.
TEST_F(VideoSourcesTest, SharedCameraAsPresentingHost)
{
    audience->count = 0;
    plug("video0", "Desk", "1");
    plug("video2", "Studio", "2");
    start();
    ASSERT_TRUE(waitForNames({"Desk", "Studio"}));
    EXPECT_EQ(sources->presentable(), nullptr);
    EXPECT_FALSE(sources->setSharedCamera(QStringLiteral("Nowhere"), std::nullopt));
    EXPECT_EQ(sources->sharedCamera->name(), "none");

    ASSERT_TRUE(sources->setSharedCamera(QStringLiteral("Studio"), std::nullopt));
    EXPECT_TRUE(sources->sharedCamera->isRunning());
    const auto studio = streamOf(sources->sharedCamera.get());
    EXPECT_EQ(sources->presentable().get(), static_cast<Presentable*>(studio.get()));
    EXPECT_TRUE(SourceSelection::contains(sources->activeSources.get(), sources->sharedCamera.get()));

    bool stopped = false;
    sources->stop([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(studio->isRunning());
    EXPECT_EQ(sources->sharedCamera->name(), "none");
    EXPECT_FALSE(SourceSelection::contains(sources->activeSources.get(), SourceSelection::captureDevice(QStringLiteral("Studio"))));
    EXPECT_TRUE(SourceSelection::contains(sources->activeSources.get(), SourceSelection::captureDevice(QStringLiteral("Desk"))));
}

// The demo-mode camera is stored by name, restored on refresh, and cleared without a
// stored value.
TEST_F(VideoSourcesTest, DemoModeCamera)
{
    plug("video0", "Desk", "1");
    plug("video2", "Studio", "2");
    start();
    ASSERT_TRUE(waitForNames({"Desk", "Studio"}));
    sources->setDemoModeCamera(QStringLiteral("Studio"));
    EXPECT_EQ(sources->demoModeCameraSource->name(), "Studio");
    EXPECT_EQ(sources->demoModeCameraStream.get(), streamOf(sources->videoSources->at(1)));
    EXPECT_EQ(sources->demoModeCameraName(), QStringLiteral("Studio"));

    sources->setDemoModeCamera(std::nullopt);
    EXPECT_EQ(sources->demoModeCameraSource->name(), "none");
    EXPECT_EQ(sources->demoModeCameraStream.get(), nullptr);
    EXPECT_FALSE(store->contains(QStringLiteral("demo-mode-camera-name")));

    store->setValue(QStringLiteral("demo-mode-camera-name"), "Desk");
    sources->updateSources();
    EXPECT_EQ(sources->demoModeCameraSource->name(), "Desk");
}

// Activating by name, and toggling the main camera (the layer follows).
TEST_F(VideoSourcesTest, ActivateAndToggle)
{
    plug("video0", "Desk", "1");
    plug("video2", "Studio", "2");
    plug("video8", "Vantle Kestrune Stream", "V");
    start();
    ASSERT_TRUE(waitForNames({"Desk", "Studio"}));
    const auto before = sources->activeSources->size();
    sources->activateSource(std::nullopt);
    sources->activateSource(QStringLiteral("Nowhere"));
    EXPECT_EQ(sources->activeSources->size(), before);
    sources->activateSource(QStringLiteral("Studio"));
    sources->activateSource(QStringLiteral("Studio"));
    EXPECT_EQ(sources->activeSources->size(), before + 1);

    ASSERT_FALSE(sources->mainCamera->isRunning());
    sources->toggleMainCamera();
    EXPECT_TRUE(sources->mainCamera->isRunning());
    EXPECT_EQ(layer.visibility.back(), true);
    sources->toggleMainCamera();
    EXPECT_FALSE(sources->mainCamera->isRunning());
    EXPECT_EQ(layer.visibility.back(), false);
}

namespace {

// A webcam-app camera with two lenses that records what it is asked to select.
struct TwoLensCamera final : VeskoCamera {
    QString name() const override { return QStringLiteral("Phone"); }
    std::vector<VideoSourceProxy> sources() const override
    {
        return {{QStringLiteral("wide"), QStringLiteral("Wide"), QStringLiteral("camera")},
                {QStringLiteral("tele lens"), QStringLiteral("Telephoto"), QStringLiteral("camera")}};
    }
    std::optional<VideoSourceProxy> selectedSource() const override { return selected; }
    void selectSource(const QString& id) override { requests << id; }
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
    std::optional<VideoSourceProxy> selected;
    QStringList requests;
};

} // namespace

// Choosing a webcam-app camera with a lens asks the camera for that lens when it offers
// it, as main camera and as shared camera; the camera's reported lens counts as what is
// selected, so asking again for it does nothing and another lens of the same camera is
// asked for.
TEST_F(VideoSourcesTest, AWebcamAppCamerasLensIsSelectedWhenItOffersIt)
{
    start();
    struct Case {
        std::optional<QString> requested;
        QStringList asked;
    };
    const Case cases[] = {
        {QStringLiteral("tele lens"), {"tele lens"}},
        {QStringLiteral("zoom"), {}},   // a lens the camera does not offer
        {std::nullopt, {}},
    };
    for (const bool shared : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE((shared ? "shared " : "main ") + c.requested.value_or(QStringLiteral("none")).toStdString());
            sources->mainCamera = SourceSelection::none();
            sources->rebuildSources(std::nullopt, std::vector<std::shared_ptr<VeskoCamera>>{});
            auto camera = std::make_shared<TwoLensCamera>();
            sources->rebuildSources(std::nullopt, std::vector<std::shared_ptr<VeskoCamera>>{camera});
            if (shared)
                EXPECT_TRUE(sources->setSharedCamera(QStringLiteral("Phone"), c.requested));
            else
                sources->setMainCamera(QStringLiteral("Phone"), true, c.requested);
            EXPECT_EQ((shared ? sources->sharedCamera : sources->mainCamera)->displayName(), QStringLiteral("Phone"));
            EXPECT_EQ(camera->requests, c.asked);
            if (!shared) {
                EXPECT_EQ(sources->preferredSubsourceName(), c.requested) << "remembered as asked, offered or not";
            }
        }

    sources->mainCamera = SourceSelection::none();
    sources->rebuildSources(std::nullopt, std::vector<std::shared_ptr<VeskoCamera>>{});
    auto camera = std::make_shared<TwoLensCamera>();
    sources->rebuildSources(std::nullopt, std::vector<std::shared_ptr<VeskoCamera>>{camera});
    sources->setMainCamera(QStringLiteral("Phone"), false, std::nullopt);
    camera->selected = camera->sources().front();
    EXPECT_EQ(sources->mainCamera->selectedSubsourceID(), QStringLiteral("wide"));
    sources->setMainCamera(QStringLiteral("Phone"), false, QStringLiteral("wide"));
    EXPECT_TRUE(camera->requests.isEmpty()) << "the device already shows it";
    sources->setMainCamera(QStringLiteral("Phone"), false, QStringLiteral("tele lens"));
    EXPECT_EQ(camera->requests, QStringList{"tele lens"});
}
