// The part the PipeWire capture inputs share: a connection of its own, one capture stream
// on it that links only to the node asked for, the stream's listener, and the connect
// with the formats the input offers. What the formats are and what is done with the
// buffers stays with each input, in the events it hands over. Only .cpp files of
// platform/media include this; it names PipeWire's types without including PipeWire.
#pragma once

#include "platform/media/PipeWireConnection.h"

#include <QString>

#include <cstdint>
#include <memory>

struct pw_stream_events;
struct spa_hook;
struct spa_pod;

namespace vantle {

class PipeWireInputStream {
public:
    struct Target {
        const char* threadName = nullptr;   // the loop's thread
        const char* streamName = nullptr;   // the stream's name
        const char* mediaType = nullptr;    // "Audio", "Video"
        const char* role = nullptr;         // media.role
        std::uint64_t nodeSerial = 0;       // the only node it links to
        // Joins the daemon's timer driver ("Dummy-Driver", group "pipewire.dummy"), so the
        // graph runs on its clock whatever the node offers: a source that calls itself a
        // driver but waits to be asked for data (a stream another program publishes, such
        // as GStreamer's in its provide mode) then delivers its data too. Hardware sources
        // follow that clock as they follow any other driver.
        bool timerDriven = false;
        // Instead of the serial, on a remote another program opened for us (a portal's,
        // whose connection shows only the nodes it grants), the node of that id; the
        // descriptor stays the caller's. Last, so that no positional initialiser of the
        // members above reaches them.
        int remoteFd = -1;
        std::uint32_t nodeId = 0;
    };

    PipeWireInputStream();
    ~PipeWireInputStream();
    PipeWireInputStream(const PipeWireInputStream&) = delete;
    PipeWireInputStream& operator=(const PipeWireInputStream&) = delete;

    // Connects, makes the stream, adds `events` (kept for the stream's life) with `data`,
    // and connects the stream offering `formats` (EnumFormat params); all of it with the
    // loop locked, so no event comes before this returns. False with `error` filled and
    // everything closed again when any step fails.
    bool open(const Target& target, const pw_stream_events& events, void* data, const spa_pod** formats,
              std::uint32_t formatCount, QString* error);
    // Destroys the stream under the loop's lock and stops the loop: no event runs once this
    // returns.
    void close();

    // The stream the events are about; for the events on PipeWire's thread.
    pw_stream* stream() const { return stream_; }

private:
    // The error text of the step that failed; empty when the stream is connected.
    QString connectStream(const Target& target, const pw_stream_events& events, void* data, const spa_pod** formats,
                          std::uint32_t formatCount);

    PipeWireConnection connection_;
    pw_stream* stream_ = nullptr;
    std::unique_ptr<spa_hook> listener_;
};

} // namespace vantle
