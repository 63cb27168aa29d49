// Finding the loopback output: only devices whose driver is v4l2 loopback and whose card
// label is "Vantle" are taken, never a real camera nor another program's loopback device;
// no device at all is not an error.
// The tree is a fake one: device nodes are plain files that name the driver the node
// would report.
#include "camera-extension/LoopbackDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vantle {
namespace {

namespace fs = std::filesystem;

class LoopbackDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("vantle-loopback-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "sys");
        fs::create_directories(root_ / "dev");
        roots_ = {(root_ / "sys").string(), (root_ / "dev").string()};
    }
    void TearDown() override { fs::remove_all(root_); }

    // A video node: its sysfs entry with the card label, and its device node.
    void addNode(const std::string& entry, const std::string& label, const std::string& driver)
    {
        fs::create_directories(root_ / "sys" / entry);
        std::ofstream(root_ / "sys" / entry / "name") << label << "\n";
        std::ofstream(root_ / "dev" / entry) << "fake";
        drivers_[(root_ / "dev" / entry).string()] = driver;
    }

    std::vector<std::string> found(const LoopbackDevice::Roots& roots)
    {
        std::vector<std::string> names;
        for (const auto& candidate : LoopbackDevice::discover(roots, [this](const std::string& path) -> std::optional<std::string> {
                 auto it = drivers_.find(path);
                 if (it == drivers_.end() || it->second.empty()) return std::nullopt;   // cannot be opened
                 return it->second;
             }))
            names.push_back(fs::path(candidate.path).filename().string() + "=" + candidate.name);
        return names;
    }

    fs::path root_;
    LoopbackDevice::Roots roots_;
    std::map<std::string, std::string> drivers_;
};

TEST_F(LoopbackDeviceTest, TakesOnlyLoopbackDevicesLabelledAsItsOwn)
{
    struct Node {
        const char* entry;
        const char* label;
        const char* driver;
    };
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no video devices", {}, {}},
        {"only a real camera", {{"video0", "Integrated Camera", "uvcvideo"}, {"video1", "Integrated Camera", "uvcvideo"}}, {}},
        {"a loopback beside a real camera",
         {{"video0", "Integrated Camera", "uvcvideo"}, {"video2", "Vantle", "v4l2 loopback"}},
         {"video2=Vantle"}},
        {"only another program's loopback devices",
         {{"video2", "Dummy video device (0x0000)", "v4l2 loopback"}, {"video3", "Other Virtual Camera", "v4l2 loopback"}},
         {}},
        {"the own label beside a lower-numbered loopback of another program",
         {{"video3", "Other Camera", "v4l2 loopback"}, {"video7", "Vantle", "v4l2 loopback"}},
         {"video7=Vantle"}},
        {"a label that only resembles the own one",
         {{"video1", "Vantle 2", "v4l2 loopback"}, {"video2", "vantle", "v4l2 loopback"}},
         {}},
        {"numeric, not text, order",
         {{"video10", "Vantle", "v4l2 loopback"}, {"video2", "Vantle", "v4l2 loopback"}},
         {"video2=Vantle", "video10=Vantle"}},
        {"a node that cannot be opened, and entries that are no video nodes",
         {{"video4", "Vantle", ""}, {"v4l-subdev0", "Vantle", "v4l2 loopback"}, {"videoX", "Vantle", "v4l2 loopback"},
          {"video5", "Vantle", "v4l2 loopback"}},
         {"video5=Vantle"}},
        {"a driver name that only resembles the loopback one", {{"video0", "Vantle", "v4l2 loopback2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        drivers_.clear();
        for (const Node& node : c.nodes) addNode(node.entry, node.label, node.driver);
        EXPECT_EQ(found(roots_), c.expected);
    }
}

TEST_F(LoopbackDeviceTest, MissingTreeFindsNothing)
{
    EXPECT_TRUE(found({(root_ / "absent").string(), (root_ / "dev").string()}).empty());
}

TEST_F(LoopbackDeviceTest, PlainFilesAreNeverTakenForDevices)
{
    // With the real driver query a fake node cannot answer the capability query, so a
    // misconfigured root can never make the helper write frames into ordinary files.
    addNode("video0", "Vantle", "v4l2 loopback");
    EXPECT_FALSE(LoopbackDevice::queryDriver((root_ / "dev" / "video0").string()));
    EXPECT_TRUE(LoopbackDevice::discover(roots_).empty());
    EXPECT_EQ(LoopbackDevice::openFirst(1920, 1080, roots_), nullptr);
}

} // namespace
} // namespace vantle
