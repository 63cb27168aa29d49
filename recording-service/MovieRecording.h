// One movie being recorded: the camera node's frames and the microphone node's samples,
// queued from PipeWire's threads and encoded on a worker thread of its own, so a slow
// encoder never stalls capture (frames that do not fit the queue are dropped, and each
// such gap is logged once with its length). Both
// callbacks run on the worker thread, each at most once.
#pragma once

#include "platform/media/MovieWriter.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

class MovieRecording {
public:
    using Started = std::function<void()>;
    // The file when one was written (possibly with an error text too), else empty.
    using Finished = std::function<void(const QString& path, const QString& error)>;

    MovieRecording(QString path, MovieWriter::VideoCodec codec);
    ~MovieRecording();
    MovieRecording(const MovieRecording&) = delete;
    MovieRecording& operator=(const MovieRecording&) = delete;

    // Links to both nodes and starts the worker. `started` runs once the first video
    // packet is in the file. False with `error` filled when a stream cannot be made.
    bool start(std::uint64_t cameraSerial, std::uint64_t microphoneSerial, Started started, Finished finished,
               QString* error);
    // Asks the worker to finish the file; `finished` follows. Safe to call more than once.
    void stop();
    // Stops and waits for the worker: the file is complete when this returns.
    void stopAndWait();

    const QString& path() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vantle
