/*
 * Records camera and microphone into one movie with a single worker thread between capture and
 * encoder. The capture callbacks copy each frame or sound block into a bounded queue under State's
 * mutex and wake the worker; run takes both queues at once and encodes outside the lock, so slow
 * encoding never blocks a callback. The first frame opens the writer and sets time zero for
 * picture and sound alike. stop only raises a flag; the worker writes what it took with that flag,
 * closes the file and reports through finished, and stopAndWait joins it.
 */
#include "recording-service/MovieRecording.h"

#include "platform/core/Log.h"
#include "platform/media/PipeWireAudioInput.h"
#include "platform/media/PipeWireVideoInput.h"
#include "recording-service/DroppingQueue.h"

#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vantle {

namespace {

// The capture, the writer's settings and the time arithmetic in run all use these two values and
// must agree on them.
constexpr int sampleRate = 48000;
constexpr int channels = 2;
// About a quarter second of 30 fps video; past that capture outruns the encoder.
constexpr std::size_t maxQueuedFrames = 8;
// About two seconds of sound.
constexpr std::size_t maxQueuedAudioBlocks = 256;

struct VideoFrame {
    std::vector<std::uint8_t> bytes;
    int bytesPerRow = 0, width = 0, height = 0;
    PipeWireVideoInput::Layout layout = PipeWireVideoInput::Layout::BGRA;
    std::int64_t arrivalNs = 0;
};

struct AudioBlock {
    std::vector<float> samples;
    std::int64_t arrivalNs = 0;
};

// Matches the layouts by name, so a different order in either enum cannot swap colours; a value
// outside the four passes as BGRA.
MovieWriter::PixelLayout writerLayout(PipeWireVideoInput::Layout layout)
{
    switch (layout) {
    case PipeWireVideoInput::Layout::BGRA: return MovieWriter::PixelLayout::BGRA;
    case PipeWireVideoInput::Layout::BGRx: return MovieWriter::PixelLayout::BGRx;
    case PipeWireVideoInput::Layout::RGBA: return MovieWriter::PixelLayout::RGBA;
    case PipeWireVideoInput::Layout::RGBx: return MovieWriter::PixelLayout::RGBx;
    }
    return MovieWriter::PixelLayout::BGRA;
}

// Each run of frames or sound the encoder had no room for is told once, with its length:
// the movie plays on over the gap, holding the picture (or going quiet) meanwhile.
void logGap(const QString& path, std::size_t count, const char* what)
{
    if (count == 0) return;
    logLine(QStringLiteral("Recording %1: %2 %3 dropped, the encoder fell behind")
                .arg(QFileInfo(path).fileName())
                .arg(count)
                .arg(QLatin1String(what)));
}

} // namespace

// The capture callbacks and the worker hold references to this object, so it lives on the heap at
// a fixed address. The mutex guards frames, blocks and stopping; path, codec and the two callbacks
// are set before the worker starts and need no lock.
struct MovieRecording::State {
    QString path;
    MovieWriter::VideoCodec codec;
    PipeWireVideoInput video;
    PipeWireAudioInput audio;
    Started started;
    Finished finished;

    std::mutex mutex;
    std::condition_variable wake;
    DroppingQueue<VideoFrame> frames{maxQueuedFrames};
    DroppingQueue<AudioBlock> blocks{maxQueuedAudioBlocks};
    bool stopping = false;
    std::thread worker;

    // The worker's whole life. started and finished are called on this thread, so neither may
    // destroy the recording or call stopAndWait: the thread would be joining itself.
    void run()
    {
        MovieWriter writer;
        QString error;
        std::int64_t startNs = -1;
        bool announced = false;
        for (;;) {
            std::deque<DroppingQueue<VideoFrame>::Entry> takenFrames;
            std::deque<DroppingQueue<AudioBlock>::Entry> takenBlocks;
            bool stop = false;
            {
                std::unique_lock lock(mutex);
                // The condition looks at the queues themselves, so items pushed before the worker
                // began waiting, or before it existed, are not missed.
                wake.wait(lock, [&] { return stopping || !frames.empty() || !blocks.empty(); });
                takenFrames = frames.take();
                takenBlocks = blocks.take();
                stop = stopping;
            }
            for (const auto& [frame, droppedBefore] : takenFrames) {
                if (!error.isEmpty()) break;
                logGap(path, droppedBefore, "frame(s)");
                if (!writer.isOpen()) {
                    MovieWriter::Settings settings;
                    // The encoder takes even sizes; an odd last row or column is left out.
                    settings.width = frame.width & ~1;
                    // Clearing the lowest bit rounds down: 1079 becomes 1078, and 1080 stays.
                    settings.height = frame.height & ~1;
                    settings.codec = codec;
                    settings.audioSampleRate = sampleRate;
                    settings.audioChannels = channels;
                    if (!writer.open(path, settings, &error)) break;
                    startNs = frame.arrivalNs;
                }
                if (frame.width < 2 || frame.height < 2) continue;
                if (!writer.writeVideo(frame.bytes.data(), frame.width, frame.height, frame.bytesPerRow,
                                       writerLayout(frame.layout), frame.arrivalNs - startNs)) {
                    error = QStringLiteral("Encoding the video failed");
                    break;
                }
                // Waits for the first encoded packet rather than the first frame handed in, since
                // an encoder may hold frames back; announced keeps it to one call.
                if (!announced && writer.videoPacketCount() > 0) {
                    announced = true;
                    if (started) started();
                }
            }
            // Frames go first because they open the writer. Sound taken while it is still closed
            // is discarded, having no time zero to be placed against.
            if (writer.isOpen() && error.isEmpty()) {
                for (const auto& [block, droppedBefore] : takenBlocks) {
                    logGap(path, droppedBefore, "sound block(s)");
                    const int count = int(block.samples.size() / channels);
                    // Stamped when the block arrived, which is where its last sample ends.
                    const std::int64_t at = block.arrivalNs - startNs - std::int64_t(count) * 1'000'000'000 / sampleRate;
                    if (at < 0) continue;
                    if (!writer.writeAudio(block.samples.data(), count, at)) {
                        error = QStringLiteral("Encoding the audio failed");
                        break;
                    }
                }
            }
            // Tested only after the taken items were written, so what was queued when stop was
            // called still gets into the movie.
            if (stop || !error.isEmpty()) break;
        }
        // Both inputs stop before the last gaps are counted. The mutex is not held here because
        // the capture callbacks lock it too.
        video.stop();
        audio.stop();
        {
            std::lock_guard lock(mutex);
            logGap(path, frames.takeOpenGap(), "frame(s)");
            logGap(path, blocks.takeOpenGap(), "sound block(s)");
        }
        QString finishError;
        const bool wrote = writer.isOpen();
        // finish is called even after an encoding error, to close the file; its own error is
        // reported only if there was none before.
        if (wrote && !writer.finish(&finishError) && error.isEmpty()) error = finishError;
        if (!wrote && error.isEmpty()) error = QStringLiteral("No video arrived from the camera");
        // The path and an error can come together, when a failed recording still left a file.
        if (finished) finished(wrote && QFile::exists(path) ? path : QString(), error);
    }
};

MovieRecording::MovieRecording(QString path, MovieWriter::VideoCodec codec) : state_(std::make_unique<State>())
{
    state_->path = std::move(path);
    state_->codec = codec;
}

// Blocks until the movie is closed and finished has returned.
MovieRecording::~MovieRecording() { stopAndWait(); }

const QString& MovieRecording::path() const { return state_->path; }

// Starts video, then sound, then the worker. When it returns false no worker runs, so neither
// callback is ever called.
bool MovieRecording::start(std::uint64_t cameraSerial, std::uint64_t microphoneSerial, Started started, Finished finished,
                           QString* error)
{
    State& s = *state_;
    // A worker that ended by itself stays joinable, so this also refuses a new start until
    // stopAndWait has joined it.
    if (s.worker.joinable()) {
        if (error) *error = QStringLiteral("Already started");
        return false;
    }
    s.started = std::move(started);
    s.finished = std::move(finished);
    const bool videoOk = s.video.start(
        cameraSerial,
        [&s](const PipeWireVideoInput::Frame& frame) {
            VideoFrame copy;
            copy.bytesPerRow = frame.bytesPerRow;
            copy.width = frame.width;
            copy.height = frame.height;
            copy.layout = frame.layout;
            copy.arrivalNs = frame.arrivalNs;
            // The last row is copied without its padding, which the source need not have. At 640 x
            // 480 with 2624 bytes a row that is 2624 * 479 + 2560 = 1259456 bytes.
            copy.bytes.assign(frame.data, frame.data + std::size_t(frame.bytesPerRow) * std::size_t(frame.height - 1) +
                                              std::size_t(frame.width) * 4);
            // Taken after the copy, so the worker is not held up while the pixels are copied. A
            // dropped frame wakes nobody, as a full queue already gives the worker something to
            // do.
            std::lock_guard lock(s.mutex);
            if (!s.stopping && s.frames.push(std::move(copy))) s.wake.notify_one();
        },
        error);
    if (!videoOk) return false;
    const bool audioOk = s.audio.start(
        microphoneSerial, sampleRate, channels,
        [&s](const float* samples, int frames, std::int64_t arrivalNs) {
            AudioBlock block{std::vector<float>(samples, samples + std::size_t(frames) * channels), arrivalNs};
            std::lock_guard lock(s.mutex);
            if (!s.stopping && s.blocks.push(std::move(block))) s.wake.notify_one();
        },
        error);
    if (!audioOk) {
        s.video.stop();
        return false;
    }
    s.worker = std::thread([&s] { s.run(); });
    return true;
}

// Returns without waiting. The flag is set under the lock, so it cannot slip in between the
// worker's test and its sleep and go unnoticed.
void MovieRecording::stop()
{
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->wake.notify_one();
}

void MovieRecording::stopAndWait()
{
    stop();
    // Not joinable when no start succeeded or an earlier call has joined already, so repeated
    // calls do no harm.
    if (state_->worker.joinable()) state_->worker.join();
}

} // namespace vantle
