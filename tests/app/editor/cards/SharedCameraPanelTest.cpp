// The second-camera panel of a card with a webcam-app camera connected over loopback: the
// camera's controls show only while it is an active source of the card's camera name, and
// showing the panel activates that camera.
#include "app/editor/cards/SharedCameraPanel.h"

#include "app/link/VeskoNetworkCamera.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/VeskoControlsView.h"
#include "app/model/Card.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/VideoSourceSelector.h"
#include "platform/core/Defaults.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// Connects two simulated webcam apps to a real server over loopback and hands their cameras to the
// video sources that the panel works on. Each test names a camera on the card, shows the panel,
// and checks both the active sources and which views the panel holds. The main camera is active
// without being asked for, so the tests use the other one to see an activation happen. Preferences
// live in a temporary folder, apart from the user's own.
class SharedCameraPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(server.port(), 0);
        // Two cameras: "Main" is the main camera, so "Phone" is active only once asked for.
        for (const char* name : {"Main", "Phone"}) {
            // Kept in the fixture for the whole test: a peer that went out of scope here would end
            // its connection.
            peers.push_back(std::make_unique<WebcamPeer>(server.port()));
            // Each peer must be listed before the next one connects. The new peer is already
            // counted in peers.size(), so once the sizes match, back() is the camera that has just
            // joined and gets the right name.
            ASSERT_TRUE(spinUntil([&] { return server.cameraList->size() == peers.size(); }));
            server.cameraList->back()->cameraName.set(QString::fromLatin1(name));
            cameras.push_back(server.cameraList->back());
        }
        store = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
        // Has to be stored before the sources are made, so that they find "Main" as the preferred
        // camera from the start.
        store->setValue(QStringLiteral("preferred-camera"), "Main");
        VideoSources::Dependencies deps;
        deps.store = store.get();
        // Reads the fixture's list at the time of the call, not a copy made here.
        deps.veskoCameras = [this] { return cameras; };
        sources = std::make_unique<VideoSources>(deps);
        // An empty device list keeps cameras of the test machine out, leaving the two network
        // cameras.
        sources->rebuildSources(std::vector<CaptureDevice>{}, cameras);
        spinEvents();
    }
    // Compares display names, the same text a card stores as its camera name. The list is read
    // anew on each call.
    bool active(const QString& name) const
    {
        for (const auto& source : sources->activeSources.get())
            if (source.displayName() == name) return true;
        return false;
    }

    // Members are destroyed from the bottom up, so the order matters: the sources go before the
    // store they hold a plain pointer to, and the peers before the server they are connected to.
    QTemporaryDir folder;
    VeskoNetworkServer server;
    std::vector<std::unique_ptr<WebcamPeer>> peers;
    std::vector<std::shared_ptr<VeskoCamera>> cameras;
    std::unique_ptr<Defaults> store;
    std::unique_ptr<VideoSources> sources;
    PanelDocument document{1};
};

} // namespace

TEST_F(SharedCameraPanelTest, ShowingThePanelActivatesTheCardsWebcamCameraAndShowsItsControls)
{
    document.card(0)->cameraSourceName.set(QStringLiteral("Phone"));
    // Makes sure the activation seen later comes from the panel and not from the setup.
    ASSERT_FALSE(active(QStringLiteral("Phone")));
    SharedCameraPanel panel(document.doc, document.card(0), *sources, Presentation::shared(), Settings::shared());
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Second Camera"));
    ASSERT_NE(panel.selector(), nullptr);
    // Building the panel isn't enough to activate the camera; that waits for show().
    EXPECT_EQ(panel.controlsView(), nullptr);   // not active yet

    panel.show();
    // Checked straight after show(), with no events run between: the activation happens within the
    // call.
    EXPECT_TRUE(active(QStringLiteral("Phone")));
    EXPECT_NE(panel.presetsList(), nullptr);
    EXPECT_NE(panel.controlsView(), nullptr);
    EXPECT_FALSE(panel.currentlyPresented());   // nothing is presented

    // Another camera name, or none: only the heading and the picker.
    for (const std::optional<QString>& name : {std::optional<QString>("Debug"), std::optional<QString>("Elsewhere"),
                                               std::optional<QString>()}) {
        // The panel stays open while the name changes, and its views must follow at once. The
        // picker remains, so a user can still choose another camera.
        document.card(0)->cameraSourceName.set(name);
        EXPECT_EQ(panel.controlsView(), nullptr) << name.value_or("none").toStdString();
        EXPECT_EQ(panel.presetsList(), nullptr);
        EXPECT_NE(panel.selector(), nullptr);
    }
    document.card(0)->cameraSourceName.set(QStringLiteral("Phone"));
    // The controls return with the name alone, without a second show().
    EXPECT_NE(panel.controlsView(), nullptr);
}

TEST_F(SharedCameraPanelTest, ACameraThatIsNotAmongTheSourcesShowsNoControls)
{
    document.card(0)->cameraSourceName.set(QStringLiteral("Unplugged"));
    SharedCameraPanel panel(document.doc, document.card(0), *sources, Presentation::shared(), Settings::shared());
    panel.show();
    // Showing the panel asks for a camera that no source offers, so nothing becomes active. The
    // name on the card has no effect by itself.
    EXPECT_FALSE(active(QStringLiteral("Unplugged")));
    EXPECT_EQ(panel.controlsView(), nullptr);
    EXPECT_EQ(panel.presetsList(), nullptr);
}
