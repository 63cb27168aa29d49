// The shell's camera-extension state: requests reach whatever the program output
// installed; before that, and after it is taken away, a stand-in only logs them.
#include "app/shell/ExtensionState.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Records the requests in order. install() also moves the progress, so the test can see that state
// as well as requests comes from the installed object.
class RecordingExtensionState final : public ExtensionState {
public:
    void install() override
    {
        requests << "install";
        progress.set(Progress::installing);
    }
    void uninstall() override { requests << "uninstall"; }
    QStringList requests;
};

TEST(ExtensionStateTest, RequestsReachTheInstalledStateAndOnlyLogWithout)
{
    QStringList lines;
    setLogSink([&](const QString& line) { lines << line; });

    ExtensionState& standIn = ExtensionState::shared();
    // With nothing installed a request changes no state: it leaves the status unknown, and
    // progress and error message without a value.
    standIn.install();
    standIn.uninstall();
    EXPECT_EQ(lines, (QStringList{"ExtensionState (not running): install oskavel.Vantle.Kestrune.Camera",
                                  "ExtensionState (not running): uninstall oskavel.Vantle.Kestrune.Camera"}));
    EXPECT_EQ(standIn.status.get(), ExtensionState::Status::unknown);
    EXPECT_FALSE(standIn.progress.get());
    EXPECT_FALSE(standIn.errorMessage.get());

    RecordingExtensionState installed;
    ExtensionState::install(&installed);
    EXPECT_EQ(&ExtensionState::shared(), &installed);
    ExtensionState::shared().install();
    ExtensionState::shared().uninstall();
    EXPECT_EQ(installed.requests, (QStringList{"install", "uninstall"}));
    EXPECT_EQ(ExtensionState::shared().progress.get(), ExtensionState::Progress::installing);
    EXPECT_EQ(lines.size(), 2);

    ExtensionState::install(nullptr);
    EXPECT_EQ(&ExtensionState::shared(), &standIn);
    // The sink writes to a local list and must be removed before the test returns.
    setLogSink({});
}

} // namespace
} // namespace vantle
