// The diagnostics model is made once, on its first use, by the factory installed before
// it; without one the stand-in keeps the initial values (no clients, one stream).
#include "app/shell/DebugInfo.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

class FakeDebugInfo final : public DebugInfo {
public:
    FakeDebugInfo() { virtualCameraActiveStreamCount.set(0); }
};

TEST(DebugInfoTest, MadeOnceOnFirstUseByTheInstalledFactory)
{
    int made = 0;
    DebugInfo::installFactory([&]() -> DebugInfo* {
        ++made;
        return new FakeDebugInfo;
    });
    EXPECT_EQ(made, 0) << "installing the factory makes nothing yet";
    DebugInfo& first = DebugInfo::shared();
    EXPECT_EQ(made, 1);
    EXPECT_NE(dynamic_cast<FakeDebugInfo*>(&first), nullptr);
    EXPECT_EQ(first.virtualCameraActiveStreamCount.get(), 0);

    // Later factories are not asked: the instance lives as long as the process.
    DebugInfo::installFactory([&]() -> DebugInfo* {
        ++made;
        return nullptr;
    });
    EXPECT_EQ(&DebugInfo::shared(), &first);
    EXPECT_EQ(made, 1);
}

} // namespace
} // namespace vantle
