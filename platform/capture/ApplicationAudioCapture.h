// The sound one application plays, captured from PipeWire: every output stream node
// (media.class "Stream/Output/Audio") whose application.process.id is the
// application's, each through a capture stream of its own targeting that node, delivered
// as 48 kHz stereo float. Streams the application opens later are picked up as their
// nodes appear.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class ApplicationAudioCapture {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;

    // Interleaved stereo frames, called on PipeWire's thread.
    using SampleHandler = std::function<void(const float* interleaved, int frames)>;

    // One node of the PipeWire graph, as its properties describe it.
    struct Node {
        std::uint32_t id = 0;
        std::map<std::string, std::string> properties;
    };
    // Whether the node is an audio output stream of the process.
    static bool isOutputOf(const Node& node, std::int64_t processId);

    ApplicationAudioCapture(std::int64_t processId, SampleHandler handler);
    ~ApplicationAudioCapture();   // stops

    ApplicationAudioCapture(const ApplicationAudioCapture&) = delete;
    ApplicationAudioCapture& operator=(const ApplicationAudioCapture&) = delete;

    // Connects to the PipeWire daemon and starts watching for the application's nodes;
    // the reason when no daemon can be reached.
    std::optional<QString> start();
    void stop();
    // The nodes captured now (their ids), for diagnostics.
    std::vector<std::uint32_t> capturedNodes() const;

    struct State;   // opaque: PipeWire's callbacks reach it

private:
    std::unique_ptr<State> state_;
};

} // namespace vantle
