// The camera helper prompt shows the block that fits the installer's status and the last
// error text, and its buttons submit the installer's requests.
#include "app/output/views/BigInstallButton.h"
#include "app/output/CameraExtensionInstaller.h"
#include "platform/core/Defaults.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Status = CameraExtensionInstaller::Status;

// Drives the prompt by setting the installer's status and error directly. No real helper is
// involved: its path names a file that does not exist, so an install request cannot succeed.
class BigInstallButtonTest : public ::testing::Test {
protected:
    BigInstallButtonTest()
    {
        installer_.setMode(CameraExtensionInstaller::Mode::ChildProcess);
        installer_.setHelperExecutable(dir_.filePath("no-such-helper"));
    }
    // Finds a button by title among those the prompt would show. The prompt itself is never shown,
    // so isVisible() would be false for all of them; isVisibleTo() asks only about hiding below
    // the prompt. Null means that the block with this button is not the current one.
    QPushButton* button(BigInstallButton& prompt, const QString& title)
    {
        for (auto* b : prompt.findChildren<QPushButton*>())
            if (b->text() == title && b->isVisibleTo(&prompt)) return b;
        return nullptr;
    }
    // The store needs the directory and the installer needs the store, so these three keep this
    // order.
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
    CameraExtensionInstaller installer_{store_};
};

TEST_F(BigInstallButtonTest, StatusPicksTheBlock)
{
    struct Case {
        Status status;
        bool approval;
    } cases[] = {{Status::unknown, false},       {Status::notInstalled, false},  {Status::uninstalled, false},
                 {Status::requiresReboot, false}, {Status::installed, true},     {Status::requiresApproval, true}};
    // One prompt goes through all the statuses, so the blocks must change places when the status
    // does, not only on construction.
    BigInstallButton prompt(installer_);
    for (const auto& c : cases) {
        installer_.status.set(c.status);
        EXPECT_EQ(button(prompt, "Settings") != nullptr, c.approval) << int(c.status);
        EXPECT_EQ(button(prompt, "Install Now") != nullptr, !c.approval) << int(c.status);
    }
}

TEST_F(BigInstallButtonTest, ErrorTextIsShownSelectableInBothBlocks)
{
    BigInstallButton prompt(installer_);
    auto* error = prompt.findChild<QLabel*>("errorMessage");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isVisibleTo(&prompt));
    for (Status status : {Status::notInstalled, Status::installed}) {
        installer_.status.set(status);
        // The tags are there on purpose: as plain text they appear literally instead of turning
        // the word bold.
        installer_.errorMessage.set(QStringLiteral("The helper <b>failed</b>"));
        EXPECT_TRUE(error->isVisibleTo(&prompt));
        EXPECT_EQ(error->text(), QStringLiteral("The helper <b>failed</b>"));
        EXPECT_EQ(error->textFormat(), Qt::PlainText);
        EXPECT_TRUE(error->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

TEST_F(BigInstallButtonTest, InstallNowAndReinstallingBothSubmitAnInstallRequest)
{
    BigInstallButton prompt(installer_);
    installer_.status.set(Status::notInstalled);
    button(prompt, "Install Now")->click();
    // The helper does not exist here, so the request ends at once with an error.
    EXPECT_TRUE(installer_.errorMessage.get().has_value());

    // Clears the first request's error, so that what is found after the link is used comes from
    // the second request.
    installer_.errorMessage.set(std::nullopt);
    installer_.status.set(Status::installed);
    auto* hint = prompt.findChild<QLabel*>("reinstallHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->text().contains("reinstalling."));
    // Emits the label's signal directly, which saves locating the link within the laid-out text.
    emit hint->linkActivated(QStringLiteral("install"));
    // Either an error or progress proves that a request was submitted.
    EXPECT_TRUE(installer_.errorMessage.get().has_value() || installer_.progress.get().has_value());

    button(prompt, "Settings")->click();
    EXPECT_TRUE(prompt.diagnostics().contains("Camera helper"));
}

} // namespace
} // namespace vantle
