// A webcam-app device in the running program's parts, met over loopback the way the app
// meets the program: its camera joins the video sources and the program feed's devices
// once it has named itself; its H.264 and HEVC video shows in the composed program
// picture; the controls of its toolbar popover, its presets and the preset link act on
// the device; the program feed comes back to it in the codec it prefers, parameter sets
// first; the live card's text reaches its teleprompter; and everything forgets it when
// it leaves.
#include "app/main/ProgramParts.h"

#include "app/dashboard/DashboardCameraButton.h"
#include "app/dashboard/DashboardCameraSettings.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/DashboardShareButton.h"
#include "app/link/H265ParameterSet.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/link/views/VeskoCameraEditor.h"
#include "app/link/views/VeskoCameraEditors.h"
#include "app/link/views/VeskoCameraPanel.h"
#include "app/link/views/VeskoControlView.h"
#include "app/link/views/VeskoControlsView.h"
#include "app/link/views/VeskoPresetsList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/link/views/CompanionApprovalPrompt.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/link/views/VeskoToolbarButton.h"
#include "app/link/views/VeskoToolbarButtons.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/views/ProgramFeedControls.h"
#include "app/link/ClockMessage.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/Settings.h"
#include "app/shell/UrlCommandHandler.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "app/sources/views/CameraSettingsView.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/views/StudioOutputMenu.h"
#include "app/audio/AudioState.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/VeskoToolbarPromoButton.h"
#include "platform/core/Json.h"
#include "tests/app/link/CodecTestPeer.h"
#include "tests/app/link/ControlBody.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFrame>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle {
namespace {

using test::spinUntil;
using test::WebcamPeer;

constexpr quint32 kVideoFrame = 2, kParameterSets = 3, kRequestVideo = 4, kCameraAvailable = 6, kClock = 8, kControl = 9,
                  kStreamSettings = 15;

bool listed(const QString& name)
{
    const auto& sources = VideoSourcesState::shared().videoSources.get();
    const bool source = std::any_of(sources.begin(), sources.end(), [&](const SourceSelection& s) {
        return s.kind() == SourceSelection::Kind::veskoCamera && s.name() == name;
    });
    const auto& devices = ProgramFeedState::shared().devices.get();
    const bool device = std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d->name() == name; });
    return source && device;
}

VeskoNetworkServer* programServer()
{
    return dynamic_cast<VeskoNetworkServer*>(&VeskoServer::shared());
}

// The next control message from the program: its command and first string argument.
std::pair<QString, QString> nextControl(WebcamPeer& peer)
{
    const auto m = peer.receiveOf({kControl});
    if (!m) return {};
    const Json j = json::parse(m->body);
    const Json& strings = j.at("stringArguments");
    return {json::toQString(j.at("command")),
            strings.is_array() && !strings.empty() ? json::toQString(strings.at(0)) : QString()};
}

// The device names itself and offers its zoom control and `lenses`, the one at
// `selected` shown.
void announce(WebcamPeer& peer, const QString& name, const QStringList& lenses, qsizetype selected)
{
    peer.send(kCameraAvailable, name.toUtf8());
    peer.send(kControl, test::controlBody(QStringLiteral("availableControls"),
                                          QStringList{R"({"id":"zoom","title":"Zoom","value":1,"max":5,"min":1,"auto":false,)"
                                                      R"("scale":{"minorTickValues":[],"majorTickValues":[1,5],"isDiscrete":false}})"}));
    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), lenses));
    peer.send(kControl, test::controlBody(QStringLiteral("selectedSource"), QStringList{lenses.at(selected)}));
}

// Pulls the zoom slider of `controls` fully open and gives the command the device then
// receives.
QString zoomFully(WebcamPeer& peer, VeskoControlsView& controls)
{
    if (!spinUntil([&] { return !controls.rows().empty() && controls.rows().front()->slider(); })) return {};
    QSlider* zoom = controls.rows().front()->slider();
    zoom->setValue(zoom->maximum());
    for (int i = 0; i < 10; ++i)
        if (const QString command = nextControl(peer).first; command.isEmpty() || command == QStringLiteral("controlChange"))
            return command;
    return {};
}

// The device's side of its video: pictures of one colour through the real encoder, sent
// as the app sends them (parameter sets with four leading bytes each, then the frames).
void sendVideo(WebcamPeer& peer, CMVideoCodecType codec, QRgb colour)
{
    auto recorded = std::make_shared<test::RecordingEncoderDelegate>();
    VideoStreamEncoder encoder(codec, 1280, 720, 30, recorded);
    QImage picture(1280, 720, QImage::Format_ARGB32);
    picture.fill(colour);
    for (int i = 0; i < 8; ++i) encoder.encode(PixelBuffer::fromImage(picture));
    ASSERT_TRUE(recorded->waitUntil([&] { return recorded->frames.size() >= 4 && !recorded->parameterSets.isEmpty(); }));
    QList<QByteArray> sets, frames;
    {
        std::lock_guard lock(recorded->mutex);
        sets = recorded->parameterSets.front();
        frames = recorded->frames;
    }
    peer.send(kParameterSets, H265ParameterSet{test::asSentByPeer(sets)}.encode());
    for (const QByteArray& frame : frames) peer.send(kVideoFrame, frame);
}

bool programShows(QRgb colour)
{
    return spinUntil(
        [&] {
            const QImage picture = ProgramFrameTap::shared().newestImage();
            if (picture.isNull()) return false;
            const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            return std::abs(centre.red() - qRed(colour)) < 24 && std::abs(centre.green() - qGreen(colour)) < 24 &&
                   std::abs(centre.blue() - qBlue(colour)) < 24;
        },
        20000);
}

// The feed from its first message on: the parameter sets (their count names the codec),
// then a frame that the device's decoder turns back into the program picture.
// `leftovers`: frames a previous encoder still had in flight may come first.
struct Feed {
    qsizetype sets = 0;
    QColor centre;
};
Feed receiveFeed(WebcamPeer& peer, bool leftovers)
{
    Feed feed;
    auto first = peer.receiveOf({kVideoFrame, kParameterSets});
    while (leftovers && first && first->type == kVideoFrame) first = peer.receiveOf({kVideoFrame, kParameterSets});
    if (!first || first->type != kParameterSets) return feed;
    const auto sets = H265ParameterSet::decode(first->body);
    if (!sets) return feed;
    feed.sets = sets->parameters.size();
    auto decoded = std::make_shared<test::RecordingDecoderDelegate>();
    VideoStreamDecoder decoder(feed.sets == 2 ? kCMVideoCodecType_H264 : kCMVideoCodecType_HEVC, 1280, 720);
    decoder.setDelegate(decoded);
    decoder.setParameterSet(test::asSentByPeer(sets->parameters));
    const auto hasImage = [&] {
        std::lock_guard lock(decoded->mutex);
        return decoded->lastImage != nullptr;
    };
    for (int i = 0; i < 30 && !hasImage(); ++i) {
        const auto frame = peer.receiveOf({kVideoFrame});
        if (!frame) break;
        decoder.decode(frame->body);
        decoded->waitUntil([&] { return decoded->imageCount > 0; }, std::chrono::seconds(1));
    }
    std::lock_guard lock(decoded->mutex);
    if (decoded->lastImage)
        feed.centre = decoded->lastImage->toImage().pixelColor(decoded->lastImage->width() / 2,
                                                                decoded->lastImage->height() / 2);
    return feed;
}

TEST(ProgramWebcamTest, ADeviceJoinsTheSourcesAndTheFeedAndLeavesThemAgain)
{
    ProgramParts parts;
    auto* server = programServer();
    ASSERT_NE(server, nullptr) << "the parts install the webcam-app server";
    ASSERT_NE(server->port(), 0);
    {
        WebcamPeer peer(server->port());
        ASSERT_TRUE(peer.receive());   // greeting
        peer.send(kCameraAvailable, QByteArray("Desk Phone"));
        ASSERT_TRUE(spinUntil([] { return listed(QStringLiteral("Desk Phone")); }));
    }
    EXPECT_TRUE(spinUntil([&] { return server->cameraList->empty() && !listed(QStringLiteral("Desk Phone")); }));
    EXPECT_TRUE(ProgramFeedState::shared().devices->empty());
}

// The main camera's device leaving does not leave the program on a camera that shows
// nothing: the main camera falls back to the first camera of the list.
TEST(ProgramWebcamTest, TheMainCameraFallsBackWhenItsDeviceLeaves)
{
    ProgramParts parts;
    VideoSourcesState& sources = VideoSourcesState::shared();
    WebcamPeer stays(programServer()->port());
    ASSERT_TRUE(stays.receive());   // greeting
    stays.send(kCameraAvailable, QByteArray("Alpha Phone"));
    {
        WebcamPeer leaves(programServer()->port());
        ASSERT_TRUE(leaves.receive());   // greeting
        leaves.send(kCameraAvailable, QByteArray("Beta Phone"));
        ASSERT_TRUE(spinUntil([] { return listed(QStringLiteral("Alpha Phone")) && listed(QStringLiteral("Beta Phone")); }));
        sources.setMainCamera(QStringLiteral("Beta Phone"), false, std::nullopt);
        ASSERT_EQ(sources.mainCamera->displayName(), QStringLiteral("Beta Phone"));
    }
    ASSERT_TRUE(spinUntil([] { return !listed(QStringLiteral("Beta Phone")); }));
    EXPECT_TRUE(spinUntil([&] { return sources.mainCamera->displayName() != QStringLiteral("Beta Phone"); }))
        << "the departed device is no longer the main camera";
    ASSERT_FALSE(sources.videoSources->empty());
    EXPECT_EQ(sources.mainCamera->displayName(), sources.videoSources->front().displayName());
}

// A device's clock message sets the clock of the capture-camera frame statistics: from
// then on it reads the device's time stamp and runs on from it.
TEST(ProgramWebcamTest, TheDevicesClockTimesTheCaptureCameraStatistics)
{
    ProgramParts parts;
    WebcamPeer peer(programServer()->port());
    ASSERT_TRUE(peer.receive());   // greeting
    peer.send(kCameraAvailable, QByteArray("Clock Phone"));
    // Far beyond any host clock's reading, so only the device's clock can read it.
    constexpr double deviceSeconds = 4.0e9;
    peer.send(kClock, ClockMessage{MediaTime::fromSeconds(deviceSeconds, 1000)}.encode());
    PresentationTimestampStatistics& stats = AppState::shared().captureCameraStats;
    ASSERT_TRUE(spinUntil([&] { return stats.now() >= deviceSeconds; }));
    const double first = stats.now();
    EXPECT_TRUE(spinUntil([&] { return stats.now() > first; })) << "the device's clock runs on";
    stats.setClock(PresentationTimestampStatistics::hostTimebase());
}

// Every document window carries the webcam-app group: the promotion while no device is
// connected, then a button named after each device.
TEST(ProgramWebcamTest, DocumentWindowsShowTheConnectedDevices)
{
    ProgramParts parts;
    // Windows as the application makes them.
    DocumentController& documents = DocumentController::shared();
    documents.setWindowFactory([](std::shared_ptr<TarquelleDoc> document, std::optional<QString> path) {
        return new DocumentWindow(std::move(document), std::move(path), HUDService::shared(), Settings::shared());
    });
    documents.setNewDocumentFactory([] { return TarquelleDoc::fromText(QStringLiteral("Hello")); });
    DocumentWindow* window = documents.newDocument();
    ASSERT_NE(window, nullptr);
    window->show();
    VeskoToolbarButtons* group = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (group = window->findChild<VeskoToolbarButtons*>()) != nullptr; }));
    EXPECT_NE(group->promoButton(), nullptr);
    // Both sit in the window's own toolbar, right after the Teleprompter button.
    auto* editor = window->findChild<DeckEditorWindow*>();
    ASSERT_NE(editor, nullptr);
    const QList<QAction*> items = editor->toolbar()->actions();
    const qsizetype teleprompter = items.indexOf(editor->teleprompterAction());
    ASSERT_GE(teleprompter, 0);
    ASSERT_LT(teleprompter + 2, items.size());
    EXPECT_EQ(editor->toolbar()->widgetForAction(items[teleprompter + 1]), group);
    EXPECT_NE(qobject_cast<DraftoraToolbarButton*>(editor->toolbar()->widgetForAction(items[teleprompter + 2])), nullptr)
        << "the drawing app's button is beside it";
    {
        WebcamPeer peer(programServer()->port());
        ASSERT_TRUE(peer.receive());   // greeting
        peer.send(kCameraAvailable, QByteArray("Studio iPad"));
        ASSERT_TRUE(spinUntil([&] {
            return group->deviceButtons().size() == 1 &&
                   group->deviceButtons().front()->button()->text() == QStringLiteral("Studio iPad");
        }));
        EXPECT_EQ(group->promoButton(), nullptr);
        if (const char* shot = std::getenv("VANTLE_WEBCAM_TOOLBAR_SHOT")) window->grab().save(QString::fromLocal8Bit(shot));
    }
    EXPECT_TRUE(spinUntil([&] { return group->deviceButtons().empty() && group->promoButton() != nullptr; }));
    window->close();
    delete window;
    documents.setWindowFactory({});
    documents.setNewDocumentFactory({});
}

TEST(ProgramWebcamTest, ADeviceIsSeenControlledFedAndPromptedThroughTheRunningProgram)
{
    ProgramParts parts;
    auto* server = programServer();
    ASSERT_NE(server, nullptr);
    WebcamPeer peer(server->port());
    ASSERT_TRUE(peer.receive());   // greeting
    const QString name = QStringLiteral("Desk iPad");
    announce(peer, name, {R"({"id":"wide","title":"Wide","iconName":"camera"})"}, 0);
    peer.send(kControl, test::controlBody(QStringLiteral("availablePresets"),
                                          QStringList{R"({"id":"P1","updatedAt":1,"cameraName":"Desk iPad","cameraId":"wide",)"
                                                      R"("imageData":"iVBORw==","floatValues":["zoom",{"value":2,"origin":"preset"}],"cmTimeValues":[]})"}));
    ASSERT_TRUE(spinUntil([&] { return listed(name); }));

    // Its video enters the program only once the user lets it in, in the prompt naming it.
    CompanionApprovalPrompt* prompt = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CompanionApprovalPrompt*>(window); found && found->isVisible()) prompt = found;
        return prompt != nullptr;
    }));
    EXPECT_TRUE(prompt->question()->text().contains(name));
    prompt->allowButton()->click();

    // Chosen as the main camera, the device is asked for its video, which then fills the
    // program picture: first H.264, then HEVC from a new encoder.
    VideoSourcesState::shared().setMainCamera(name, false, std::nullopt);
    const auto request = peer.receiveOf({kRequestVideo});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, QByteArray("\"prefer-h264\""));
    ProgramFrameTap::shared().addWatcher();
    VirtualCameraRenderer::shared().start();
    const QRgb orange = qRgb(230, 120, 30), teal = qRgb(30, 150, 140);
    sendVideo(peer, kCMVideoCodecType_H264, orange);
    EXPECT_TRUE(programShows(orange)) << "H.264 from the device in the program picture";
    sendVideo(peer, kCMVideoCodecType_HEVC, teal);
    EXPECT_TRUE(programShows(teal)) << "HEVC from the device in the program picture";

    // The device's toolbar popover, as every document window's toolbar makes it: the
    // zoom slider under the selected sub-source and the preset tile act on the device, as
    // does the preset's link.
    {
        VeskoToolbarButtons toolbar;
        ASSERT_EQ(toolbar.deviceButtons().size(), 1u);
        auto* panel = toolbar.deviceButtons().front()->popover()->findChild<VeskoCameraPanel*>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(spinUntil([&] { return panel->controlsView() && !panel->controlsView()->rows().empty(); }));
        QSlider* zoom = panel->controlsView()->rows().front()->slider();
        ASSERT_NE(zoom, nullptr);
        zoom->setValue(zoom->maximum());
        const auto [change, record] = nextControl(peer);
        EXPECT_EQ(change, QStringLiteral("controlChange"));
        const Json sent = json::parse(record.toUtf8());
        EXPECT_EQ(sent.at("control"), "zoom");
        EXPECT_FLOAT_EQ(sent.at("value").at("value").get<float>(), 5.0f);

        ASSERT_TRUE(spinUntil([&] { return !panel->presetsList()->tiles().empty(); }));
        panel->presetsList()->tiles().front()->click();
        EXPECT_EQ(nextControl(peer), std::make_pair(QStringLiteral("selectPreset"), QStringLiteral("P1")));
    }
    UrlCommandHandler::handleOpenURLs({VeskoPresetsList::deepLink(name, QStringLiteral("P1"))});
    EXPECT_EQ(nextControl(peer), std::make_pair(QStringLiteral("selectPreset"), QStringLiteral("P1")));

    // The program feed goes to the device: HEVC (three sets) until it asks for H.264, and
    // either way its decoder sees the program picture, the device's own video.
    ProgramFeedState& feed = ProgramFeedState::shared();
    feed.outputDeviceName.set(name);
    feed.shouldSendToVesko.set(true);
    Feed hevc = receiveFeed(peer, false);
    EXPECT_EQ(hevc.sets, 3);
    EXPECT_LT(std::abs(hevc.centre.green() - qGreen(teal)), 32) << hevc.centre.name().toStdString();
    peer.send(kStreamSettings, QByteArray("\"prefer-h264\""));
    ASSERT_TRUE(spinUntil([&] { return server->cameraList->front()->useH264ForProgramFeed(); }));
    // The codec changes with the next start of the feed.
    feed.shouldSendToVesko.set(false);
    feed.stopSending();
    ASSERT_FALSE(server->cameraList->front()->isSendingProgramFeed());
    feed.shouldSendToVesko.set(true);
    feed.startSending();
    // Stopping also cleared the feed's source: the user picks the program picture again.
    feed.setMode(DesktopHUDMode::programFeed(DesktopHUDMode::kVirtualCamera));
    Feed h264 = receiveFeed(peer, true);
    EXPECT_EQ(h264.sets, 2);
    EXPECT_LT(std::abs(h264.centre.green() - qGreen(teal)), 32) << h264.centre.name().toStdString();
    feed.shouldSendToVesko.set(false);

    // The live card's text goes to the device's teleprompter.
    const auto document = TarquelleDoc::fromText(QStringLiteral("Welcome, everyone"));
    HUDService::shared().follow(document->script()->cards().front(), document);
    std::pair<QString, QString> prompted;
    for (int i = 0; i < 10 && prompted.first != QStringLiteral("controlToggle"); ++i) prompted = nextControl(peer);
    EXPECT_EQ(prompted, std::make_pair(QStringLiteral("controlToggle"), QStringLiteral("Welcome, everyone")));

    ProgramFrameTap::shared().removeWatcher();
}

// The device's lenses in the dashboard's camera menus: listed under the device as it
// announces them, and choosing one makes the device the main (or shared) camera and asks
// the device for that lens.
TEST(ProgramWebcamTest, TheDevicesLensesAreChosenFromTheDashboardsCameraMenus)
{
    ProgramParts parts;
    WebcamPeer peer(programServer()->port());
    ASSERT_TRUE(peer.receive());   // greeting
    const QString name = QStringLiteral("Desk Phone");
    peer.send(kCameraAvailable, name.toUtf8());
    const QString wide = R"({"id":"wide","title":"Wide","iconName":"camera"})";
    const QString tele = R"({"id":"tele lens","title":"Telephoto","iconName":"camera"})";
    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{wide, tele}));
    peer.send(kControl, test::controlBody(QStringLiteral("selectedSource"), QStringList{wide}));
    ASSERT_TRUE(spinUntil([&] { return listed(name) && programServer()->cameraList->front()->sources().size() == 2; }));

    const auto entries = [](QMenu& menu) {
        emit menu.aboutToShow();
        QStringList texts;
        for (const QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return texts;
    };
    const auto nextSelection = [&] {
        for (int i = 0; i < 10; ++i) {
            const auto [command, argument] = nextControl(peer);
            if (command.isEmpty() || command == QStringLiteral("selectedSource")) return argument;
        }
        return QString();
    };

    DashboardCameraButton cameraButton;
    QMenu& mainMenu = *cameraButton.cameraMenu();
    QStringList shown = entries(mainMenu);
    ASSERT_TRUE(shown.contains(name)) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.mid(shown.indexOf(name) - 1, 4), (QStringList{"---", name, "Wide", "Telephoto"}));

    test::findAction({&mainMenu}, QStringLiteral("Telephoto"))->trigger();
    EXPECT_EQ(VideoSourcesState::shared().mainCamera->displayName(), name);
    EXPECT_EQ(nextSelection(), QStringLiteral("tele lens"));
    // Remembered with the camera, the chosen lens is the one marked.
    entries(mainMenu);
    EXPECT_EQ(test::findAction({&mainMenu}, QStringLiteral("Telephoto"))->property("symbol").toString(),
              QStringLiteral("smallcircle.fill.circle"));
    EXPECT_EQ(test::findAction({&mainMenu}, QStringLiteral("Wide"))->property("symbol").toString(), QStringLiteral("circle"));

    // The device reports the new lens, then offers another set: the menu follows.
    peer.send(kControl, test::controlBody(QStringLiteral("selectedSource"), QStringList{tele}));
    ASSERT_TRUE(spinUntil([] { return VideoSourcesState::shared().mainCamera->selectedSubsourceID() == QStringLiteral("tele lens"); }));
    const QString ultra = R"({"id":"ultra","title":"Ultra Wide","iconName":"camera"})";
    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{ultra, wide}));
    ASSERT_TRUE(spinUntil([&] { return programServer()->cameraList->front()->sources().front().id == QStringLiteral("ultra"); }));
    shown = entries(mainMenu);
    EXPECT_EQ(shown.mid(shown.indexOf(name), 3), (QStringList{name, "Ultra Wide", "Wide"}));
    test::findAction({&mainMenu}, QStringLiteral("Ultra Wide"))->trigger();
    EXPECT_EQ(nextSelection(), QStringLiteral("ultra"));

    // The share menu's cameras offer the same lenses for the shared camera.
    DashboardShareButton shareButton;
    shareButton.fillShareMenu();
    QMenu* cameras = test::findAction({shareButton.shareMenu()}, QStringLiteral("Cameras"))->menu();
    ASSERT_NE(cameras, nullptr);
    QAction* shareWide = test::findAction({cameras}, QStringLiteral("Wide"));
    ASSERT_NE(shareWide, nullptr);
    shareWide->trigger();
    EXPECT_EQ(VideoSourcesState::shared().sharedCamera->displayName(), name);
    EXPECT_EQ(nextSelection(), QStringLiteral("wide"));
}

// A device's popover as the program fills it: its name, the program feed's switch and
// source menu (the same settings the Output menu shows), a divider, then the editors of
// its sub-sources with the controls under the selected one, and its camera settings.
TEST(ProgramWebcamTest, ADevicesPopoverShowsTheProgramFeedAboveItsSubSourcesAndSettings)
{
    ProgramParts parts;
    WebcamPeer peer(programServer()->port());
    ASSERT_TRUE(peer.receive());   // greeting
    const QString name = QStringLiteral("Desk Phone");
    announce(peer, name,
             {R"({"id":"wide","title":"Wide","iconName":"camera"})", R"({"id":"tele","title":"Telephoto","iconName":"camera"})"},
             1);
    ASSERT_TRUE(spinUntil([&] { return listed(name); }));

    ProgramFeedState& feed = ProgramFeedState::shared();
    feed.activeSource.set(ProgramFeedSource::virtualCamera());
    VeskoToolbarButtons toolbar;
    toolbar.show();
    ASSERT_EQ(toolbar.deviceButtons().size(), 1u);
    VeskoToolbarButton* device = toolbar.deviceButtons().front();
    device->button()->click();
    ToolbarPopover* popover = device->popover();
    ASSERT_TRUE(popover->isOpen());
    auto* panel = popover->findChild<VeskoCameraPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(spinUntil([&] { return panel->rows().size() == 2 && panel->controlsView() && panel->settingsView(); }));
    ProgramFeedControls* controls = panel->programFeedControls();

    QLabel* heading = nullptr;
    for (QLabel* label : popover->findChildren<QLabel*>())
        if (label->text() == name) heading = label;
    ASSERT_NE(heading, nullptr);
    ASSERT_TRUE(spinUntil([&] { return panel->settingsView()->isVisible(); }));
    const auto top = [&](QWidget* w) { return w->mapTo(popover, QPoint()).y(); };
    const QList<QWidget*> order{heading,           controls->sendSwitch(), controls->sourceButton(), panel->divider(),
                                panel->rows()[0],  panel->rows()[1],       panel->controlsView(),    panel->settingsView()};
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(top(order[i - 1]), top(order[i])) << "popover part " << i << " out of order";
    EXPECT_EQ(controls->sendSwitch()->text(), QStringLiteral("Send program feed to Vesko"));

    // The switch is the Output menu's "Send Output to Vesko": one setting of the program.
    StudioOutputMenu studio(ExtensionState::shared(), AudioState::shared(), Settings::shared());
    QMenu output;
    studio.addItems(&output);
    QMenu* programFeed = test::findAction({&output}, QStringLiteral("Program Feed"))->menu();
    ASSERT_NE(programFeed, nullptr);
    const auto sendShown = [&] {
        emit programFeed->aboutToShow();
        return test::findAction({programFeed}, QStringLiteral("Send Output to Vesko"))->isChecked();
    };
    ASSERT_FALSE(feed.shouldSendToVesko.get());
    controls->sendSwitch()->click();
    EXPECT_TRUE(feed.shouldSendToVesko.get());
    EXPECT_TRUE(sendShown());
    test::findAction({programFeed}, QStringLiteral("Send Output to Vesko"))->trigger();
    EXPECT_FALSE(controls->sendSwitch()->isChecked());

    // The source menu: titled with the source's name, offering the program picture.
    EXPECT_EQ(controls->sourceButton()->text(), QStringLiteral("virtual-camera"));
    feed.activeSource.set(ProgramFeedSource::none());
    EXPECT_EQ(controls->sourceButton()->text(), QString());
    emit controls->sourceMenu()->aboutToShow();
    QAction* virtualCamera = test::findAction({controls->sourceMenu()}, QStringLiteral("Virtual Camera"));
    ASSERT_NE(virtualCamera, nullptr);
    EXPECT_EQ(controls->sourceMenu()->actions().front(), virtualCamera);
    EXPECT_FALSE(virtualCamera->isChecked());
    virtualCamera->trigger();
    EXPECT_EQ(feed.activeSource.get(), ProgramFeedSource::virtualCamera());
    EXPECT_EQ(controls->sourceButton()->text(), QStringLiteral("virtual-camera"));

    EXPECT_EQ(zoomFully(peer, *panel->controlsView()), QStringLiteral("controlChange"))
        << "the selected sub-source's controls act on the device";
}

// The dashboard's camera settings, opened for a webcam-app device as the main camera: the
// camera's settings, then an editor per sub-source, padded above while there are any;
// they follow what the device offers, and none shows once the device is no main camera.
TEST(ProgramWebcamTest, TheDashboardsCameraSettingsHoldAnEditorPerSubSourceOfTheDevice)
{
    ProgramParts parts;
    WebcamPeer peer(programServer()->port());
    ASSERT_TRUE(peer.receive());   // greeting
    const QString name = QStringLiteral("Desk Phone");
    announce(peer, name,
             {R"({"id":"ultra","title":"Ultra Wide","iconName":"camera"})", R"({"id":"wide","title":"Wide","iconName":"camera"})",
              R"({"id":"tele lens","title":"Telephoto","iconName":"camera"})"},
             1);
    ASSERT_TRUE(spinUntil([&] { return listed(name) && programServer()->cameraList->front()->sources().size() == 3; }));
    VideoSourcesState& sources = VideoSourcesState::shared();
    sources.setMainCamera(name, false, std::nullopt);
    ASSERT_EQ(sources.mainCamera->displayName(), name);

    DashboardView dashboard(false);
    dashboard.show();
    auto* settings = qobject_cast<DashboardCameraSettings*>(dashboard.cameraSettings());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->header()->text().endsWith(name + QStringLiteral(" Settings")));
    settings->header()->click();
    ASSERT_NE(settings->panel(), nullptr);
    VeskoCameraEditors* editors = settings->editors();
    ASSERT_NE(editors, nullptr);
    ASSERT_TRUE(spinUntil([&] { return editors->editors().size() == 3 && editors->controlsView(); }));
    QStringList titles;
    for (VeskoCameraEditor* editor : editors->editors()) titles << editor->source().title;
    EXPECT_EQ(titles, (QStringList{"Ultra Wide", "Wide", "Telephoto"}));
    EXPECT_EQ(editors->layout()->contentsMargins().top(), 4);
    EXPECT_EQ(editors->editors()[1]->controlsView(), editors->controlsView()) << "the controls sit under the selected lens";
    auto* cameraSettings = settings->panel()->findChild<CameraSettingsView*>();
    ASSERT_NE(cameraSettings, nullptr);
    EXPECT_EQ(cameraSettings->source().name(), name);
    ASSERT_TRUE(spinUntil([&] { return editors->isVisible(); }));
    EXPECT_LT(cameraSettings->mapTo(settings, QPoint()).y(), editors->mapTo(settings, QPoint()).y());

    editors->rows()[2]->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://camera/Desk%20Phone/tele%20lens"));
    EXPECT_EQ(zoomFully(peer, *editors->controlsView()), QStringLiteral("controlChange"))
        << "the dashboard's controls act on the device";

    peer.send(kControl, test::controlBody(QStringLiteral("availableSources"), QStringList{}));
    EXPECT_TRUE(spinUntil([&] { return editors->editors().empty(); }));
    EXPECT_EQ(editors->layout()->contentsMargins().top(), 0);

    // No camera any more (the only camera is the device): no header, the settings of
    // "none" alone.
    sources.mainCamera.set(SourceSelection::none());
    EXPECT_TRUE(settings->header()->isHidden());
    EXPECT_TRUE(settings->showingSettings());
    ASSERT_NE(settings->panel(), nullptr);
    EXPECT_EQ(settings->editors(), nullptr);
    EXPECT_TRUE(settings->panel()->findChildren<VeskoCameraEditor*>().isEmpty());
}

} // namespace
} // namespace vantle
