// Converts a movie for embedding in a document: HEVC video (libx265, tagged 'hvc1' so
// QuickTime-style players take it) fitted inside 1920 x 1080 without enlarging and turned
// upright by the movie's display matrix, every sound track as AAC at its own rate, in an
// MPEG-4 file. Runs on the calling thread (a worker): it reports
// progress in milliseconds of movie time at most every 100 ms and stops soon after
// `cancelled` turns true. Whatever the outcome short of success, the output file is removed.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace vantle {

class MovieTranscoder {
public:
    static constexpr int maxWidth = 1920;
    static constexpr int maxHeight = 1080;
    // Movie time assumed for the progress total when the length cannot be read.
    static constexpr std::int64_t unknownDurationMs = 20000;

    enum class Status {
        converted,
        cancelled,
        unreadable,     // no decodable video in the input
        writeFailed,    // the output could not be written (a full disk, a file-size limit)
        failed,         // anything else: no encoder, an encoder error
    };

    struct Result {
        Status status = Status::failed;
        QString message;   // what went wrong, for the user; empty after success
    };

    using Progress = std::function<void(std::int64_t completedMs, std::int64_t totalMs)>;

    // The frame size the output gets for a `width` x `height` source: the source size when
    // it fits, else scaled down keeping the aspect ratio; always even.
    static void fittedSize(int width, int height, int* outWidth, int* outHeight);

    static Result transcode(const QString& input, const QString& output, const std::atomic<bool>& cancelled,
                            const Progress& progress);
};

} // namespace vantle
