// The device observer and the client mirror against a fake camera helper: a listening
// camera socket in the test that sends the helper's notices and records what the
// application writes. No PipeWire needed; the real helper is covered elsewhere.
#include "app/output/CameraExtensionDevice.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/VirtualCameraClientInformation.h"
#include "app/output/VirtualCameraSink.h"
#include "camera-extension/protocol/CameraSocket.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantle {
namespace {

using test::spinUntil;

// The helper's camera as the camera list names it: by its PipeWire node.
const QString kCameraID = QStringLiteral("pipewire:vantle-kestrune-stream");

class FakeHelper {
public:
    explicit FakeHelper(const std::string& path)
    {
        std::string error;
        server_ = camera::CameraSocket::listen(path, &error);
    }
    bool accept()
    {
        return spinUntil([&] {
            client_ = server_.accept();
            return client_.isOpen();
        });
    }
    void sendDevice(std::vector<std::uint32_t> streams, std::uint64_t serial = 77,
                    const char* id = "E6690F0C-B369-4C7F-AE90-F4BA7666CC83")
    {
        Json device{{"name", "Vantle"}, {"model", "Vantle Model"}, {"deviceID", id}};
        device["node"] = {{"name", "vantle-kestrune-stream"}, {"id", 40}, {"serial", serial}};
        device["streams"] = Json::array();
        for (auto s : streams) device["streams"].push_back({{"id", s}, {"name", "s"}});
        client_.send(camera::Message::text(camera::MessageType::Device, device.dump()));
    }
    // The helper ends: its connection to the application goes.
    void end()
    {
        client_.close();
        server_.close();
    }
    void sendProperties(const Json& properties)
    {
        client_.send(camera::Message::text(camera::MessageType::Properties, properties.dump()));
    }
    // Everything the application sent since the last call.
    std::vector<camera::Message> received()
    {
        std::vector<camera::Message> messages;
        for (;;) {
            auto r = client_.receive();
            if (r.fd >= 0) ::close(r.fd);
            if (r.status != camera::CameraSocket::Status::Ok) break;
            messages.push_back(std::move(r.message));
        }
        return messages;
    }
    std::vector<Json> writes()
    {
        std::vector<Json> out;
        for (const auto& m : received())
            if (m.type == camera::MessageType::SetProperties) out.push_back(Json::parse(m.textPayload()));
        return out;
    }

private:
    camera::CameraSocket server_;
    camera::CameraSocket client_;
};

class CameraExtensionDeviceTest : public ::testing::Test {
protected:
    CameraExtensionDeviceTest() : helper_(socketPath()), sink_(QString::fromStdString(socketPath())) {}
    std::string socketPath() const { return temporary_.dir.filePath("camera.sock").toStdString(); }
    // Connects the sink and gives it a device with two streams.
    void connectDevice()
    {
        sink_.start();
        ASSERT_TRUE(helper_.accept());
        helper_.sendDevice({11, 12});
        ASSERT_TRUE(spinUntil([&] { return sink_.device().has_value(); }));
        test::spinEvents();
    }

    test::TemporarySettings temporary_;
    Settings& settings_ = temporary_.settings;
    FakeHelper helper_;
    VirtualCameraSink sink_;
    ProgramFrameTap tap_;
};

TEST_F(CameraExtensionDeviceTest, PublishesTheHelpersValuesOnlyWhenTheyChange)
{
    connectDevice();
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
    EXPECT_EQ(device.activeStreamsCount.get(), 1);   // before any notice
    EXPECT_TRUE(device.clientProcessIdentifiers->empty());
    EXPECT_EQ(device.deviceObjectID(), 77u);
    EXPECT_EQ(device.sinkStreamID(), 12u);

    int counts = 0, lists = 0;
    device.activeStreamsCount.sink(nullptr, [&](const int&) { ++counts; });
    device.clientProcessIdentifiers.sink(nullptr, [&](const std::vector<std::int32_t>&) { ++lists; });

    helper_.sendProperties({{"pids", "12,abc,,+7,-3"}, {"clco", 3}, {"stco", 0}, {"fpsi", 30}, {"dbng", false}});
    ASSERT_TRUE(spinUntil([&] { return device.activeStreamsCount.get() == 0; }));
    EXPECT_EQ(device.clientProcessIdentifiers.get(), (std::vector<std::int32_t>{12, 7, -3}));
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(lists, 1);

    // The same values again publish nothing; a changed count publishes only the count.
    helper_.sendProperties({{"pids", "12,7,-3"}, {"stco", 0}});
    helper_.sendProperties({{"pids", "12,7,-3"}, {"stco", 2}, {"readers", {{{"pid", 7}, {"name", "gst-launch-1.0"}}}}});
    ASSERT_TRUE(spinUntil([&] { return device.activeStreamsCount.get() == 2; }));
    EXPECT_EQ(counts, 2);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(device.clientApplicationNames.get(), QStringList{"gst-launch-1.0"});

    // Missing or mistyped values store nothing.
    helper_.sendProperties({{"stco", "two"}});
    ASSERT_TRUE(spinUntil([&] { return sink_.properties().value("stco", Json()).is_string(); }));
    test::spinEvents();
    EXPECT_EQ(device.activeStreamsCount.get(), 2);
    EXPECT_EQ(device.clientProcessIdentifiers->size(), 3u);
}

TEST_F(CameraExtensionDeviceTest, TheProgramsOwnWatchersCountAmongTheReadersOnceTheHelperReported)
{
    connectDevice();
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
    tap_.addWatcher();
    EXPECT_EQ(device.activeStreamsCount.get(), 1) << "nothing reported yet: the initial count stays";

    helper_.sendProperties({{"pids", "12"}, {"stco", 0}});
    ASSERT_TRUE(spinUntil([&] { return device.clientProcessIdentifiers->size() == 1; }));
    EXPECT_EQ(device.activeStreamsCount.get(), 1);   // the window, no reader
    tap_.addWatcher();
    EXPECT_EQ(device.activeStreamsCount.get(), 2);
    helper_.sendProperties({{"pids", "12"}, {"stco", 3}});
    ASSERT_TRUE(spinUntil([&] { return device.activeStreamsCount.get() == 5; }));
    tap_.removeWatcher();
    tap_.removeWatcher();
    EXPECT_EQ(device.activeStreamsCount.get(), 3);
    helper_.sendProperties({{"pids", "12"}, {"stco", 0}});
    ASSERT_TRUE(spinUntil([&] { return device.activeStreamsCount.get() == 0; }));
}

TEST_F(CameraExtensionDeviceTest, SinkIsTheSecondOfExactlyTwoStreamsLookedUpAnew)
{
    connectDevice();
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
    EXPECT_EQ(device.sinkStreamID(), 12u);
    struct Case {
        std::vector<std::uint32_t> streams;
        std::optional<std::uint32_t> sink;
    } cases[] = {{{21, 22}, 22u}, {{31}, std::nullopt}, {{41, 42, 43}, std::nullopt}, {{51, 52}, 52u}};
    for (const auto& c : cases) {
        helper_.sendDevice(c.streams);
        ASSERT_TRUE(spinUntil([&] { return sink_.device() && sink_.device()->streams.size() == c.streams.size() &&
                                           sink_.device()->streams[0].id == c.streams[0]; }));
        EXPECT_EQ(device.sinkStreamID(), c.sink);
    }
    // Another camera is not the helper's, nor is the id the helper gives its device, which
    // no camera in the list goes by.
    for (const char* id : {"pipewire:test-cam", "E6690F0C-B369-4C7F-AE90-F4BA7666CC83", "v4l2:usb-0000:00:14.0-1"}) {
        CameraExtensionDevice other(sink_, tap_, settings_, QString::fromLatin1(id));
        EXPECT_FALSE(other.deviceObjectID()) << id;
        EXPECT_FALSE(other.sinkStreamID()) << id;
    }
}

TEST_F(CameraExtensionDeviceTest, WritesTheSettingsAtStartOnChangeAndToANewHelper)
{
    connectDevice();
    helper_.received();
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
    std::vector<Json> writes;
    ASSERT_TRUE(spinUntil([&] {
        for (auto& w : helper_.writes()) writes.push_back(w);
        return writes.size() >= 2;
    }));
    EXPECT_EQ(writes[0], (Json{{"dbng", false}}));
    EXPECT_EQ(writes[1], (Json{{"fpsi", 30}}));

    writes.clear();
    settings_.use60fps.set(true);
    settings_.use60fps.set(false);
    settings_.debugCameraExtension.set(true);
    ASSERT_TRUE(spinUntil([&] {
        for (auto& w : helper_.writes()) writes.push_back(w);
        return writes.size() >= 3;
    }));
    EXPECT_EQ(writes[0], (Json{{"fpsi", 60}}));
    EXPECT_EQ(writes[1], (Json{{"fpsi", 30}}));
    EXPECT_EQ(writes[2], (Json{{"dbng", true}}));

    // A replaced helper (a new node) gets both settings again.
    writes.clear();
    helper_.sendDevice({61, 62}, 99);
    ASSERT_TRUE(spinUntil([&] {
        for (auto& w : helper_.writes()) writes.push_back(w);
        return writes.size() >= 2;
    }));
    EXPECT_EQ(writes[0], (Json{{"dbng", true}}));
    EXPECT_EQ(writes[1], (Json{{"fpsi", 30}}));
}

TEST_F(CameraExtensionDeviceTest, ADeviceThatArrivesWhileOneSettingIsWrittenStillGetsTheOther)
{
    sink_.start();
    ASSERT_TRUE(helper_.accept());
    settings_.debugCameraExtension.set(true);
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);   // no device yet: nothing written
    // The sink knows the device a moment before the main thread hears of it; a setting
    // changed in that moment is written at once, and the other must follow all the same.
    helper_.sendDevice({11, 12});
    for (int i = 0; i < 10000 && !sink_.device(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(sink_.device());
    settings_.use60fps.set(true);

    std::vector<Json> writes;
    spinUntil([&] {
        for (auto& w : helper_.writes()) writes.push_back(w);
        return writes.size() >= 2;
    });
    EXPECT_EQ(writes, (std::vector<Json>{Json{{"fpsi", 60}}, Json{{"dbng", true}}}));
}

TEST_F(CameraExtensionDeviceTest, WithoutAHelperNothingIsReadOrWritten)
{
    // The sink never connects: no device, no ids, the initial values stay.
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
    settings_.use60fps.set(true);
    EXPECT_FALSE(device.deviceObjectID());
    EXPECT_FALSE(device.sinkStreamID());
    device.update();
    EXPECT_EQ(device.activeStreamsCount.get(), 1);
    EXPECT_EQ(sink_.enqueue(sink_.acquireBuffer()), VirtualCameraSink::EnqueueResult::NotConnected);
}

TEST_F(CameraExtensionDeviceTest, ClientMirrorStopsAndStartsSourcesOnTheMainThread)
{
    connectDevice();
    CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
    std::vector<QString> passes;
    VirtualCameraClientInformation::SourcePasses sourcePasses{[&] { passes.push_back("stop"); },
                                                              [&] { passes.push_back("start"); }};

    // No observer: nothing subscribed, ever.
    VirtualCameraClientInformation without(nullptr, sourcePasses);
    EXPECT_EQ(without.virtualCameraActiveStreamCount.get(), 1);

    VirtualCameraClientInformation info(&device, sourcePasses);
    // The current count (1) arrives at once: a start pass, queued to the main thread.
    EXPECT_TRUE(passes.empty());
    test::spinEvents();
    EXPECT_EQ(passes, (std::vector<QString>{"start"}));

    helper_.sendProperties({{"pids", "5,6"}, {"stco", 0}});
    ASSERT_TRUE(spinUntil([&] { return info.virtualCameraActiveStreamCount.get() == 0; }));
    test::spinEvents();
    EXPECT_EQ(info.virtualCameraClientProcessIdentifiers.get(), (std::vector<std::int32_t>{5, 6}));
    helper_.sendProperties({{"pids", "5,6"}, {"stco", 1}});
    ASSERT_TRUE(spinUntil([&] { return info.virtualCameraActiveStreamCount.get() == 1; }));
    test::spinEvents();
    EXPECT_EQ(passes, (std::vector<QString>{"start", "stop", "start"}));
    EXPECT_EQ(without.virtualCameraActiveStreamCount.get(), 1);
}

// The diagnostics call the camera active only while the helper is connected: not before it
// ever was, whatever the initial stream count, and not after it went, whatever it last said.
TEST_F(CameraExtensionDeviceTest, ClientMirrorIsActiveOnlyWhileTheHelperIsConnected)
{
    VirtualCameraClientInformation::SourcePasses none;
    VirtualCameraClientInformation standIn(nullptr, nullptr, none);
    VirtualCameraClientInformation info(&sink_, nullptr, none);
    EXPECT_EQ(info.virtualCameraActiveStreamCount.get(), 1);
    EXPECT_FALSE(info.virtualCameraActive()) << "no helper runs yet";

    connectDevice();
    ASSERT_TRUE(spinUntil([&] { return info.virtualCameraConnected.get(); }));
    EXPECT_TRUE(info.virtualCameraActive());
    {
        // Made with the device, the mirror follows the device's sink.
        CameraExtensionDevice device(sink_, tap_, settings_, kCameraID);
        VirtualCameraClientInformation withDevice(&device, none);
        EXPECT_TRUE(withDevice.virtualCameraConnected.get());
    }

    helper_.end();
    ASSERT_TRUE(spinUntil([&] { return !info.virtualCameraConnected.get(); }));
    EXPECT_FALSE(info.virtualCameraActive());
    EXPECT_FALSE(standIn.virtualCameraActive());
}

// The diagnostics are made when their window first opens, often before the helper runs:
// the mirror then takes up the device observer found later, and a replacement after it.
TEST_F(CameraExtensionDeviceTest, ClientMirrorFollowsADeviceObserverFoundAfterIt)
{
    CameraExtensionDevice::setExtensionDevice(nullptr);
    VirtualCameraClientInformation info(&sink_, nullptr, {});
    info.followExtensionDevice();
    EXPECT_TRUE(info.virtualCameraClientProcessIdentifiers->empty());

    connectDevice();
    CameraExtensionDevice first(sink_, tap_, settings_, kCameraID);
    CameraExtensionDevice::setExtensionDevice(&first);
    helper_.sendProperties({{"pids", "41"}, {"stco", 0}});
    ASSERT_TRUE(spinUntil([&] {
        return info.virtualCameraClientProcessIdentifiers.get() == std::vector<std::int32_t>{41} &&
               info.virtualCameraActiveStreamCount.get() == 0;
    }));
    EXPECT_TRUE(info.virtualCameraConnected.get());
    EXPECT_FALSE(info.virtualCameraActive()) << "connected, but nothing reads the camera";

    {
        // The camera list is rebuilt: a new observer takes the old one's place.
        CameraExtensionDevice second(sink_, tap_, settings_, kCameraID);
        CameraExtensionDevice::setExtensionDevice(&second);
        test::spinEvents();
        helper_.sendProperties({{"pids", "41,42"}, {"stco", 2}});
        ASSERT_TRUE(spinUntil([&] { return info.virtualCameraActiveStreamCount.get() == 2; }));
        EXPECT_EQ(info.virtualCameraClientProcessIdentifiers.get(), (std::vector<std::int32_t>{41, 42}));
        EXPECT_TRUE(info.virtualCameraActive());
        CameraExtensionDevice::setExtensionDevice(nullptr);
    }
    // With no observer left the last values stay, and nothing reads a destroyed one.
    test::spinEvents();
    helper_.sendProperties({{"pids", "43"}, {"stco", 0}});
    test::spinEvents();
    EXPECT_EQ(info.virtualCameraActiveStreamCount.get(), 2);
}

} // namespace
} // namespace vantle
