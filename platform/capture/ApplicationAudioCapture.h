// The sound one application plays, captured from PipeWire: every output stream node
// (media.class "Stream/Output/Audio") of the application's process, each through a
// capture stream of its own targeting that node, delivered as 48 kHz stereo float.
// A node is the process's when it says so itself (application.process.id, as streams
// made through the PulseAudio layer do) or when the PipeWire client that made it is the
// process (native streams carry only their client's id). Streams the application opens
// later are picked up as their nodes appear. When the process exits the capture ends,
// and says so.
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

    enum class State {
        stopped,     // not started, or stopped
        waiting,     // watching, but the application plays nothing now
        capturing,   // at least one of its streams is captured
        ended,       // the application exited: nothing more will come
        failed,      // the PipeWire daemon went away
    };
    // Called whenever the state changes (not for stop()): on PipeWire's thread, the first
    // (waiting) from within start().
    using StateHandler = std::function<void(State state)>;

    // One node of the PipeWire graph, as its properties describe it.
    struct Node {
        std::uint32_t id = 0;
        std::map<std::string, std::string> properties;
    };
    // Whether the node is an audio output stream of the process: by its own process id,
    // else by that of the client that made it (0 when that is not known).
    static bool isOutputOf(const Node& node, std::int64_t processId, std::int64_t clientProcessId = 0);
    // The process id a client's properties name: the one the daemon saw on the socket,
    // else the one the client gave; 0 when neither is there.
    static std::int64_t processIdOf(const std::map<std::string, std::string>& clientProperties);

    ApplicationAudioCapture(std::int64_t processId, SampleHandler handler);
    ~ApplicationAudioCapture();   // stops

    ApplicationAudioCapture(const ApplicationAudioCapture&) = delete;
    ApplicationAudioCapture& operator=(const ApplicationAudioCapture&) = delete;

    // Set before start().
    void setStateHandler(StateHandler handler);

    // Connects to the PipeWire daemon and starts watching for the application's nodes;
    // the reason when no daemon can be reached or no such process runs.
    std::optional<QString> start();
    void stop();
    State state() const;
    // The nodes captured now (their ids), for diagnostics.
    std::vector<std::uint32_t> capturedNodes() const;

    struct Session;   // opaque: PipeWire's callbacks reach it

private:
    std::unique_ptr<Session> state_;
};

} // namespace vantle
