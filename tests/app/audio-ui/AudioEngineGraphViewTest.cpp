// The engine graph window on a private PipeWire: it draws the running engine's nodes,
// and "Refresh" reads a microphone that joined the mix.
#include "app/audio-ui/AudioEngineGraphView.h"

#include "app/audio/AudioEngineViewModel.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class AudioEngineGraphViewTest : public test::AudioSessionSuite {};

// Matches the whole displayed name, and each match adds 1 through the bool. Counting instead of
// searching also catches a node drawn twice.
int count(const AudioEngineViewModel& model, const QString& shown)
{
    int found = 0;
    for (const auto& [id, node] : model.nodes) found += node->displayName() == shown;
    return found;
}

TEST_F(AudioEngineGraphViewTest, ItDrawsTheEnginesNodesAndRefreshesThem)
{
    AudioState& audio = AudioState::shared();
    audio.setUp();
    // The audio state is shared by the whole process, so the source is set to none first; the
    // counts below assume that no microphone is in the mix.
    audio.setSelectedSource(AudioSourceSelection::none());
    test::spinEvents();
    AudioEngineGraphView view(audio);
    EXPECT_EQ(count(view.model(), QStringLiteral("Virtual Mic")), 1);
    EXPECT_EQ(count(view.model(), QStringLiteral("Output")), 1);
    EXPECT_EQ(count(view.model(), QStringLiteral("Mixer")), 2);
    EXPECT_EQ(count(view.model(), QStringLiteral("Delay")), 0);
    // A node still at the origin was never placed by the layout.
    for (const auto& [id, node] : view.model().nodes) EXPECT_NE(node->position, QPointF(0, 0)) << node->displayName().toStdString();

    // Added after the view was built, so the Delay node counted below can come only from the
    // refresh.
    ASSERT_TRUE(session->addDevice(QStringLiteral("graph-view-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Graph View Mic")));
    std::shared_ptr<AvailableAudioInputDevice> mic;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const auto& device : audio.availableInputDevices.get())
            if (device->id() == QStringLiteral("graph-view-mic")) mic = device;
        return mic != nullptr;
    }));
    audio.setSelectedSource(AudioSourceSelection::device(mic));
    // The router and its channel appear some time after the selection, so refreshing before both
    // exist could read a graph without the microphone.
    ASSERT_TRUE(test::spinUntil([&] { return mic->audioRouter() && mic->audioRouter()->channelModule(); }));
    view.refreshButton()->click();
    EXPECT_EQ(count(view.model(), QStringLiteral("Delay")), 1);
    view.resize(view.minimumSize());
    // Grabbing renders the widget without showing it, here at its smallest allowed size.
    const QImage picture = view.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    if (const QByteArray dir = qgetenv("VANTLE_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-graph.png")));
}

} // namespace
} // namespace vantle
