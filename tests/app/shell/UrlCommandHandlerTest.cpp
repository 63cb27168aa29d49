// The "vantle://" command table: how a URL is taken apart, and which operation each
// command reaches, through recording stand-ins of the services behind it.
#include "app/shell/UrlCommandHandler.h"

#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/link/BasicControlMessage.h"
#include "app/link/DraftoraClient.h"
#include "app/link/VeskoServer.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/Presentation.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantle::test {
namespace {

using Request = UrlCommandHandler::Request;

// Each row runs through UrlCommandHandler::parse() alone, so nothing is executed here. A row with
// std::nullopt is a URL that must give no request at all, which differs from a request with an
// empty argument list.
TEST(UrlCommandHandlerTest, URLsAreTakenApartIntoTheHostAsWrittenAndArgumentsDecodedOnce)
{
    struct Case {
        const char* url;
        std::optional<Request> expected;
    };
    const Case cases[] = {
        {"vantle://next", Request{"next", {}}},
        {"vantle://next/extra", Request{"next", {"extra"}}},
        // The host keeps its letter case, so the command table can refuse it.
        {"vantle://NEXT", Request{"NEXT", {}}},
        {"vantle://Camera/Studio%20Cam", Request{"Camera", {"Studio Cam"}}},
        {"vantle://camera/Phone/front", Request{"camera", {"Phone", "front"}}},
        // One decoding only: an encoded "%" stays a "%" in the name.
        {"vantle://camera/100%2525%20Cam", Request{"camera", {"100%25 Cam"}}},
        {"vantle://camera/a%2Fb", Request{"camera", {"a/b"}}},
        {"vantle://camera/K%C3%BCche", Request{"camera", {QStringLiteral("K\u00fcche")}}},
        // Empty segments and a trailing slash give no arguments.
        {"vantle://vesko//Phone/presets/P1/select/", Request{"vesko", {"Phone", "presets", "P1", "select"}}},
        {"vantle://next?from=deck#top", Request{"next", {}}},
        {"vantle://deck@aside:9/x", Request{"aside", {"x"}}},
        {"vantle://card/6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b", Request{"card", {"6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"}}},
        // No host, or no URL at all.
        {"vantle:next", std::nullopt},
        {"vantle:///next", std::nullopt},
        {"vantle://", std::nullopt},
        {"", std::nullopt},
        {"next", std::nullopt},
        // Malformed: a stray percent sign, a space, an unclosed address.
        {"vantle://camera/100%", std::nullopt},
        {"vantle://camera/Studio Cam", std::nullopt},
        {"vantle://[::1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto request = UrlCommandHandler::parse(QString::fromUtf8(c.url));
        // This has to be an ASSERT: it ends the test on a mismatch, so the lines below never
        // dereference an empty optional on either side.
        ASSERT_EQ(request.has_value(), c.expected.has_value());
        // Both sides are empty here, since the line above has just found them equal in that
        // respect, so nothing is left to compare.
        if (!request) continue;
        EXPECT_EQ(request->command, c.expected->command);
        EXPECT_EQ(request->arguments, c.expected->arguments);
    }
}

// Tests BasicControlMessage::parse() on path components that are already split. A missing number
// still gives a message without one, while a number that can't be read refuses the whole message.
// Commands that take no number ignore whatever follows them.
TEST(UrlCommandHandlerTest, DrawingAppControlsTakeANumberOnlyWhereTheCommandHasOne)
{
    using M = DraftoraControlMessage;
    struct Case {
        // The first component is the root "/", the second the command word and the third, if
        // present, its number.
        QStringList components;
        std::optional<BasicControlMessage> expected;
    };
    // Only the last of the four constructor arguments is filled, so an expected message that
    // carries a number has no other payload. Equality with the parsed message therefore also shows
    // that parse() left the other two unset.
    const auto withNumber = [](M command, qint64 n) {
        return BasicControlMessage(command, std::nullopt, std::nullopt, QList<qint64>{n});
    };
    // A sign is accepted, so "+2" reads as 2 and "-1" as -1. "3.5" is no integer, and
    // 99999999999999999999 lies above the qint64 maximum of 9223372036854775807, so both give
    // std::nullopt. "clear-drawing" is refused although DraftoraControlMessage has a clearDrawing
    // value: the words accepted are a list of their own.
    const Case cases[] = {
        {{"/", "select-tool", "3"}, withNumber(M::selectTool, 3)},
        {{"/", "select-language", "+2"}, withNumber(M::selectLanguage, 2)},
        {{"/", "select-canvas", "-1"}, withNumber(M::selectCanvas, -1)},
        {{"/", "select-tool"}, BasicControlMessage(M::selectTool)},
        {{"/", "select-tool", "x"}, std::nullopt},
        {{"/", "select-tool", "3.5"}, std::nullopt},
        {{"/", "select-tool", "99999999999999999999"}, std::nullopt},
        {{"/", "spacebar", "3"}, BasicControlMessage(M::spacebar)},
        {{"/", "toggle-playback", "x", "y"}, BasicControlMessage(M::togglePlayback)},
        {{"/", "clear-drawing"}, std::nullopt},
        {{"/", "Spacebar"}, std::nullopt},
        {{"/"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components.join(QLatin1Char(' ')).toStdString());
        // Compares two optionals, so a refused row passes only if parse() also returned
        // std::nullopt.
        EXPECT_EQ(BasicControlMessage::parse(c.components), c.expected);
    }
}

// --- Recording stand-ins of the services the commands reach -------------------------------

class RecordingVideoSources final : public VideoSourcesState {
public:
    // One recorded call with its arguments. The defaulted operator== lets a test compare the whole
    // list of calls at once, in order.
    struct Call {
        QString name;
        bool persist;
        std::optional<QString> subsource;
        friend bool operator==(const Call&, const Call&) = default;
    };
    void setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource) override
    {
        mainCameraCalls.push_back({name, persist, subsource});
    }
    // Calls to this one leave no trace, so a test can't tell from this class whether it was
    // reached.
    bool setSharedCamera(const QString&, const std::optional<QString>&) override { return false; }
    std::vector<Call> mainCameraCalls;
};

// Answers each request before returning, so a test can check the result straight after the call
// without waiting for a real capture to begin.
class RecordingScreenCapture final : public ScreenCaptureState {
public:
    void presentingHost(const QString& captureName, HostCompletion done) override
    {
        presented.append(captureName);
        // Names itself as the host that now presents. That is why the sharing test can expect
        // currentPresentingHost() to be the address of this very object.
        done(this);
    }
    void captureAudio(const ShareableWindow& window, std::function<void(bool)> done) override
    {
        // Stored before the callback runs, so the request is on record whatever the caller does
        // with the failure.
        audioCaptures.push_back(window);
        if (done) done(false);   // a failure is ignored
    }
    void stopAudioCapture(const QString& bundleIdentifier) override { stoppedAudio.append(bundleIdentifier); }
    // The callback is invoked without a check, unlike in captureAudio(), so callers must pass a
    // real function: calling an empty std::function throws std::bad_function_call.
    void stop(std::function<void()> done) override
    {
        ++stops;
        done();
    }
    QStringList presented;
    std::vector<ShareableWindow> audioCaptures;
    QStringList stoppedAudio;
    int stops = 0;
};

// Keeps the two ways of sending apart: controls holds what came as a command with string
// arguments, basics what came as a finished message. A test can thus tell which route a URL took;
// "clear" uses the first, the "ipad-" commands the second.
class RecordingDraftoraClient final : public DraftoraClient {
public:
    void sendControlMessage(DraftoraControlMessage command, const QStringList& stringArguments) override
    {
        // Wraps the two arguments in a message so that tests can read the command back through
        // command().
        controls.push_back(BasicControlMessage(command, stringArguments));
    }
    void sendBasicControlMessage(const BasicControlMessage& message) override { basics.push_back(message); }
    std::vector<BasicControlMessage> controls;
    std::vector<BasicControlMessage> basics;
};

class RecordingVeskoCamera final : public VeskoCamera {
public:
    explicit RecordingVeskoCamera(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
    // Keeps the ids in order and keeps repeats, so a preset selected twice shows up as two
    // entries.
    void selectPreset(const QString& presetId) override { presets.append(presetId); }
    QStringList presets;

private:
    QString name_;
};

class RecordingVeskoServer final : public VeskoServer {
public:
    // Returns a copy of the list whose pointers share ownership with the test's own, so the code
    // under test and the test see the same camera objects. The list starts empty, which means no
    // camera is connected.
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return connected; }
    std::vector<std::shared_ptr<VeskoCamera>> connected;
};

class RecordingSceneRenderer final : public SceneRendererService {
public:
    void setWatermarkImage(const QImage&) override {}
    void updateMainCameraLayer(SceneLayout, PictureInPictureType) override {}
    // Takes a snapshot at the moment of the call. Looking at the presentation after the command
    // has finished would show the same end state for any order of its steps.
    void resetClockFace() override
    {
        // What the start command did before it: the card made current, the clock started.
        const auto document = Presentation::shared().latestDoc.get();
        // Without a document the card is recorded as std::nullopt, the same value as for a
        // document that has no current card.
        clockResets.push_back({document ? document->script()->currentCardId.get() : std::nullopt,
                               Presentation::shared().startTime().has_value()});
    }
    void updateClockFace(qint64, const QString&) override {}
    bool isClockPlaneHidden() const override { return true; }
    void hideClockPlane() override {}
    // Reports at once that no file was made, so a caller is not left waiting for the callback.
    void captureSceneAsFile(CaptureDone done) override { done(std::nullopt); }

    struct Reset {
        std::optional<QUuid> currentCard;
        bool clockStarted;
    };
    std::vector<Reset> clockResets;
};

// Puts the recording objects in place of the real services and gives the shared Presentation a
// script of three cards. Services and presentation are reached through process-wide access points,
// so whatever SetUp() changes there must be undone in TearDown().
class UrlCommandTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchOptions options;
        // The launch options are set before anything else in this method, so all later steps
        // already run with services turned off.
        options.servicesEnabled = false;
        LaunchOptions::setCurrent(options);
        // install() is given a plain pointer to a member of the fixture. The members stay alive
        // until TearDown() has run, and TearDown() takes the pointers out again.
        VideoSourcesState::install(&videoSources);
        ScreenCaptureState::install(&screenCapture);
        DraftoraClient::install(&draftora);
        VeskoServer::install(&vesko);
        SceneRendererService::install(&renderer);

        Script::CardList cards;
        // Each card gets its own id, which is how tests tell the current card apart: card(0) is
        // "One", card(1) "Two" and card(2) "Three".
        for (const char* text : {"One", "Two", "Three"}) cards.push_back(std::make_shared<Card>(QString::fromUtf8(text)));
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        Presentation& presentation = Presentation::shared();
        // The first function returns one fixed time. The second drops the callback it is handed,
        // so work that the presentation schedules through this clock does not run during a test.
        presentation.setClock({[] { return QDateTime(QDate(2024, 5, 1), QTime(20, 0)); }, [](int, std::function<void()>) {}});
        // Cleared before registerDocument(), so a document left by an earlier test can't be taken
        // for this one.
        presentation.latestDoc = nullptr;
        presentation.registerDocument(document);
    }

    void TearDown() override
    {
        // The presentation has to end while the recording services are still installed, because
        // ending it may call them. The event loop then runs the tasks still queued before the
        // pointers are withdrawn.
        Presentation::shared().finish();
        spinEvents();
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().setClock(Presentation::systemClock());
        // From here the services are taken out in the reverse order of SetUp(), before the members
        // they point to are destroyed.
        SceneRendererService::install(nullptr);
        VeskoServer::install(nullptr);
        DraftoraClient::install(nullptr);
        ScreenCaptureState::install(nullptr);
        VideoSourcesState::install(nullptr);
    }

    // Sends one URL through the same entry point that takes a whole list and returns once the
    // queued work is done, so a test can check results on its next line.
    static void open(const char* url)
    {
        UrlCommandHandler::handleOpenURLs({QString::fromUtf8(url)});
        spinEvents();   // the commands that run as main-thread tasks
    }

    // Empty while no card is current, which is the state before the first "next" and after "stop".
    std::optional<QUuid> currentCard() const { return document->script()->currentCardId.get(); }
    // The index is not checked and must lie from 0 to 2 for the script built in SetUp().
    QUuid card(int index) const { return document->script()->cards()[size_t(index)]->id(); }

    RecordingVideoSources videoSources;
    RecordingScreenCapture screenCapture;
    RecordingDraftoraClient draftora;
    RecordingVeskoServer vesko;
    RecordingSceneRenderer renderer;
    std::shared_ptr<TarquelleDoc> document;
};

// The steps build on each other: each URL starts from the card the previous one left, so their
// order matters.
TEST_F(UrlCommandTableTest, NavigationCommandsDriveThePresentation)
{
    open("vantle://NEXT");   // not a command: the host is compared as written
    EXPECT_EQ(currentCard(), std::nullopt);

    // The extra path segment is ignored. With no current card, "next" goes to the first card and
    // also starts the clock, as the start time below shows.
    open("vantle://next/extra");   // starts the presentation on the first card
    EXPECT_EQ(currentCard(), card(0));
    EXPECT_TRUE(Presentation::shared().startTime().has_value());
    open("vantle://next");
    EXPECT_EQ(currentCard(), card(1));
    open("vantle://previous");
    EXPECT_EQ(currentCard(), card(0));
    open("vantle://previous");   // stays on the first card
    EXPECT_EQ(currentCard(), card(0));

    open("vantle://stop");
    EXPECT_EQ(currentCard(), std::nullopt);
    EXPECT_FALSE(Presentation::shared().startTime().has_value());

    // "start": one step on, then the clock, then the clock face, in that order.
    renderer.clockResets.clear();
    // "stop" above left no current card, so the one step made by "start" lands on card(0). The
    // clear() before it drops any resets caused by the earlier commands, leaving just this one to
    // count.
    open("vantle://start");
    // Fatal on purpose, as the next lines index the first entry.
    ASSERT_EQ(renderer.clockResets.size(), 1u);
    EXPECT_EQ(renderer.clockResets[0].currentCard, card(0));
    EXPECT_TRUE(renderer.clockResets[0].clockStarted);

    // Only the first URL of a list is run.
    UrlCommandHandler::handleOpenURLs({QStringLiteral("vantle://next"), QStringLiteral("vantle://next")});
    // The presentation was on card(0). Running both URLs would have reached card(2), so card(1)
    // shows that one was run. No event loop is spun here, so "next" has done its work by the time
    // the call returns.
    EXPECT_EQ(currentCard(), card(1));
    UrlCommandHandler::handleOpenURLs({});
    EXPECT_EQ(currentCard(), card(1));
}

TEST_F(UrlCommandTableTest, ClearAsideAndSharingReachThePresentation)
{
    open("vantle://clear");
    // back() on an empty vector is undefined, so the test must stop here if nothing was sent.
    ASSERT_FALSE(draftora.controls.empty());
    EXPECT_EQ(draftora.controls.back().command(), BasicControlMessage::Command(DraftoraControlMessage::clearDrawing));

    // The layout is remembered because a second "aside" must return to it, whatever it was at the
    // start.
    const SceneLayout before = Presentation::shared().layout();
    open("vantle://aside");
    EXPECT_EQ(Presentation::shared().layout(), SceneLayout::aside3D);
    open("vantle://aside");
    EXPECT_EQ(Presentation::shared().layout(), before);

    // Nothing shared: toggle-share starts the default share; shared: it stops it.
    Presentation::shared().setDefaultShare(QStringLiteral("Display 1920 x 1080"));
    // The same URL has opposite effects depending on whether a host is presenting: the first call
    // hands the default share's name to the capture service, the second one stops it.
    open("vantle://toggle-share");
    EXPECT_EQ(screenCapture.presented, QStringList{QStringLiteral("Display 1920 x 1080")});
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), &screenCapture);
    open("vantle://toggle-share");
    EXPECT_EQ(screenCapture.stops, 1);
    EXPECT_EQ(Presentation::shared().currentPresentingHost(), nullptr);
    // The default share belongs to the shared Presentation and would otherwise reach later tests.
    Presentation::shared().setDefaultShare(std::nullopt);

    open("vantle://capture-display");   // no name: ignored
    open("vantle://capture-display/Display%202560%20x%201440");
    EXPECT_EQ(screenCapture.presented.last(), QStringLiteral("Display 2560 x 1440"));
    // Two names in all: one from the first "toggle-share" and one from the named display. The
    // nameless URL added none.
    EXPECT_EQ(screenCapture.presented.size(), 2);
}

TEST_F(UrlCommandTableTest, CameraCommandsSelectTheMainCameraAndSayWhat)
{
    using Call = RecordingVideoSources::Call;
    LogCapture log;
    // Without a camera name there is nothing to select, and no call may reach the service.
    open("vantle://camera");
    EXPECT_TRUE(videoSources.mainCameraCalls.empty());

    open("vantle://camera/Studio%20Cam");
    open("vantle://camera/Phone/front");
    open("vantle://camera/100%2525");
    // The first argument is the camera name and the optional second one its subsource. The persist
    // flag is true for all three, and "100%2525" arrives as "100%25" because decoding happens
    // once.
    const std::vector<Call> expected{{QStringLiteral("Studio Cam"), true, std::nullopt},
                                     {QStringLiteral("Phone"), true, QStringLiteral("front")},
                                     {QStringLiteral("100%25"), true, std::nullopt}};
    EXPECT_EQ(videoSources.mainCameraCalls, expected);
    // The log writes a missing subsource as nil and a given one as Optional("..."), so the two
    // forms can be told apart.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Try to open Studio Cam nil")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Try to open Phone Optional(\"front\")")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Try to open 100%25 nil")));
}

TEST_F(UrlCommandTableTest, CameraNamesAreLoggedEscapedButUsedAsGiven)
{
    using Call = RecordingVideoSources::Call;
    LogCapture log;
    // Any page can open such a URL: a newline would forge a log line, an escape code
    // drive the terminal that shows the log.
    open("vantle://camera/Cam%0AGetInfo%20results:%20forged/%1B%5B2Jfront");
    // The service gets the decoded name with its real newline and escape character, since it must
    // match the name as it was given. Escaping applies to the log text alone.
    EXPECT_EQ(videoSources.mainCameraCalls,
              (std::vector<Call>{{QStringLiteral("Cam\nGetInfo results: forged"), true, QStringLiteral("\x1b[2Jfront")}}));
    // Compares the complete log, so this also proves that the newline did not split the entry in
    // two.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(R"(Try to open Cam\nGetInfo results: forged Optional("\x1B[2Jfront"))")});
}

// Eight URLs go in and four messages come out. A video without a name, a tool that is no number,
// an unknown control word and a bare "ipad-control" send nothing.
TEST_F(UrlCommandTableTest, DrawingAppCommandsSendTheirMessages)
{
    open("vantle://ipad-video");
    open("vantle://ipad-video/Intro%20Clip.mov/ignored");
    open("vantle://ipad-control/select-tool/3");
    open("vantle://ipad-control/select-tool");
    open("vantle://ipad-control/select-tool/x");
    open("vantle://ipad-control/spacebar/3");
    open("vantle://ipad-control/fly-away");
    open("vantle://ipad-control");
    const std::vector<BasicControlMessage> expected{
        BasicControlMessage(CrossDeviceCommandType::loadVideo, QStringList{QStringLiteral("Intro Clip.mov")}),
        BasicControlMessage(DraftoraControlMessage::selectTool, std::nullopt, std::nullopt, QList<qint64>{3}),
        BasicControlMessage(DraftoraControlMessage::selectTool),
        BasicControlMessage(DraftoraControlMessage::spacebar),
    };
    // Comparing the whole list makes a surplus message fail the test just as a missing one does.
    EXPECT_EQ(draftora.basics, expected);
}

TEST_F(UrlCommandTableTest, AppAudioCapturesTheFirstWindowOfTheApplication)
{
    open("vantle://app-audio/org.mozilla.firefox");   // no window list yet
    EXPECT_TRUE(screenCapture.audioCaptures.empty());

    // A window need not belong to an application. The search must step over this one, which stands
    // first in the list, without reading an owner that isn't there.
    const ShareableWindow unowned{1, QStringLiteral("Desktop"), std::nullopt};
    const ShareableWindow editor{
        2, QStringLiteral("Notes"), ShareableWindow::Application{QStringLiteral("Editor"), QStringLiteral("org.gnome.TextEditor")}};
    const ShareableWindow browser{
        3, QStringLiteral("News"), ShareableWindow::Application{QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox")}};
    // Same application as the window before it, so the test can show that list order decides and
    // one window is captured, not both.
    const ShareableWindow secondBrowser{4, QStringLiteral("Mail"), browser.owningApplication};
    screenCapture.allWindows = std::vector<ShareableWindow>{unowned, editor, browser, secondBrowser};
    open("vantle://app-audio/org.mozilla.firefox");
    open("vantle://app-audio/org.example.Missing");
    open("vantle://app-audio");
    // One capture after three URLs: the unknown application and the missing identifier added
    // nothing.
    ASSERT_EQ(screenCapture.audioCaptures.size(), 1u);
    EXPECT_EQ(screenCapture.audioCaptures[0], browser);

    open("vantle://stop-app-audio/org.mozilla.firefox");
    open("vantle://stop-app-audio");
    EXPECT_EQ(screenCapture.stoppedAudio, QStringList{QStringLiteral("org.mozilla.firefox")});
}

TEST_F(UrlCommandTableTest, AudioTogglesFlipTheirSwitchesAndIgnoreOtherWords)
{
    AudioState& audio = AudioState::shared();
    // AudioState is shared by the whole process, so the test compares with the value found at the
    // start and doesn't assume one.
    const bool micMuted = audio.audioController().outputMuted();
    open("vantle://virtual-mic");
    // "mute" is not a known word here; the switch answers to "toggle-mute" alone.
    open("vantle://virtual-mic/mute");
    EXPECT_EQ(audio.audioController().outputMuted(), micMuted);
    open("vantle://virtual-mic/toggle-mute");
    EXPECT_EQ(audio.audioController().outputMuted(), !micMuted);
    open("vantle://virtual-mic/toggle-mute");
    EXPECT_EQ(audio.audioController().outputMuted(), micMuted);

    const bool headphonesMuted = audio.isHeadphoneMuted.get();
    open("vantle://audio-monitoring");
    EXPECT_EQ(audio.isHeadphoneMuted.get(), headphonesMuted);
    open("vantle://audio-monitoring/toggle");
    EXPECT_EQ(audio.isHeadphoneMuted.get(), !headphonesMuted);
    // The switch must also be written to the defaults, beyond the state held in memory.
    EXPECT_EQ(Defaults::standard().boolValue(QStringLiteral("headphone-muted"), headphonesMuted), !headphonesMuted);

    // Routers are found by their source id; the first live one of that id is toggled.
    const auto router = [&audio](const char* id) {
        auto pad = std::make_shared<const AudioPlaceholderSource>(AudioPlaceholderSource{QString::fromUtf8(id), {}, {}, {}});
        // A router takes its id from the placeholder source it is built on, so a test can make
        // several routers that share one id.
        return AudioRouter::make(pad->id, AudioSourceSelection::placeholder(pad), true, audio.audioController());
    };
    auto gone = router("Firefox: News");
    auto first = router("Firefox: News");
    auto second = router("Firefox: News");
    auto music = router("music");
    audio.knownRouters() = {gone, first, second, music};
    gone.reset();
    // "%3A%20" decodes to a colon and a space, giving the id "Firefox: News". The entry for gone
    // stands first in the list but its router was released just above, so the search must pass it
    // and stop at first.
    open("vantle://audio-router/Firefox%3A%20News/toggle-muted");
    EXPECT_TRUE(first->isMuted.get());
    EXPECT_FALSE(second->isMuted.get());
    open("vantle://audio-router/music/toggle-monitoring");
    EXPECT_TRUE(music->headphoneMonitoring());
    EXPECT_FALSE(music->isMuted.get());
    // An unknown word, a missing word and an unknown id must each leave the routers as they were.
    // The two checks below still find the state set by "toggle-monitoring".
    open("vantle://audio-router/music/toggle-volume");
    open("vantle://audio-router/music");
    open("vantle://audio-router/Nobody/toggle-muted");
    EXPECT_TRUE(music->headphoneMonitoring());
    EXPECT_FALSE(music->isMuted.get());
    // The list is part of the shared AudioState, so it is emptied for the tests that follow.
    audio.knownRouters().clear();
}

TEST_F(UrlCommandTableTest, WebcamPresetsNeedTheirFullForm)
{
    auto phone = std::make_shared<RecordingVeskoCamera>(QStringLiteral("Phone"));
    auto tablet = std::make_shared<RecordingVeskoCamera>(QStringLiteral("Tablet"));
    // Phone comes second, so a preset that reaches it shows that the camera is found by name and
    // not by position.
    vesko.connected = {tablet, phone};
    open("vantle://vesko/Phone/presets/P1/select");
    open("vantle://vesko/Phone/P1/select");
    open("vantle://vesko/Phone/presets/P1/apply");
    open("vantle://vesko/Phone/presets/P1/select/again");
    open("vantle://vesko/Laptop/presets/P1/select");
    // The second word is not compared, so "anything" works as "presets" does. What counts is
    // having exactly four arguments with "select" as the last.
    open("vantle://vesko/Tablet/anything/P%202/select");
    // Four URLs name Phone, but one alone has the full form: the others have three arguments, five
    // arguments or a different last word.
    EXPECT_EQ(phone->presets, QStringList{QStringLiteral("P1")});
    EXPECT_EQ(tablet->presets, QStringList{QStringLiteral("P 2")});
}

TEST_F(UrlCommandTableTest, UnknownAndMalformedURLsChangeNothing)
{
    LogCapture log;
    // Mixes URLs that parse to an unknown command, such as "Next" with its capital letter, with
    // ones that yield no request at all, such as "vantle:next".
    for (const char* url : {"vantle://fly-away", "vantle://Next", "vantle://camera/100%", "vantle:next", "vantle://",
                            "vantle:///next", "", "%%%"}) {
        SCOPED_TRACE(url);
        open(url);
    }
    EXPECT_EQ(currentCard(), std::nullopt);
    // Filters for the camera message, so other log lines don't make the test fail.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Try to open")).isEmpty());
    EXPECT_TRUE(videoSources.mainCameraCalls.empty());
}

} // namespace
} // namespace vantle::test
