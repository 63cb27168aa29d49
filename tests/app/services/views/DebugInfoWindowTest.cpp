// The diagnostics list against the shared objects it observes: the virtual camera's
// readers and streams, the active cameras' rows and symbols, the screen shares, the
// resource charts and the audio synchronisation section.
#include "app/services/views/DebugInfoWindow.h"

#include "app/audio/AudioState.h"
#include "app/link/VeskoCamera.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SourceSelection.h"
#include "app/shell/VideoSourcesState.h"
#include "metrics/MetricsState.h"
#include "metrics/views/Quantaro.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Each test makes its own instance through the fixture, so the values it sets do not carry over to
// the next test.
class TestDebugInfo : public DebugInfo {};

// A webcam-app camera that announces when its video starts or stops.
class ObservedCamera : public ObservableObject, public VeskoCamera {
public:
    // This is the text the row is expected to show for the camera.
    QString name() const override { return QStringLiteral("Phone"); }
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
    bool isStreaming() const override { return streaming; }
    // The new value is stored before changed() goes out, so a slot that runs at once and asks
    // isStreaming() already gets it.
    void setStreaming(bool value)
    {
        streaming = value;
        emit changed();
    }
    bool streaming = true;
};

// Builds the window over a private DebugInfo but over the shared audio, video source and screen
// capture states. What a test puts into the shared ones outlives it, so TearDown has to take it
// out again.
class DebugInfoWindowTest : public ::testing::Test {
protected:
    // Runs while window_ still exists, so the window sees the list being emptied. The factory has
    // to go too: the one installed below captures a local variable of its test by reference, and a
    // later window must not call it.
    void TearDown() override
    {
        VideoSourcesState::shared().activeSources = {};
        DebugInfoWindow::setAudioSyncViewFactory({});
    }
    // The window is made on the first call and not in SetUp, so a test can prepare state or
    // install a factory beforehand. Later calls return the same window, which is how the tests see
    // it follow changes.
    DebugInfoWindow& window()
    {
        if (!window_)
            window_ = std::make_unique<DebugInfoWindow>(debugInfo, AudioState::shared(), VideoSourcesState::shared(),
                                                        ScreenCaptureState::shared());
        return *window_;
    }
    // The name must be the object name of a label the window has, since the result of the search
    // is used without a check.
    QString label(const char* name) { return window().findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Symbol names in row order.
    QStringList symbols()
    {
        // A symbol is compared by the name kept in its dynamic property, not by its picture. A
        // label without that property would add an empty string, so the count still matches the
        // number of symbols.
        QStringList names;
        for (QLabel* s : window().findChildren<QLabel*>(QStringLiteral("symbol")))
            names << s->property("symbolName").toString();
        return names;
    }
    QStringList rowTexts()
    {
        // The labels are searched for afresh on each call, so rows that were rebuilt in between
        // are read correctly and no pointer to a deleted label is kept.
        QStringList texts;
        for (QLabel* t : window().findChildren<QLabel*>(QStringLiteral("rowText"))) texts << t->text();
        return texts;
    }

    TestDebugInfo debugInfo;
    // Declared after debugInfo, so it is destroyed first and the window never outlives the object
    // it was given by reference.
    std::unique_ptr<DebugInfoWindow> window_;
};

TEST_F(DebugInfoWindowTest, TheCameraExtensionSectionListsReadersAndSaysWhetherItStreams)
{
    // As made, before anything is known: no helper is connected, so nothing is active,
    // whatever the stream count starts at.
    EXPECT_EQ(label("clients"), QStringLiteral("[]"));
    EXPECT_EQ(label("virtualCameraActive"), QStringLiteral("Virtual camera active? <b>NO</b>"));
    // Active needs both a connection and at least one stream: one stream while connected gives
    // YES, one stream while disconnected gives NO. The reader list is independent of that, so 77
    // is still listed after the helper has gone.
    struct Case {
        bool connected;
        std::vector<std::int32_t> pids;
        int streams;
        const char* clients;
        const char* active;
    } cases[] = {{true, {4242}, 1, "[4242]", "YES"},
                 {true, {12, 34, 56}, 3, "[12, 34, 56]", "YES"},
                 {true, {}, 0, "[]", "NO"},
                 {false, {}, 1, "[]", "NO"},   // the helper is not running
                 {false, {77}, 2, "[77]", "NO"}};   // last seen readers of a helper that went
    for (const Case& c : cases) {
        // The three values are set one after another on a window that already exists, and no
        // events are spun before the labels are read. The labels must therefore be up to date as
        // soon as the assignments return.
        debugInfo.virtualCameraConnected = c.connected;
        debugInfo.virtualCameraClientProcessIdentifiers = c.pids;
        debugInfo.virtualCameraActiveStreamCount = c.streams;
        EXPECT_EQ(label("clients"), QString::fromLatin1(c.clients));
        EXPECT_EQ(label("virtualCameraActive"),
                  QStringLiteral("Virtual camera active? <b>%1</b>").arg(QString::fromLatin1(c.active)))
            << c.connected << " " << c.streams;
    }
}

// Beside the answer, what it rests on follows the helper's connection and readers live.
TEST_F(DebugInfoWindowTest, TheActiveAnswerSaysWhetherTheHelperIsConnectedAndRead)
{
    EXPECT_EQ(label("virtualCameraState"), QStringLiteral("(the camera helper is not connected)"));
    // The number of readers in the text comes from the stream count, because the process list
    // stays empty throughout. One has its own singular wording, and without a connection a count
    // of 3 is not mentioned.
    struct Case {
        bool connected;
        int streams;
        const char* state;
    } cases[] = {{true, 0, "(the camera helper is connected; nothing reads the camera)"},
                 {true, 1, "(the camera helper is connected; 1 reader)"},
                 {true, 3, "(the camera helper is connected; 3 readers)"},
                 {false, 3, "(the camera helper is not connected)"}};
    for (const Case& c : cases) {
        debugInfo.virtualCameraConnected = c.connected;
        debugInfo.virtualCameraActiveStreamCount = c.streams;
        EXPECT_EQ(label("virtualCameraState"), QString::fromLatin1(c.state)) << c.connected << " " << c.streams;
    }
}

TEST_F(DebugInfoWindowTest, SectionsComeInOrderAndEmptyListsLeaveOnlyTheirHeaders)
{
    const char* headers[] = {"cameraExtensionHeader", "activeCamerasHeader", "activeScreenSharesHeader",
                             "resourceUsageHeader", "audioSyncHeader"};
    const char* titles[] = {"Camera Extension", "Active Cameras", "Active Screen Shares", "Resource usage", "Audio Sync"};
    // The headers only have meaningful positions once the window is shown and its layout has run.
    window().show();
    test::spinEvents();
    // Starting below zero lets the first header sit at the very top: the comparison is strict, and
    // 0 is greater than -1.
    int previousTop = -1;
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        auto* header = window().findChild<QLabel*>(QString::fromLatin1(headers[i]));
        ASSERT_TRUE(header) << headers[i];
        EXPECT_EQ(header->text(), QString::fromLatin1(titles[i]));
        // Positions are taken in window coordinates, because headers with different parents could
        // not be compared by their own y.
        const int top = header->mapTo(&window(), QPoint()).y();
        EXPECT_GT(top, previousTop) << headers[i];
        previousTop = top;
    }
    EXPECT_TRUE(rowTexts().isEmpty()) << "no cameras and no screen shares";
    // The resource section is the normal chart view of the shared sampler, sampling while shown.
    ASSERT_TRUE(window().metricsView());
    EXPECT_EQ(window().metricsView()->style(), Quantaro::Style::normal);
    EXPECT_FALSE(window().metricsView()->state().cpuLive->empty());
}

TEST_F(DebugInfoWindowTest, EachActiveCameraHasASymbolOfWhetherItRuns)
{
    auto camera = std::make_shared<ObservedCamera>();
    // One source of each kind: the debug image counts as running, the phone follows isStreaming(),
    // and the capture device does not run here. Even the empty choice gets a row, with its prompt
    // as the text.
    VideoSourcesState::shared().activeSources = {SourceSelection::debugImageCamera(), SourceSelection::veskoCamera(camera),
                                                 SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                                                 SourceSelection::none()};
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("Debug"), QStringLiteral("Phone"), QStringLiteral("Desk Cam"),
                                       QStringLiteral("Select camera...")}));
    EXPECT_EQ(symbols(), (QStringList{QStringLiteral("checkmark"), QStringLiteral("checkmark"),
                                      QStringLiteral("video.slash.circle.fill"),
                                      QStringLiteral("video.slash.circle.fill")}));

    // The webcam-app camera stops: its symbol changes, its row stays where it was.
    camera->setStreaming(false);
    test::spinEvents();
    EXPECT_EQ(rowTexts().at(1), QStringLiteral("Phone"));
    EXPECT_EQ(symbols().at(1), QStringLiteral("video.slash.circle.fill"));
    // Still four symbols, so the changed one took the place of the old one and was not added
    // beside it.
    EXPECT_EQ(symbols().size(), 4);

    VideoSourcesState::shared().activeSources = {};
    EXPECT_TRUE(rowTexts().isEmpty());
    // The test still holds the camera and makes it emit once more, which would bring a row or
    // symbol back if the window were still acting on it.
    camera->setStreaming(true);   // a camera no longer listed changes nothing
    test::spinEvents();
    EXPECT_TRUE(symbols().isEmpty());
}

TEST_F(DebugInfoWindowTest, TheAudioSyncSectionShowsTheViewTheAudioControlsMake)
{
    AudioState* given = nullptr;
    // Installed before the first call of window(), which builds the window and with it the audio
    // section. The view is made without a parent, so finding it below the window shows that the
    // window took it in.
    DebugInfoWindow::setAudioSyncViewFactory([&given](AudioState& state) {
        given = &state;
        auto* view = new QLabel(QStringLiteral("timeline"));
        view->setObjectName(QStringLiteral("audioSyncView"));
        return view;
    });
    auto* view = window().findChild<QLabel*>(QStringLiteral("audioSyncView"));
    ASSERT_TRUE(view);
    // The address is compared, so the factory must get the very state the window was built with
    // and not another one.
    EXPECT_EQ(given, &AudioState::shared());
    window().show();
    test::spinEvents();
    auto* header = window().findChild<QLabel*>(QStringLiteral("audioSyncHeader"));
    EXPECT_GT(view->mapTo(&window(), QPoint()).y(), header->mapTo(&window(), QPoint()).y());
}

} // namespace
} // namespace vantle
