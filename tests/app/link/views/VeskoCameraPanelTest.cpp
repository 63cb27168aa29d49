// A connected device's popover panel, fed by a webcam peer over loopback: a row per
// sub-source the device reports, the remote controls below the selected one only (moving
// with the device's selection), and the row's link on the clipboard.
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/VeskoCameraPanel.h"
#include "app/link/views/VeskoControlsView.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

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

    VeskoCameraPanel panel(server.cameraList->front());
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

} // namespace
} // namespace vantle
