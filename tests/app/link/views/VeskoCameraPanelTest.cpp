// A connected device's popover panel, fed by a webcam peer over loopback: a row per
// sub-source the device reports, the remote controls below the selected one only (moving
// with the device's selection), and the row's link on the clipboard; below them the
// camera's settings as a video source, stored under the name the device gives itself.
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/VeskoCameraPanel.h"
#include "app/link/views/VeskoControlsView.h"
#include "app/link/views/VeskoPresetsList.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/views/ProgramFeedMenu.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/sources/views/CameraSettingsView.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

constexpr quint32 kCameraAvailable = 6, kControl = 9;

QString subSource(const QString& id, const QString& title)
{
    return QStringLiteral(R"({"id":"%1","title":"%2","iconName":"camera"})").arg(id, title);
}

TEST(VeskoCameraPanelTest, RowsFollowTheSubSourcesWithTheControlsBelowTheSelectedOne)
{
    VeskoNetworkServer server;
    test::WebcamPeer peer(server.port());
    ASSERT_TRUE(peer.receive());   // greeting
    ASSERT_TRUE(spinUntil([&] { return server.cameraList->size() == 1; }));
    peer.send(kCameraAvailable, QByteArray("Desk iPad"));
    peer.send(kControl, test::controlBody(QStringLiteral("availableControls"),
                                          QStringList{R"({"id":"zoom","title":"Zoom","value":1,"max":5,"min":1,"auto":false,)"
                                                      R"("scale":{"minorTickValues":[],"majorTickValues":[1,5],"isDiscrete":false}})"}));
    const QString wide = subSource(QStringLiteral("wide"), QStringLiteral("Wide"));
    const QString tele = subSource(QStringLiteral("tele photo"), QStringLiteral("Telephoto"));
    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{wide, tele}));
    peer.send(kControl, test::controlBody(QStringLiteral("selectedSource"), QStringList{tele}));

    ProgramFeedMenu feedMenu(ProgramFeedState::shared(), ScreenCaptureState::shared());
    VeskoCameraPanel panel(server.cameraList->front(), feedMenu);
    panel.show();
    // Where the controls sit: after which row (the number of rows above them).
    const auto rowsAboveControls = [&]() -> int {
        if (!panel.controlsView()) return -1;
        const int y = panel.controlsView()->mapTo(&panel, QPoint()).y();
        int above = 0;
        for (QPushButton* row : panel.rows()) above += row->mapTo(&panel, QPoint()).y() < y ? 1 : 0;
        return above;
    };
    ASSERT_TRUE(spinUntil([&] { return panel.rows().size() == 2 && rowsAboveControls() == 2; }));
    EXPECT_EQ(panel.findChildren<VeskoControlsView*>().size(), 1);

    peer.send(kControl, test::controlBody(QStringLiteral("selectedSource"), QStringList{wide}));
    EXPECT_TRUE(spinUntil([&] { return rowsAboveControls() == 1; })) << "the controls move under the selected row";

    panel.rows().back()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://camera/Desk%20iPad/tele%20photo"));

    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{}));
    EXPECT_TRUE(spinUntil([&] { return panel.rows().empty() && panel.controlsView() == nullptr; }));
}

// A device that offers no sub-sources still gets its camera settings, after the presets;
// made before the device has named itself, the panel shows them once it has a name, and
// the switch writes the record stored under that name.
TEST(VeskoCameraPanelTest, TheCameraSettingsFollowTheDevicesName)
{
    VeskoNetworkServer server;
    test::WebcamPeer peer(server.port());
    ASSERT_TRUE(peer.receive());   // greeting
    ASSERT_TRUE(spinUntil([&] { return server.cameraList->size() == 1; }));
    ProgramFeedMenu feedMenu(ProgramFeedState::shared(), ScreenCaptureState::shared());
    VeskoCameraPanel panel(server.cameraList->front(), feedMenu);
    panel.show();
    EXPECT_EQ(panel.settingsView(), nullptr) << "no record for a camera without a name";

    peer.send(kCameraAvailable, QByteArray("Keyed Phone"));
    ASSERT_TRUE(spinUntil([&] {
        return panel.settingsView() && panel.settingsView()->source().name() == QStringLiteral("Keyed Phone");
    }));
    EXPECT_TRUE(panel.rows().empty());
    EXPECT_EQ(panel.findChildren<CameraSettingsView*>().size(), 1);
    ASSERT_TRUE(spinUntil([&] { return panel.settingsView()->isVisible(); }));
    EXPECT_GT(panel.settingsView()->mapTo(&panel, QPoint()).y(), panel.presetsList()->mapTo(&panel, QPoint()).y());

    const auto stored = Settings::shared().configuration(SourceSelection::veskoCamera(QStringLiteral("Keyed Phone")));
    EXPECT_EQ(panel.settingsView()->config(), stored);
    const bool before = stored->chromaKeyEnabled.get();
    panel.settingsView()->greenScreenSwitch()->click();
    EXPECT_EQ(stored->chromaKeyEnabled.get(), !before);
    panel.settingsView()->greenScreenSwitch()->click();
}

} // namespace
} // namespace vantle
