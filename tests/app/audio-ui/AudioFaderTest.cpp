// The fader and the router control panel against real routers of the audio model: a
// press or drag sets the router's volume (and its channel's gain) at once, clamped to the
// track; the panel shows a router without a meter with the placeholder readings and
// flips its monitoring switch; the volume symbol picks its waves by thirds.
#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/AudioFader.h"
#include "app/audio-ui/AudioMeter.h"
#include "app/audio-ui/FullAudioMeter.h"
#include "app/audio-ui/LUFSInfoView.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio/views/VolumeSymbol.h"
#include "app/model/MediaItem.h"
#include "app/sources/MovieAudioRouting.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/FakeRouter.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace vantle {
namespace {

// A capture source with fixed answers. Its name is also the one under which the stored volume is
// looked up in captureRouter, so the two strings must stay equal.
class Capture : public AudioCaptureSource {
public:
    QString audioSourceName() const override { return QStringLiteral("Fader Window"); }
    QString audioChannelIdentifier() const override { return QStringLiteral("stream-fader"); }
    bool capturesAudio() const override { return true; }
    void setAudioSink(AudioSink sink) override { sink_ = std::move(sink); }
    AudioSink sink_;
};

class RouterFader : public ::testing::Test {
protected:
    // The known routers live in the shared audio state and would otherwise carry over from one
    // test into the next.
    void TearDown() override { AudioState::shared().knownRouters().clear(); }

    // A connected router of a capture, whose channel is in the controller's mix.
    std::shared_ptr<AudioRouter> captureRouter()
    {
        // Drops a volume stored by an earlier run, so that the router does not start from it.
        Defaults::standard().remove(AudioRouter::outputVolumeKey(QStringLiteral("Fader Window")));
        // Held by the fixture, so the capture lives at least as long as the test body that uses
        // its router.
        capture_ = std::make_shared<Capture>();
        auto router = AudioRouter::make(QStringLiteral("Window"), AudioSourceSelection::screen(capture_), true,
                                        AudioState::shared().audioController());
        // Pending events are run before returning because the callers ask for the channel module
        // straight away.
        test::spinEvents();
        return router;
    }

    // A router whose source is a placeholder rather than a capture; the panel test below relies on
    // it having no meter.
    static std::shared_ptr<AudioRouter> placeholderRouter(const QString& id)
    {
        auto pad = std::make_shared<const AudioPlaceholderSource>(AudioPlaceholderSource{id, id, {}, {}});
        return AudioRouter::make(id, AudioSourceSelection::placeholder(pad), true,
                                 AudioState::shared().audioController());
    }

    std::shared_ptr<Capture> capture_;
};

TEST_F(RouterFader, PressesAndDragsSetTheRoutersVolumeAndItsChannelsGainClampedToTheTrack)
{
    auto router = captureRouter();
    auto channel = router->channelModule();
    ASSERT_TRUE(channel);
    AudioControlPanel panel(router);
    panel.show();
    AudioFader* fader = panel.fader();
    const QRect track = fader->contentsRect();
    // The middle of the track area, to the right of the column with the decibel marks.
    const int x = track.left() + AudioFader::markingsWidth + AudioFader::trackAreaWidth / 2;

    // The fader is linear from top to bottom: volume = 1.145 * (1 - fraction). A press a quarter
    // of the way down gives 1.145 * 0.75 = 0.859, and one at the bottom gives 0.
    const struct {
        double fraction;   // of the track's height, from the top
        double volume;
    } presses[] = {{0.5, 1.145 * 0.5}, {0.25, 1.145 * 0.75}, {1.0, 0.0}};
    for (const auto& p : presses) {
        const int y = track.top() + int(std::lround(p.fraction * track.height()));
        QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(x, y));
        // The press lands on a whole pixel, so the exact expectation is computed from that pixel.
        // The table's value is held against it with a tolerance of 0.01 to absorb the rounding.
        const double expected = AudioFader::valueAt(y - track.top(), track.height(), 1.145);
        EXPECT_NEAR(expected, p.volume, 0.01);
        EXPECT_DOUBLE_EQ(router->outputVolume(), expected) << p.fraction;
        EXPECT_FLOAT_EQ(channel->targetVolume(), float(expected)) << p.fraction;
        EXPECT_NEAR(fader->knobCentreY(), y - track.top(), 1e-9);
    }

    // A drag past either end stops at exactly the end.
    QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(x, track.center().y()));
    // Built by hand to put the pointer 80 pixels outside the track. As in any Qt move event, the
    // left button is given as held, not as the button that caused the event.
    QMouseEvent above(QEvent::MouseMove, QPointF(x, track.top() - 80), fader->mapToGlobal(QPointF(x, track.top() - 80)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fader, &above);
    // Compared exactly: a clamped drag must give the limit itself, not a value close to it.
    EXPECT_EQ(router->outputVolume(), 1.145);
    QMouseEvent below(QEvent::MouseMove, QPointF(x, track.bottom() + 80),
                      fader->mapToGlobal(QPointF(x, track.bottom() + 80)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fader, &below);
    EXPECT_EQ(router->outputVolume(), 0.0);
    QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(x, track.bottom()));

    // Muted, the channel stays silent whatever the fader says.
    router->isMuted = true;
    // The centre of the track is worth about 1.145 * 0.5 = 0.57. The router must remember that
    // volume although the muted channel's gain stays at 0.
    QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(x, track.center().y()));
    EXPECT_GT(router->outputVolume(), 0.5);
    EXPECT_EQ(channel->targetVolume(), 0.0f);
}

// The item's volume, the router's volume and the channel's gain have to agree in both directions,
// whether the change starts at the fader or at the item.
TEST_F(RouterFader, AMoviesFaderSetsItsMediaItemsVolumeAndItsChannelAppliesItOnce)
{
    Defaults::standard().remove(AudioRouter::outputVolumeKey(QStringLiteral("Video")));
    // The program's connector: the movie's router joins the mix and the sound goes straight in.
    MovieAudioRouting::installConnector([](AudioRouter& router, double, unsigned) -> MovieAudioRouting::Input {
        // The router has to be connected before its channel input is asked for; without an input,
        // an empty function is returned.
        router.connect();
        auto input = router.channelInput();
        if (!input) return {};
        // The input is moved into the returned function, which therefore owns it. The last
        // argument is accepted to fit the signature but ignored.
        return [input = std::move(input)](const float* samples, int frames, double) { input(samples, frames); };
    });
    auto item = std::make_shared<MediaItem>(QStringLiteral("clip.mp4"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                            nullptr, false, std::nullopt, false, MediaTime::zero(),
                                            MediaItemFollowAction::pause, 0.6f, 1.0f, 1.0f);
    MovieAudioRouting routing(item);
    test::spinEvents();
    routing.connect();
    ASSERT_TRUE(routing.isConnected());
    const auto channel = routing.router()->channelModule();
    ASSERT_TRUE(channel);
    // Were the volume applied by both the item and the router, the gain would be 0.6 * 0.6 = 0.36.
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.6f) << "the item's volume, once";

    AudioControlPanel panel(routing.sharedRouter());
    panel.show();
    AudioFader* fader = panel.fader();
    const QRect track = fader->contentsRect();
    const int x = track.left() + AudioFader::markingsWidth + AudioFader::trackAreaWidth / 2;
    // Three quarters of the way down leaves a quarter of the range: 1.145 * 0.25 = 0.286.
    const int y = track.top() + track.height() * 3 / 4;
    QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(x, y));
    const double chosen = routing.router()->outputVolume();
    EXPECT_NEAR(chosen, 1.145 * 0.25, 0.01);
    EXPECT_FLOAT_EQ(item->volume.get(), float(chosen));
    EXPECT_FLOAT_EQ(channel->targetVolume(), float(chosen));

    // The item's volume changed elsewhere (its editor) moves the fader's router and the channel.
    item->volume = 0.8f;
    // The item stores a float, so the router holds 0.8f widened to double, about 0.80000001; the
    // literal 0.8 would fail this comparison.
    EXPECT_DOUBLE_EQ(routing.router()->outputVolume(), double(0.8f));
    EXPECT_FLOAT_EQ(channel->targetVolume(), 0.8f);

    routing.disconnect();
    // The connector is set for the whole process, so it is cleared here, as is the stored volume,
    // to keep later tests independent of this one.
    MovieAudioRouting::installConnector({});
    Defaults::standard().remove(AudioRouter::outputVolumeKey(QStringLiteral("Video")));
}

TEST(AudioFaderMarkings, PlaceTicksLinearlyInDecibelsAndColourTheZeroTickGreen)
{
    // Both faders below read and write this variable by reference, so it must be declared before
    // them and outlive them.
    double value = 1.0;
    AudioFader fader({[&] { return value; }, [&](double v) { value = v; }}, false, 1.145,
                     {-40, -30, -20, -15, -10, -6, -3, 0, 3, 6, 12}, -43, 6, Qt::white);
    fader.resize(fader.sizeHint().width(), 498);
    // Taken from the contents rectangle rather than the 498 just set, so that any margin is
    // already accounted for.
    const double h = fader.contentsRect().height();
    EXPECT_DOUBLE_EQ(fader.markY(6), 0);
    EXPECT_DOUBLE_EQ(fader.markY(-43), h);
    // The marks cover 6 down to -43 dB, a span of 49 dB, and 0 dB lies 6 dB below the top: 6/49,
    // or about 12% of the height.
    EXPECT_DOUBLE_EQ(fader.markY(0), h * 6 / 49);
    EXPECT_DOUBLE_EQ(fader.markY(12), 0);     // outside the range: at the edge
    EXPECT_DOUBLE_EQ(fader.markY(-90), h);
    EXPECT_EQ(fader.tickColor(0), QColor(52, 199, 89));
    EXPECT_EQ(fader.tickColor(-3), QColor(Qt::white));
    EXPECT_EQ(fader.markLabels().first(), QStringLiteral("dB"));
    EXPECT_EQ(fader.markLabels().last(), QStringLiteral("♾️"));
    // Unity gain sits below the top of a track that reaches 1.145.
    EXPECT_NEAR(fader.knobCentreY(), h * (1 - 1 / 1.145), 1e-9);

    // With the marks hidden, the fader asks for no more width than the track area itself.
    AudioFader hidden({[&] { return value; }, [&](double v) { value = v; }}, true, 1.0, {0}, -64, 0, Qt::white);
    EXPECT_EQ(hidden.sizeHint().width(), AudioFader::trackAreaWidth);
}

TEST_F(RouterFader, APanelWithoutAMeterShowsThePlaceholderReadingsAndFlipsMonitoring)
{
    auto router = placeholderRouter(QStringLiteral("Pad Without Channel"));
    // Starts from a known state, because the button's first text and the on, off, on sequence
    // below depend on it.
    router->setHeadphoneMonitoring(false);
    ASSERT_FALSE(router->lufsMeter());
    AudioControlPanel panel(router);
    panel.show();
    EXPECT_EQ(panel.readout()->currentTexts(), (QStringList{"-10.0", "-∞", "-10.0", "-∞"}));
    ASSERT_GT(panel.fullMeter()->drawingArea().height(), 100);
    // A reading of -10 on a scale 60 dB tall lies a sixth of the way down; in a drawing area 300
    // pixels high that would be at 50.
    EXPECT_DOUBLE_EQ(panel.fullMeter()->currentLiveElements().shortTermY,
                     panel.fullMeter()->drawingArea().height() * 10 / 60);

    EXPECT_EQ(panel.monitoringButton()->text(), QStringLiteral("Headphone Monitoring | Off"));
    for (bool expected : {true, false, true}) {
        panel.monitoringButton()->click();
        EXPECT_EQ(router->headphoneMonitoring(), expected);
        EXPECT_EQ(panel.monitoringButton()->text(), AudioControlPanel::monitoringText(expected));
        EXPECT_EQ(panel.monitoringButton()->property("imageName").toString(),
                  expected ? QStringLiteral("headphones") : QStringLiteral("headphones.slash"));
    }
    router->setHeadphoneMonitoring(false);
}

TEST_F(RouterFader, DisconnectTakesTheChannelOutAndThePanelStaysOpen)
{
    auto router = captureRouter();
    ASSERT_TRUE(router->channelModule());
    AudioControlPanel panel(router);
    panel.show();
    panel.disconnectButton()->click();
    // Lets pending events finish, so that both the channel's removal and any closing of the panel
    // would have taken effect before the checks.
    test::spinEvents();
    EXPECT_FALSE(router->channelModule());
    EXPECT_TRUE(panel.isVisible());
}

TEST(FakeRouterPanel, ShowsTheRoutersOwnFixedReadingsAndOnlyDisconnects)
{
    // The numbers all differ, so a swapped reading would show. The readout lists the fourth,
    // second, fifth and third of them: -18, -12, -21, -14.
    auto router = std::make_shared<FakeRouter>(TestLUFSMeterable(-300, -12, -14, -18, -21), AudioSourceSelection::none(),
                                               false, nullptr, 0.5, false);
    AudioControlPanel panel(router);
    EXPECT_EQ(panel.readout()->currentTexts(), (QStringList{"-18.0", "-12.0", "-21.0", "-14.0"}));
    // Attached after the panel is built, so it counts signals caused by the click and none from
    // the construction.
    QSignalSpy changes(router.get(), &ObservableObject::changed);
    panel.disconnectButton()->click();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(router->outputVolume(), 0.5);
    EXPECT_EQ(router->toggleMutedDeepLink(), QStringLiteral("/"));
    EXPECT_EQ(router->toggleMonitoringDeepLink(), QStringLiteral("."));
}

TEST(AudioDelayPanelField, KeepsNothingTypedForASourceThatIsNotAMicrophone)
{
    auto router = std::make_shared<FakeRouter>(std::nullopt, AudioSourceSelection::none(), false, nullptr, 1, false);
    int dismissed = 0;
    std::vector<QString> started;
    // Replaces the process-wide starter with one that records the source's id. It captures a local
    // by reference, so it must be cleared before the test ends or it would be left dangling.
    AudioDelayPanel::setCalculationStarter([&](const AudioSourceSelection& s) { started.push_back(s.id()); });
    AudioDelayPanel panel(router, [&] { ++dismissed; });
    EXPECT_EQ(panel.field()->text(), QStringLiteral("0"));
    panel.field()->setText(QStringLiteral("120"));
    // QLineEdit's setText does not emit editingFinished, so the signal is raised by hand to act as
    // the end of typing.
    emit panel.field()->editingFinished();
    EXPECT_EQ(panel.field()->text(), QStringLiteral("0"));

    panel.calculateButton()->click();
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(started.empty());   // queued after the dismissal
    test::spinEvents();
    EXPECT_EQ(started, std::vector<QString>{QStringLiteral("none")});
    AudioDelayPanel::setCalculationStarter({});
}

TEST_F(RouterFader, TheInlineMeterAppearsWithTheChannelAndGoesWithIt)
{
    auto router = captureRouter();
    AudioMeter meter(router);
    ASSERT_NE(meter.meterView(), nullptr);
    EXPECT_EQ(meter.meterView()->style().kind, LUFSMeterView::Style::Kind::horizontal);
    router->disconnect();
    test::spinEvents();
    // Asked for directly, so the check does not depend on when the widget would next look at its
    // router.
    meter.reevaluate();
    EXPECT_EQ(meter.meterView(), nullptr);
}

TEST(VolumeSymbolName, PicksWavesByThirdsAndNoneAtZeroOrAbsurdVolumes)
{
    // The cases sit on both sides of each limit: exactly 1/3 still gets one wave and 0.34 gets
    // two, while 0.67 is already in the last third. Above 1 the three waves stay up to 1000/3, but
    // 400 and NaN fall back to the plain speaker.
    const struct {
        double volume;
        const char* symbol;
    } cases[] = {
        {0, "speaker.fill"},           {-0.5, "speaker.fill"},        {0.01, "speaker.wave.1.fill"},
        {0.3, "speaker.wave.1.fill"},  {1.0 / 3, "speaker.wave.1.fill"}, {0.34, "speaker.wave.2.fill"},
        {0.5, "speaker.wave.2.fill"},  {0.67, "speaker.wave.3.fill"},  {0.9, "speaker.wave.3.fill"},
        {1.0, "speaker.wave.3.fill"},  {1.145, "speaker.wave.3.fill"}, {1000.0 / 3, "speaker.wave.3.fill"},
        {400, "speaker.fill"},         {std::nan(""), "speaker.fill"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeSymbol::volumeSymbolName(c.volume), QString::fromLatin1(c.symbol)) << c.volume;
}

} // namespace
} // namespace vantle
