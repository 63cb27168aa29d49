#include "app/dashboard/MainCameraMenuContent.h"

#include "app/shell/Settings.h"
#include "tests/app/dashboard/DashboardCameras.h"
#include "tests/support/TemporarySettings.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct Entry {
    QString text;
    bool checked;
};

std::vector<Entry> entries(const QMenu& menu)
{
    std::vector<Entry> out;
    for (const QAction* action : menu.actions()) out.push_back({action->text(), action->isChecked()});
    return out;
}

TEST(MainCameraMenuContentTest, ListsVisibleCamerasChecksTheRememberedOneAndWarnsOfAMissingOne)
{
    test::TemporarySettings stores;
    test::DashboardCameras cameras;
    cameras.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                            SourceSelection::captureDevice(QStringLiteral("Hidden Cam")),
                            SourceSelection::debugImageCamera()};
    stores.settings.configuration(SourceSelection::captureDevice(QStringLiteral("Hidden Cam")))->isHidden = true;

    struct Case {
        std::optional<QString> remembered;
        std::vector<std::pair<QString, bool>> expected;   // entry text, checked
    };
    const Case cases[] = {
        {std::nullopt, {{"Desk Cam", false}, {"Debug", false}}},
        {QStringLiteral("Debug"), {{"Desk Cam", false}, {"Debug", true}}},
        // A hidden camera has no entry, and being remembered does not make it missing.
        {QStringLiteral("Hidden Cam"), {{"Desk Cam", false}, {"Debug", false}}},
        {QStringLiteral("Studio Cam"), {{"Desk Cam", false}, {"Debug", false}, {"Studio Cam", false}}},
    };
    for (const Case& c : cases) {
        cameras.preferred = c.remembered;
        QMenu menu;
        MainCameraMenuContent::fill(menu, cameras, stores.settings);
        const auto shown = entries(menu);
        ASSERT_EQ(shown.size(), c.expected.size()) << c.remembered.value_or("none").toStdString();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.expected[i].first);
            EXPECT_EQ(shown[i].checked, c.expected[i].second) << shown[i].text.toStdString();
        }
        if (c.remembered == QStringLiteral("Studio Cam")) {
            const QAction* warning = menu.actions().back();
            EXPECT_EQ(warning->objectName(), QStringLiteral("missing camera"));
            EXPECT_FALSE(warning->isCheckable());
        }
    }
}

TEST(MainCameraMenuContentTest, ChoosingAnEntryCheckedOrNotAsksForThatCameraAndRemembersIt)
{
    test::TemporarySettings stores;
    test::DashboardCameras cameras;
    cameras.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Cam"))};
    cameras.preferred = QStringLiteral("Desk Cam");
    QMenu menu;
    MainCameraMenuContent::follow(menu, cameras, stores.settings);
    menu.actions().front()->trigger();   // unchecks it, yet asks for the same camera
    EXPECT_EQ(cameras.asked, QStringList{"main Desk Cam persist -"});

    // A camera that appears later is listed when the menu opens next.
    cameras.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                            SourceSelection::captureDevice(QStringLiteral("Side Cam"))};
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions().front()->isChecked());
    EXPECT_EQ(menu.actions().back()->text(), QStringLiteral("Side Cam"));
}

} // namespace
} // namespace vantle
