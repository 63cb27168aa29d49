// Movie files as an import converts them (whatever a user drops on a card): the bytes
// become a file, converted to HEVC in MPEG-4 and the output removed. A conversion is
// stopped at its first progress report, so that a header claiming hours of 8K stays cheap.
#include "platform/media/MovieTranscoder.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString base = QDir::tempPath() + QStringLiteral("/vantle-movie-fuzz-%1").arg(getpid());
    const QString input = base + QStringLiteral(".mov");
    const QString output = base + QStringLiteral(".mp4");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    std::atomic<bool> cancelled{false};
    const auto result = vantle::MovieTranscoder::transcode(input, output, cancelled,
                                                           [&](std::int64_t, std::int64_t) { cancelled = true; });
    if (result.status != vantle::MovieTranscoder::Status::converted && QFile::exists(output)) std::abort();
    QFile::remove(output);
    QFile::remove(input);
    return 0;
}
