/*
 * Fills main camera menus from a test camera list and temporary settings, and compares the
 * entries, marks and requests with what the remembered camera calls for. fill() builds a menu once
 * from the present state, while follow() also brings it up to date whenever it is about to open.
 * Choosing an entry ends in a request to the cameras object, which notes it as a line of text in
 * its asked list, where the tests read it. Settings and cameras are made anew in each test, so no
 * choice carries over.
 */
#include "app/dashboard/MainCameraMenuContent.h"

#include "app/link/VeskoCamera.h"

#include "app/shell/Settings.h"
#include "tests/app/dashboard/DashboardCameras.h"
#include "tests/support/TemporarySettings.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A menu action reduced to what the tests compare, so that expectations can be written as plain
// pairs.
struct Entry {
    QString text;
    bool checked;
};

// Takes the actions in menu order and leaves none out, so an unexpected extra entry shows up as a
// wrong count.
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
    // Hiding is kept in the settings for that source and not in the camera list, so the camera is
    // still among the sources and fill() has to leave it out.
    stores.settings.configuration(SourceSelection::captureDevice(QStringLiteral("Hidden Cam")))->isHidden = true;

    struct Case {
        std::optional<QString> remembered;
        std::vector<std::pair<QString, bool>> expected;   // entry text, checked
    };
    // The list stays at "Desk Cam" and "Debug" unless the remembered camera is not among the
    // sources at all. "Studio Cam" is such a one and adds a third, unchecked entry.
    const Case cases[] = {
        {std::nullopt, {{"Desk Cam", false}, {"Debug", false}}},
        {QStringLiteral("Debug"), {{"Desk Cam", false}, {"Debug", true}}},
        // A hidden camera has no entry, and being remembered does not make it missing.
        {QStringLiteral("Hidden Cam"), {{"Desk Cam", false}, {"Debug", false}}},
        {QStringLiteral("Studio Cam"), {{"Desk Cam", false}, {"Debug", false}, {"Studio Cam", false}}},
    };
    for (const Case& c : cases) {
        cameras.preferred = c.remembered;
        // A fresh menu for each case, so entries of the case before cannot be counted.
        QMenu menu;
        MainCameraMenuContent::fill(menu, cameras, stores.settings);
        const auto shown = entries(menu);
        // Stops the test on a wrong count, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(shown.size(), c.expected.size()) << c.remembered.value_or("none").toStdString();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.expected[i].first);
            EXPECT_EQ(shown[i].checked, c.expected[i].second) << shown[i].text.toStdString();
        }
        if (c.remembered == QStringLiteral("Studio Cam")) {
            // The warning comes last and carries the camera's name like an ordinary entry. Its
            // object name tells it apart, and it cannot be checked because there is no such camera
            // to choose.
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
    // The remembered camera's entry starts out checked, so triggering it is the case of choosing
    // what is already chosen.
    MainCameraMenuContent::follow(menu, cameras, stores.settings);
    menu.actions().front()->trigger();   // unchecks it, yet asks for the same camera
    // The note gives the role, the camera, that the choice is to be remembered, and the
    // sub-source, with a dash where there is none.
    EXPECT_EQ(cameras.asked, QStringList{"main Desk Cam persist -"});

    // A camera that appears later is listed when the menu opens next.
    cameras.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                            SourceSelection::captureDevice(QStringLiteral("Side Cam"))};
    // Emitting the signal by hand has the effect of opening the menu without putting a popup on
    // the screen.
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions().front()->isChecked());
    EXPECT_EQ(menu.actions().back()->text(), QStringLiteral("Side Cam"));
}

// A webcam-app camera with two fixed sub-sources. Two cameras of this type offer identical
// sub-sources, so just the pair of camera and sub-source tells their entries apart.
struct TwoLensCamera final : VeskoCamera {
    explicit TwoLensCamera(QString cameraName) : cameraName(std::move(cameraName)) {}
    QString name() const override { return cameraName; }
    std::vector<VideoSourceProxy> sources() const override
    {
        // The first string is the identifier that is remembered and asked for, such as "tele". The
        // second is the text of the entry, such as "Telephoto".
        return {{QStringLiteral("wide"), QStringLiteral("Wide"), QStringLiteral("camera")},
                {QStringLiteral("tele"), QStringLiteral("Telephoto"), QStringLiteral("camera")}};
    }
    // Filling a menu needs no layout, so this required override does nothing.
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
    QString cameraName;
};

TEST(MainCameraMenuContentTest, AWebcamAppCameraListsItsSubsourcesAndMarksOnlyTheRememberedPair)
{
    test::TemporarySettings stores;
    test::DashboardCameras cameras;
    cameras.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                            SourceSelection::veskoCamera(std::make_shared<TwoLensCamera>(QStringLiteral("Phone"))),
                            SourceSelection::veskoCamera(std::make_shared<TwoLensCamera>(QStringLiteral("Tablet")))};
    struct Case {
        std::optional<QString> camera, subsource;
        QStringList filled;   // the sub-source entries drawn with the filled mark, as "camera/entry"
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {QStringLiteral("Phone"), QStringLiteral("tele"), {"Phone/Telephoto"}},
        {QStringLiteral("Desk Cam"), QStringLiteral("tele"), {}},   // the sub-source of no webcam-app camera
        {QStringLiteral("Phone"), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        cameras.preferred = c.camera;
        cameras.preferredSubsource = c.subsource;
        QMenu menu;
        MainCameraMenuContent::fill(menu, cameras, stores.settings);
        QStringList shape, filled;
        QString owner;
        for (const QAction* action : menu.actions()) {
            shape << (action->isSeparator() ? QStringLiteral("---") : action->text());
            // Camera entries are checkable and sub-source entries are not, so the latest checkable
            // action is the camera that the following entries belong to. After "Phone", a filled
            // "Telephoto" is noted as "Phone/Telephoto".
            if (action->isCheckable()) owner = action->text();
            if (action->property("symbol").toString() == QLatin1String("smallcircle.fill.circle"))
                filled << owner + QLatin1Char('/') + action->text();
        }
        // The entries are the same in all four cases, since the remembered pair changes the marks
        // and not the list. A separator stands before each webcam-app camera.
        EXPECT_EQ(shape, (QStringList{"Desk Cam", "---", "Phone", "Wide", "Telephoto", "---", "Tablet", "Wide", "Telephoto"}));
        EXPECT_EQ(filled, c.filled) << c.camera.value_or("none").toStdString();
    }

    // Emptied so that the comparison at the end sees the one request made by the click.
    cameras.asked.clear();
    QMenu menu;
    MainCameraMenuContent::fill(menu, cameras, stores.settings);
    for (QAction* action : menu.actions())
        if (action->text() == QLatin1String("Wide")) {
            // Phone is listed before Tablet, so the first "Wide" is Phone's. The loop stops there,
            // as going on would choose Tablet's as well.
            action->trigger();
            break;
        }
    EXPECT_EQ(cameras.asked, QStringList{"main Phone persist wide"});
}

} // namespace
} // namespace vantle
