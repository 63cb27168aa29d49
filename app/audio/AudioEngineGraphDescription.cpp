/*
 * Writes the controller's current audio graph as text, one block per node with a line for each of
 * its connections. describe() first creates the two mixes and their outputs, then adds the sound
 * effect player and the channels as inputs to both mixes, and prints the nodes in that order.
 * connect() records the links on the nodes, so the printing loop needs nothing more from the
 * controller.
 */
#include "app/audio/AudioEngineGraphDescription.h"

#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"
#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/engine/AEAudioFilePlayerModule.h"
#include "app/audio/engine/AERenderer.h"

#include <QStringList>

#include <vector>

namespace vantle {

namespace {
// Every node is named after an object of the engine; the two mixes are the controller's
// render block, so they take the addresses of its two renderers.
QString nodeID(const void* object) { return QStringLiteral("0x%1").arg(quintptr(object), 0, 16); }

struct Format {
    int channels;
    int rate;
};

struct Node {
    QString id, type, name;
    struct Link {
        bool output;
        int bus, otherBus;
        bool enabled;
        QString other, otherLabel;
        Format format;
    };
    std::vector<Link> links;
};

QString connectionLine(const Node::Link& link)
{
    // A link reads, for example, "(bus0, en1) -> (bus2) 0x1f0, {aumx mcmx}, [ 2 ch,  48000 Hz,
    // float]" after the indent.
    return QStringLiteral("  (bus%1, en%2) %3 (bus%4) %5, {%6}, [ %7 ch,  %8 Hz, float]")
        .arg(link.bus)
        .arg(link.enabled ? 1 : 0)
        .arg(link.output ? QStringLiteral("->") : QStringLiteral("<-"))
        .arg(link.otherBus)
        .arg(link.other, link.otherLabel)
        .arg(link.format.channels)
        .arg(link.format.rate);
}

// Records the connection on both nodes, as an output on one and an input on the other with the bus
// numbers swapped, so each block is complete by itself.
void connect(Node& from, int fromBus, Node& to, int toBus, bool enabled, Format format)
{
    from.links.push_back({true, fromBus, toBus, enabled, to.id, to.type + u' ' + to.name, format});
    to.links.push_back({false, toBus, fromBus, enabled, from.id, from.type + u' ' + from.name, format});
}
} // namespace

QString AudioEngineGraphDescription::describe(const VantleAudioController& controller)
{
    const AERenderer& program = controller.rendererA();
    const Format mixFormat{int(program.numberOfOutputChannels()), int(program.sampleRate())};
    const VKAudioUnitBufferedOutput& headphones = controller.headphoneOutput();
    const Format headphoneFormat{int(headphones.numberOfOutputChannels()), int(headphones.sampleRate())};

    std::vector<Node> nodes;
    // The references taken below point into this vector, so it must not reallocate while nodes are
    // added. Four fixed nodes, at most one effect player and at most one node per channel fit:
    // with 3 channels, 8 nodes at most in room for 11.
    nodes.reserve(8 + controller.channelModules().size());
    Node& programMix = nodes.emplace_back(Node{nodeID(&program), QStringLiteral("aumx"), QStringLiteral("mcmx"), {}});
    Node& monitoringMix = nodes.emplace_back(
        Node{nodeID(&controller.rendererB()), QStringLiteral("aumx"), QStringLiteral("mcmx"), {}});
    Node& virtualMic = nodes.emplace_back(
        Node{nodeID(&controller.virtualMicOutput()), QStringLiteral("auou"), QStringLiteral("vmcc"), {}});
    Node& headphoneOutput = nodes.emplace_back(Node{nodeID(&headphones), QStringLiteral("auou"), QStringLiteral("ahal"), {}});
    connect(programMix, 0, virtualMic, 0, !controller.outputMuted(), mixFormat);
    // Muting the output disables both connections, while muting the headphones disables only this
    // one.
    connect(monitoringMix, 0, headphoneOutput, 0, !controller.headphonesMuted() && !controller.outputMuted(),
            headphoneFormat);

    // The next free input bus, shared by both mixes: a source enters each under the same number,
    // from its own bus 0 to the program mix and bus 1 to the monitoring mix.
    int bus = 0;
    if (const AEAudioFilePlayerModule* effect = controller.soundEffectPlayer()) {
        Node& player = nodes.emplace_back(Node{nodeID(effect), QStringLiteral("augn"), QStringLiteral("sspl"), {}});
        connect(player, 0, programMix, bus, true, mixFormat);
        connect(player, 1, monitoringMix, bus, true, mixFormat);
        ++bus;
    }
    for (const auto& channel : controller.channelModules()) {
        // Skipped before a bus is taken, so the numbers stay consecutive: with an effect player on
        // 0 and the second of three channels removed, the others get 1 and 2.
        if (channel->removed()) continue;
        const bool microphone = dynamic_cast<const VKDelayedInputModule*>(channel.get()) != nullptr;
        Node& node = nodes.emplace_back(Node{nodeID(channel.get()), microphone ? QStringLiteral("aufx") : QStringLiteral("augn"),
                                             microphone ? QStringLiteral("dely") : QStringLiteral("sspl"), {}});
        // A channel kept out of a mix is still listed there, with its link marked en0.
        connect(node, 0, programMix, bus, channel->shouldSendToVirtualMic(), mixFormat);
        connect(node, 1, monitoringMix, bus, channel->includeInHeadphones(), mixFormat);
        ++bus;
    }

    QStringList blocks;
    for (const Node& node : nodes) {
        QStringList lines{QStringLiteral("node %1 {%2, %3, vntl}").arg(node.id, node.type, node.name)};
        for (const Node::Link& link : node.links) lines << connectionLine(link);
        blocks << lines.join(u'\n');
    }
    return blocks.join(QStringLiteral("\n\n")) + u'\n';
}

} // namespace vantle
