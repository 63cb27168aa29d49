// The command path and the controls placement of a webcam-app sub-source row.
#include "app/link/VeskoSubsourceRow.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Slashes inside a name or id pass through unescaped, while a space, ?, # and % are
// percent-encoded, so "A/B" with "lens/2" gives four segments after camera. Other text is encoded
// per UTF-8 byte: é becomes %C3%A9.
TEST(VeskoSubsourceRowTest, PathEncodesNameAndIdForAUrlPath)
{
    const struct {
        const char* name;
        const char* id;
        const char* path;
    } cases[] = {
        {"Studio iPhone", "back wide", "camera/Studio%20iPhone/back%20wide"},
        {"A/B", "lens/2", "camera/A/B/lens/2"},
        {"", "front", "camera//front"},   // before the device named itself
        {"Café?#", "100%", "camera/Caf%C3%A9%3F%23/100%25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const VeskoSubsourceRow row{QString::fromUtf8(c.name), VideoSourceProxy{QString::fromUtf8(c.id), {}, {}}};
        EXPECT_EQ(row.path(), QString::fromUtf8(c.path));
    }
}

TEST(VeskoSubsourceRowTest, OnlyTheSelectedSubsourceShowsTheControls)
{
    const VeskoSubsourceRow first{"Cam", {"wide", "Wide", "camera"}};
    const VeskoSubsourceRow second{"Cam", {"tele", "Telephoto", "camera"}};
    const std::optional<VideoSourceProxy> selected = VideoSourceProxy{"tele", "Telephoto", "camera"};
    // Both rows share the device name "Cam", so the sub-source has to decide. With no selection,
    // the row that matched a moment ago turns false as well.
    EXPECT_FALSE(first.showsControls(selected));
    EXPECT_TRUE(second.showsControls(selected));
    EXPECT_FALSE(second.showsControls(std::nullopt));
}

} // namespace
} // namespace vantle
