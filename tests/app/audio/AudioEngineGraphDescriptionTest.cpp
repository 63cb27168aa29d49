// The running engine's graph, described and read back into the graph model on a private
// PipeWire: the two mixes, the virtual microphone and headphone outputs, the sound effect
// and a node per microphone channel, connected in the engine's format; a microphone taken
// out of the mix leaves the graph, and muting the virtual microphone disables its feed.
#include "app/audio/AudioEngineGraphDescription.h"
#include "app/audio/AudioEngineViewModel.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"

#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/engine/AERenderer.h"
#include "tests/app/audio/ProgramSoundSession.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

const QString mic = QStringLiteral("graph-mic");

class AudioEngineGraphDescriptionTest : public test::AudioSessionSuite {
protected:
    // The device has to exist before AudioState is set up, and the final wait lets the event loop
    // run until it is listed. A step that fails puts its reason into readiness.failure instead of
    // asserting, and adding the device is skipped when the base suite is already not ready.
    static void SetUpTestSuite()
    {
        AudioSessionSuite::SetUpTestSuite();
        if (!readiness.ready()) return;
        if (!session->addDevice(mic, QStringLiteral("Audio/Source"), QStringLiteral("Graph Mic"))) {
            readiness.failure = QStringLiteral("the stand-in microphone did not appear");
            return;
        }
        AudioState::shared().setUp();
        if (!test::spinUntil([] { return entry() != nullptr; }))
            readiness.failure = QStringLiteral("the audio state did not list the stand-in microphone");
    }

    // Searches the current list on every call and gives null while the device is absent. The test
    // below dereferences the result unchecked, which relies on the wait in SetUpTestSuite having
    // succeeded.
    static std::shared_ptr<AvailableAudioInputDevice> entry()
    {
        for (const auto& device : AudioState::shared().availableInputDevices.get())
            if (device->id() == mic) return device;
        return nullptr;
    }

    // Display names are not unique (the two mixes are both shown as "Mixer"), so all matches are
    // returned and the caller checks how many there are.
    static std::vector<std::shared_ptr<AudioEngineViewModel::AudioNode>> named(const AudioEngineViewModel& model,
                                                                              const QString& shown)
    {
        std::vector<std::shared_ptr<AudioEngineViewModel::AudioNode>> found;
        for (const auto& [id, node] : model.nodes)
            if (node->displayName() == shown) found.push_back(node);
        return found;
    }
};

TEST_F(AudioEngineGraphDescriptionTest, TheModelListsTheEnginesNodesAndConnections)
{
    AudioState& audio = AudioState::shared();
    VantleAudioController& controller = audio.audioController();
    audio.setSelectedSource(AudioSourceSelection::device(entry()));
    // The router and its channel turn up some time after the selection, so both are polled for;
    // the router is tested first because it may still be null.
    ASSERT_TRUE(test::spinUntil([] { return entry()->audioRouter() && entry()->audioRouter()->channelModule(); }));
    controller.setOutputMuted(false);

    AudioEngineViewModel model;
    // The parser prints a line to standard output for each connection it refuses, so empty output
    // shows that none was dropped.
    testing::internal::CaptureStdout();
    model.parse(AudioEngineGraphDescription::describe(controller));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "every connection line is in the model's form";

    const auto mixers = named(model, QStringLiteral("Mixer"));
    const auto virtualMic = named(model, QStringLiteral("Virtual Mic"));
    const auto headphones = named(model, QStringLiteral("Output"));
    // A microphone channel carries the delay name, so it is found as "Delay" and not under the
    // device's own name.
    const auto microphones = named(model, QStringLiteral("Delay"));
    ASSERT_EQ(mixers.size(), 2u);
    ASSERT_EQ(virtualMic.size(), 1u);
    ASSERT_EQ(headphones.size(), 1u);
    // Modules already marked removed are not expected in the graph, so only the others are
    // counted.
    std::size_t channels = 0;
    for (const auto& module : controller.channelModules()) channels += module->removed() ? 0 : 1;
    EXPECT_EQ(microphones.size(), 1u);
    // The 4 stands for two mixes, the virtual microphone and the headphone output. With one live
    // channel and a sound effect player the total is 4 + 1 + 1 = 6.
    EXPECT_EQ(model.nodes.size(), 4u + channels + (controller.soundEffectPlayer() ? 1 : 0));

    // The microphone feeds both mixes; the program mix feeds the virtual microphone in the
    // renderer's format.
    const auto& microphone = *microphones.front();
    EXPECT_TRUE(microphone.inputs.empty());
    ASSERT_EQ(microphone.outputs.size(), 2u);
    // A node's identifier is the address of its engine object in hexadecimal, which ties the
    // described node to the very module the router holds.
    EXPECT_EQ(microphone.id, QStringLiteral("0x%1").arg(quintptr(entry()->audioRouter()->channelModule().get()), 0, 16));
    const QString programMixID = QStringLiteral("0x%1").arg(quintptr(&controller.rendererA()), 0, 16);
    EXPECT_EQ(microphone.outputs[0].destID, programMixID);
    const auto& programMix = *model.nodes.at(programMixID);
    ASSERT_EQ(programMix.outputs.size(), 1u);
    const auto& feed = programMix.outputs[0];
    EXPECT_EQ(feed.destID, virtualMic.front()->id);
    EXPECT_TRUE(feed.enabled);
    EXPECT_EQ(feed.sampleRate, int(controller.rendererA().sampleRate()));
    EXPECT_EQ(feed.channels, controller.rendererA().numberOfOutputChannels());
    // Each connection is listed by both of its ends.
    EXPECT_EQ(model.connections.size() % 2, 0u);
    // Compares whole connections: the line read at the virtual microphone's end must give the same
    // source, destination, buses, flag and format as the one read at the mix's end.
    EXPECT_EQ(virtualMic.front()->inputs.front(), feed);

    model.layout();
    EXPECT_NE(microphone.position, QPointF(0, 0)) << "a root is placed";
    // Each step away from a root adds 100 to x. The microphone is a root, the mix is one step on
    // and the virtual microphone two, hence 200.
    EXPECT_EQ(virtualMic.front()->position.x(), microphone.position.x() + 200);

    // Muted, and with the microphone taken out of the mix.
    controller.setOutputMuted(true);
    audio.setSelectedSource(AudioSourceSelection::none());
    // A parsed model is a snapshot and the channel leaves some time after the selection changes,
    // so each round describes the graph afresh.
    ASSERT_TRUE(test::spinUntil([&] {
        AudioEngineViewModel after;
        after.parse(AudioEngineGraphDescription::describe(controller));
        return named(after, QStringLiteral("Delay")).empty();
    }));
    AudioEngineViewModel after;
    after.parse(AudioEngineGraphDescription::describe(controller));
    // Muting keeps the connection in the graph and only clears its flag, so the output is still
    // there to be read.
    EXPECT_FALSE(after.nodes.at(programMixID)->outputs.at(0).enabled);
    // The controller belongs to the shared audio state, so the mute would otherwise carry over
    // into whatever runs next in this process.
    controller.setOutputMuted(false);
}

} // namespace
} // namespace vantle
