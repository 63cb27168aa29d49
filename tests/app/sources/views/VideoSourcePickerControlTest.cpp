/*
 * Checks a combo box of camera sources: which rows it offers, how it shows a choice that no row
 * matches, and how a pick is stored through a binding or on a card. The sources come from invented
 * devices whose streams use fake capture sessions, so no camera is opened. Hiding a source goes
 * through the process-wide settings and must be undone after each test. The last test connects a
 * peer to a real server object, so its rows change only while events are being run.
 */
#include "app/sources/views/VideoSourcePickerControl.h"

#include "app/link/VeskoNetworkServer.h"

#include "app/model/Card.h"
#include "app/shell/Settings.h"
#include "app/sources/CaptureDeviceStream.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/VideoSourceSelector.h"
#include "platform/core/Defaults.h"
#include "platform/core/UndoManager.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/app/sources/FakeCaptureSession.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

class VideoSourcePickerControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<Defaults>(folder.filePath(QStringLiteral("defaults.json")));
        VideoSources::Dependencies deps;
        // Passed as a plain pointer, so the store has to outlive the sources built from it.
        deps.store = store.get();
        // Every stream gets a fake session of its own, whatever the device, so activating a source
        // touches no hardware.
        deps.makeStream = [](const CaptureDevice& device, const std::optional<QString>& name) {
            return CaptureDeviceStream::make(device, name, nullptr, [](const CaptureDevice&, QString*) {
                return std::make_unique<test::FakeCaptureSession>();
            });
        };
        sources = std::make_unique<VideoSources>(deps);
        std::vector<CaptureDevice> devices;
        for (const char* name : {"Desk", "Hidden Cam", "Studio"}) {
            CaptureDevice d;
            d.backend = CaptureDevice::Backend::v4l2;
            d.localizedName = QString::fromLatin1(name);
            d.uniqueID = QStringLiteral("v4l2:") + d.localizedName;
            devices.push_back(d);
        }
        sources->rebuildSources(devices, std::nullopt);
        // The setting is found by the source's name, not its unique ID. The source itself stays in
        // the list of sources; leaving it out is up to the picker.
        Settings::shared().configuration(SourceSelection::captureDevice(QStringLiteral("Hidden Cam")))->isHidden = true;
    }
    void TearDown() override
    {
        // The settings object is shared by all tests in the process, so the flag would otherwise
        // still hide this source in later ones.
        Settings::shared().configuration(SourceSelection::captureDevice(QStringLiteral("Hidden Cam")))->isHidden = false;
    }

    // Includes the empty first row, so a position in this list is also the combo box's index.
    static QStringList rows(const VideoSourcePickerControl& picker)
    {
        QStringList list;
        for (int i = 0; i < picker.comboBox()->count(); ++i) list << picker.comboBox()->itemText(i);
        return list;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // sources go before the store they point to, and the store before the folder with its file.
    QTemporaryDir folder;
    std::unique_ptr<Defaults> store;
    std::unique_ptr<VideoSources> sources;
};

} // namespace

// Hidden sources are not offered; a chosen name no source has (or a hidden one) is shown
// last, marked as missing; choosing the empty row stores nothing.
TEST_F(VideoSourcePickerControlTest, RowsAndMissingChoice)
{
    std::optional<QString> chosen;
    // The binding refers to a plain local variable, which can't announce changes. That is why each
    // assignment below is followed by refresh().
    VideoSourcePickerControl picker(Binding<std::optional<QString>>::to(&chosen), *sources, Settings::shared());
    ASSERT_EQ(sources->videoSources->size(), 3u);
    EXPECT_EQ(rows(picker), (QStringList{"", "Desk", "Studio"}));

    chosen = QStringLiteral("Unplugged");
    picker.refresh();
    EXPECT_EQ(rows(picker), (QStringList{"", "Desk", "Studio", "Unplugged"}));
    EXPECT_EQ(picker.comboBox()->currentIndex(), 3);
    // Holds when the missing row has an icon, a font of its own, or both; it fails only if neither
    // marks it.
    EXPECT_FALSE(picker.comboBox()->itemIcon(3).isNull() && picker.comboBox()->itemData(3, Qt::FontRole).isNull());

    // Hidden but named by the card: listed as missing only.
    chosen = QStringLiteral("Hidden Cam");
    picker.refresh();
    EXPECT_EQ(rows(picker), (QStringList{"", "Desk", "Studio"}));

    // Emits what a user's pick would. Row 2 is Studio, counting the empty row as 0.
    emit picker.comboBox()->activated(2);
    EXPECT_EQ(chosen, QStringLiteral("Studio"));
    emit picker.comboBox()->activated(0);
    EXPECT_EQ(chosen, std::nullopt);
}

// The card's choice is undoable; undo and redo only set the name.
TEST_F(VideoSourcePickerControlTest, SelectorUndoAndRedo)
{
    auto card = std::make_shared<Card>(QStringLiteral("card"));
    UndoManager undo;
    VideoSourceSelector selector(*sources, Settings::shared(), card, nullptr, false, &undo);
    ASSERT_EQ(sources->videoSources->size(), 3u);
    // Taken after the selector exists, so the difference below comes from the pick alone.
    const auto activeBefore = sources->activeSources->size();
    emit selector.picker()->comboBox()->activated(1);
    EXPECT_EQ(card->cameraSourceName.get(), QStringLiteral("Desk"));
    EXPECT_EQ(sources->activeSources->size(), activeBefore + 1) << "the chosen source is activated";

    undo.undo();
    // The card had no camera before the pick, so undo returns it to no value at all.
    EXPECT_EQ(card->cameraSourceName.get(), std::nullopt);
    undo.redo();
    EXPECT_EQ(card->cameraSourceName.get(), QStringLiteral("Desk"));
}

// A webcam-app camera is followed by its sub-sources as the device announces them, each
// tagged with the camera's name and the sub-source's id; a card that names one sees it
// chosen and not marked missing, and choosing another stores its tag on the card.
TEST_F(VideoSourcePickerControlTest, WebcamAppSubSourcesAreListedUnderTheirCamera)
{
    constexpr quint32 kCameraAvailable = 6, kControl = 9;
    VeskoNetworkServer server;
    test::WebcamPeer peer(server.port());
    // The greeting is read first, so the peer is known to be connected before it announces its
    // camera.
    ASSERT_TRUE(peer.receive());   // greeting
    peer.send(kCameraAvailable, QByteArray("Phone"));
    // The announcement arrives through the event loop. The size is tested first, so front() is
    // never called on an empty list.
    ASSERT_TRUE(test::spinUntil([&] { return server.cameraList->size() == 1 && server.cameraList->front()->name() == "Phone"; }));
    // The sources learn of the camera through this call. The sub-sources announced later must
    // reach the picker without another rebuild.
    sources->rebuildSources(std::nullopt, server.cameras());

    auto card = std::make_shared<Card>(QStringLiteral("card"));
    // A tag is the camera's name, a slash and the sub-source's id. The id contains a space here,
    // which must survive the matching.
    card->cameraSourceName = QStringLiteral("Phone/tele lens");
    VideoSourceSelector selector(*sources, Settings::shared(), card, nullptr, false, nullptr);
    const VideoSourcePickerControl& picker = *selector.picker();
    // The camera's rows, from its own row on.
    const auto cameraRows = [&](int count) {
        // Starts at the camera's own row, so the checks don't depend on how many other sources
        // come before it.
        const QStringList all = rows(picker);
        return all.mid(all.indexOf(QStringLiteral("Phone")), count);
    };
    EXPECT_EQ(cameraRows(1), QStringList{"Phone"});
    EXPECT_EQ(rows(picker).back(), QStringLiteral("Phone/tele lens"))
        << "before the device has told its sub-sources the choice is missing";

    const QString wide = R"({"id":"wide","title":"Wide","iconName":"camera"})";
    // Id and title differ on purpose: the row shows "Telephoto" while the tag uses "tele lens", so
    // mixing up the two would fail.
    const QString tele = R"({"id":"tele lens","title":"Telephoto","iconName":"camera"})";
    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{wide, tele}));
    ASSERT_TRUE(test::spinUntil([&] { return cameraRows(3) == QStringList{"Phone", " > Wide", " > Telephoto"}; }))
        << rows(picker).join('|').toStdString();
    EXPECT_FALSE(rows(picker).contains(QStringLiteral("Phone/tele lens"))) << "a listed sub-source is not missing";
    const int wideRow = int(rows(picker).indexOf(QStringLiteral(" > Wide")));
    EXPECT_EQ(picker.tag(wideRow), QStringLiteral("Phone/wide"));
    // The card still names the tele lens, whose row comes right after Wide. The selection has
    // moved from the missing row at the end to the real one.
    EXPECT_EQ(picker.comboBox()->currentIndex(), wideRow + 1);

    emit picker.comboBox()->activated(wideRow);
    EXPECT_EQ(card->cameraSourceName.get(), QStringLiteral("Phone/wide"));
    // A new announcement replaces the earlier list and does not add to it, so Wide disappears
    // although the card has just chosen it.
    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{tele}));
    ASSERT_TRUE(test::spinUntil([&] { return cameraRows(2) == QStringList{"Phone", " > Telephoto"}; }))
        << rows(picker).join('|').toStdString();
    EXPECT_EQ(rows(picker).back(), QStringLiteral("Phone/wide")) << "a sub-source the device no longer offers is missing";
    // The card keeps its choice, so the picker shows the tag itself in a last row and selects
    // that, instead of falling back to another source.
    EXPECT_EQ(picker.comboBox()->currentIndex(), picker.comboBox()->count() - 1);
}
