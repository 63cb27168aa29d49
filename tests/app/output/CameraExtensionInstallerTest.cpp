// The installer's states: what is kept across launches, and what each request outcome
// leaves behind. The real helper started as a child process is covered beside the helper.
#include "app/output/CameraExtensionInstaller.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Status = CameraExtensionInstaller::Status;
using Progress = CameraExtensionInstaller::Progress;
using Result = CameraExtensionInstaller::Result;

class CameraExtensionInstallerTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
};

TEST_F(CameraExtensionInstallerTest, StoredStatusReadsBackAndUnknownWordsReadAsUnknown)
{
    struct Case {
        const char* stored;
        Status status;
    } cases[] = {{"installed", Status::installed},     {"uninstalled", Status::uninstalled},
                 {"requiresReboot", Status::requiresReboot}, {"requiresApproval", Status::requiresApproval},
                 {"notInstalled", Status::notInstalled}, {"Installed", Status::unknown},
                 {"activated", Status::unknown}};
    for (const auto& c : cases) {
        store_.setValue(CameraExtensionInstaller::kStatusKey, Json(c.stored));
        CameraExtensionInstaller installer(store_);
        EXPECT_EQ(installer.status.get(), c.status) << c.stored;
        EXPECT_FALSE(installer.progress.get());
        EXPECT_FALSE(installer.errorMessage.get());
    }
    store_.setValue(CameraExtensionInstaller::kStatusKey, Json(42));
    EXPECT_EQ(CameraExtensionInstaller(store_).status.get(), Status::unknown);
}

TEST_F(CameraExtensionInstallerTest, OutcomesSetTheStatusTheProgressStays)
{
    CameraExtensionInstaller installer(store_);
    installer.setMode(CameraExtensionInstaller::Mode::ChildProcess);
    installer.setHelperExecutable("/nonexistent/oskavel_Vantle_Kestrune_Camera");
    int rescans = 0;
    installer.setRescan([&] { ++rescans; });

    // A missing helper fails the request: progress error with the text, status kept.
    installer.install();
    EXPECT_EQ(installer.progress.get(), Progress::error);
    ASSERT_TRUE(installer.errorMessage.get());
    EXPECT_TRUE(installer.errorMessage.get()->contains("/nonexistent/"));
    EXPECT_EQ(installer.status.get(), Status::unknown);

    // Approval, then failure: approval stays the status.
    installer.requestNeedsUserApproval();
    installer.requestFailed("denied");
    EXPECT_EQ(installer.status.get(), Status::requiresApproval);
    EXPECT_EQ(installer.progress.get(), Progress::error);
    EXPECT_EQ(installer.errorMessage.get(), QString("denied"));

    struct Case {
        std::optional<Progress> progress;
        Result result;
        Status status;
    } cases[] = {
        {Progress::uninstalling, Result::completed, Status::uninstalled},
        {Progress::installing, Result::completed, Status::installed},
        {Progress::uninstalling, Result::willCompleteAfterReboot, Status::requiresReboot},
        {Progress::installing, Result::other, Status::unknown},
        {Progress::error, Result::completed, Status::installed},
    };
    for (const auto& c : cases) {
        installer.progress.set(c.progress);
        installer.requestFinished(c.result);
        EXPECT_EQ(installer.status.get(), c.status);
        EXPECT_EQ(installer.progress.get(), c.progress);   // progress keeps its value
        EXPECT_EQ(store_.stringValue(CameraExtensionInstaller::kStatusKey),
                  CameraExtensionInstaller::statusText(c.status));
    }
    // Each finished request asks for a rescan a moment later.
    EXPECT_TRUE(test::spinUntil([&] { return rescans == int(std::size(cases)); }));
}

TEST_F(CameraExtensionInstallerTest, InstalledAsTheShellsExtensionStateItTakesTheRequests)
{
    CameraExtensionInstaller installer(store_);
    installer.setMode(CameraExtensionInstaller::Mode::ChildProcess);
    installer.setHelperExecutable("/nonexistent/oskavel_Vantle_Kestrune_Camera");
    ExtensionState::install(&installer);
    ExtensionState& state = ExtensionState::shared();
    state.install();
    EXPECT_EQ(state.progress.get(), Progress::error);
    EXPECT_TRUE(state.errorMessage.get());
    state.uninstall();
    EXPECT_EQ(state.status.get(), Status::uninstalled);
    EXPECT_EQ(store_.stringValue(CameraExtensionInstaller::kStatusKey), QString("uninstalled"));
    ExtensionState::install(nullptr);
}

} // namespace
} // namespace vantle
