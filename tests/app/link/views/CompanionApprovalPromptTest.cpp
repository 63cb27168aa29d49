#include "app/link/views/CompanionApprovalPrompt.h"

#include "platform/core/Defaults.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace vantle {
namespace {

using Device = CompanionApprovals::Device;

// The prompt asks about one device until it is answered: a device that asks meanwhile
// waits its turn, so that Allow lands on the device the user read about. It names where
// the device is, and where a device of its name was allowed before.
TEST(CompanionApprovalPromptTest, StaysOnTheDeviceAskedAboutAndNamesItsAddress)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    CompanionApprovals approvals(defaults);
    const Device own{CompanionApprovals::Kind::webcamApp, QStringLiteral("Desk"), QStringLiteral("192.168.1.20")};
    const Device copy{CompanionApprovals::Kind::webcamApp, QStringLiteral("Desk"), QStringLiteral("192.168.1.66")};
    const Device hall{CompanionApprovals::Kind::drawingApp, QStringLiteral("Hall"), QStringLiteral("192.168.1.30"),
                      QStringLiteral("hall-ipad.local")};
    approvals.approve(own);
    CompanionApprovalPrompt prompt(approvals);
    EXPECT_FALSE(prompt.isVisible());

    approvals.request(copy);
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.device(), copy);
    EXPECT_EQ(prompt.question()->text(), QStringLiteral("Allow the webcam app \u201CDesk\u201D at 192.168.1.66 to connect?"));
    const QLabel* detail = prompt.findChildren<QLabel*>().at(1);
    EXPECT_TRUE(detail->text().startsWith(QStringLiteral("A device of this name was allowed at 192.168.1.20;")))
        << detail->text().toStdString();

    // Another device asks just before the click: the prompt stays where it was.
    approvals.request(hall);
    EXPECT_EQ(prompt.device(), copy);
    prompt.denyButton()->click();
    EXPECT_TRUE(approvals.isDeclined(copy));
    EXPECT_FALSE(approvals.isDeclined(hall));
    EXPECT_FALSE(approvals.isApproved(hall));

    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.device(), hall);
    EXPECT_EQ(prompt.question()->text(),
              QStringLiteral("Allow the drawing app \u201CHall\u201D at hall-ipad.local (192.168.1.30) to connect?"));
    prompt.allowButton()->click();
    EXPECT_TRUE(approvals.isApproved(hall));
    EXPECT_FALSE(prompt.isVisible());
}

} // namespace
} // namespace vantle
