#include "platform/media/FfmpegSupport.h"

#include "platform/media/FfmpegAllocationBound.h"
#include "platform/media/MovieReader.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace vantle;

// A movie whose header declares a table of a gigabyte is refused by the demuxer for lack
// of memory instead of taking it: the bound holds in any program that uses this library's
// FFmpeg code, all of which words FFmpeg's errors with ffmpegErrorText, as here.
TEST(FfmpegSupportTest, NoSingleAllocationPassesTheBound)
{
    EXPECT_FALSE(ffmpegErrorText(AVERROR(ENOMEM)).isEmpty());
    void* within = av_malloc(kLargestFfmpegAllocation / 2);
    EXPECT_NE(within, nullptr);
    av_free(within);
    void* beyond = av_malloc(kLargestFfmpegAllocation + 1);
    EXPECT_EQ(beyond, nullptr);
    av_free(beyond);
}

namespace {

QByteArray u32(std::uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}
QByteArray u16(std::uint16_t v)
{
    const char b[2] = {char(v >> 8), char(v)};
    return QByteArray(b, 2);
}
QByteArray zeros(int n) { return QByteArray(n, '\0'); }
QByteArray box(const char* type, const QByteArray& payload) { return u32(8 + payload.size()) + type + payload; }
QByteArray fullBox(const char* type, std::uint32_t versionAndFlags, const QByteArray& payload)
{
    return box(type, u32(versionAndFlags) + payload);
}

// A QuickTime movie of `frames` uncompressed 2x2 pictures at 60 frames a second, all in
// one chunk. Its frames are a hole of the file (black pictures, nothing on disk) unless
// `headerOnly`, where the file ends before them.
bool writeLongMovie(const QString& path, std::uint32_t frames, bool headerOnly = false)
{
    constexpr std::uint32_t rate = 60, width = 2, height = 2, frameBytes = width * height * 3;
    QByteArray matrix;
    for (std::uint32_t v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) matrix += u32(v);
    const QByteArray ftyp = box("ftyp", QByteArray("qt  ") + u32(0x200) + "qt  ");
    const auto moov = [&](std::uint32_t offset) {
        const QByteArray mvhd = fullBox("mvhd", 0, u32(0) + u32(0) + u32(rate) + u32(frames) + u32(0x10000) + u16(0x100) +
                                                        zeros(10) + matrix + zeros(24) + u32(2));
        const QByteArray tkhd = fullBox("tkhd", 3, u32(0) + u32(0) + u32(1) + u32(0) + u32(frames) + zeros(8) + zeros(8) +
                                                       matrix + u32(width << 16) + u32(height << 16));
        const QByteArray mdhd = fullBox("mdhd", 0, u32(0) + u32(0) + u32(rate) + u32(frames) + u16(0) + u16(0));
        const QByteArray hdlr = fullBox("hdlr", 0, QByteArray("mhlr") + "vide" + zeros(12) + zeros(1));
        const QByteArray vmhd = fullBox("vmhd", 1, zeros(8));
        const QByteArray dinf = box("dinf", fullBox("dref", 0, u32(1) + fullBox("alis", 1, {})));
        const QByteArray entry = zeros(6) + u16(1) + u16(0) + u16(0) + zeros(4) + u32(0) + u32(0) + u16(width) +
                                 u16(height) + u32(72 << 16) + u32(72 << 16) + u32(0) + u16(1) + zeros(32) + u16(24) +
                                 u16(0xFFFF);
        const QByteArray stbl = box("stbl", fullBox("stsd", 0, u32(1) + box("raw ", entry)) +
                                                fullBox("stts", 0, u32(1) + u32(frames) + u32(1)) +
                                                fullBox("stsc", 0, u32(1) + u32(1) + u32(frames) + u32(1)) +
                                                fullBox("stsz", 0, u32(frameBytes) + u32(frames)) +
                                                fullBox("stco", 0, u32(1) + u32(offset)));
        return box("moov", mvhd + box("trak", tkhd + box("mdia", mdhd + hdlr + box("minf", vmhd + dinf + stbl))));
    };
    const std::uint32_t offset = std::uint32_t(ftyp.size() + moov(0).size() + 16);
    const std::uint64_t mdatBytes = 16 + std::uint64_t(frames) * frameBytes;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray head = ftyp + moov(offset) + u32(1) + "mdat" + u32(std::uint32_t(mdatBytes >> 32)) +
                            u32(std::uint32_t(mdatBytes));
    return f.write(head) == head.size() && (headerOnly || f.resize(offset + qint64(frames) * frameBytes));
}

} // namespace

// A day-long movie at 60 frames a second has an index of 24 bytes a frame in one block
// (109 MB for 21 hours), more than the bound allows any file: it plays and seeks to its
// end, since its file is big enough to hold that many frames. The same header in a file
// that ends before its frames, and the fuzz corpus's headers that declare a gigabyte in a
// few kilobytes, are still refused before the memory is taken.
TEST(FfmpegSupportTest, ALongMovieKeepsItsIndexWhileHostileHeadersStayRefused)
{
    QTemporaryDir dir;
    constexpr std::uint32_t frames = 21 * 3600 * 60;
    const QString movie = dir.filePath(QStringLiteral("day.mov"));
    ASSERT_TRUE(writeLongMovie(movie, frames));
    {
        const auto reader = MovieReader::open(movie);
        ASSERT_TRUE(reader->info().hasVideo);
        EXPECT_EQ(reader->next().kind, MovieReader::Item::Kind::Video);
        const double nearEnd = frames / 60.0 - 10;
        ASSERT_TRUE(reader->seek(nearEnd));
        const MovieReader::Item last = reader->next();
        EXPECT_EQ(last.kind, MovieReader::Item::Kind::Video);
        EXPECT_NEAR(last.seconds, nearEnd, 1.0);
    }

    const QString cut = dir.filePath(QStringLiteral("cut.mov"));
    ASSERT_TRUE(writeLongMovie(cut, frames, true));
    try {
        const auto reader = MovieReader::open(cut);
        EXPECT_NE(reader->next().kind, MovieReader::Item::Kind::Video);
    } catch (const MovieError&) {
    }
    for (const char* name : {"declares-gigabyte-table", "declares-half-gigabyte-table"}) {
        SCOPED_TRACE(name);
        const QString hostile = test::fixturePath(QStringLiteral("../fuzz/corpus/DelayAnalysis/") + QLatin1String(name));
        ASSERT_TRUE(QFile::exists(hostile));
        try {
            MovieReader::open(hostile);
            ADD_FAILURE() << "opened";
        } catch (const MovieError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(ffmpegErrorText(AVERROR(ENOMEM)))) << e.what();
        }
    }
}

namespace {
bool mayAllocate(std::size_t bytes)
{
    void* block = av_malloc(bytes);
    av_free(block);
    return block != nullptr;
}
} // namespace

// The bound follows the largest file open, from whatever thread files open and close,
// and is back where it started once the last is closed.
TEST(FfmpegSupportTest, TheBoundFollowsTheLargestFileOpen)
{
    constexpr std::size_t floor = kLargestFfmpegAllocation;
    EXPECT_EQ(FfmpegAllocationBound::forFileSize(0), floor);
    EXPECT_EQ(FfmpegAllocationBound::forFileSize(4096), floor);
    EXPECT_EQ(FfmpegAllocationBound::forFileSize(std::int64_t(64) << 20), std::size_t(512) << 20);
    EXPECT_EQ(FfmpegAllocationBound::forFileSize(std::int64_t(1) << 40), std::size_t(4) << 30);

    QTemporaryDir dir;
    const auto fileOf = [&](const QString& name, qint64 bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(bytes));
        return f.fileName();
    };
    const QString small = fileOf(QStringLiteral("small"), 4096);
    const QString large = fileOf(QStringLiteral("large"), qint64(32) << 20);   // allows 256 MB
    const QString larger = fileOf(QStringLiteral("larger"), qint64(64) << 20);   // allows 512 MB
    {
        FfmpegAllocationBound smallOpen(small);
        EXPECT_FALSE(mayAllocate(floor + 1));
        auto largerOpen = std::make_unique<FfmpegAllocationBound>(larger);
        {
            FfmpegAllocationBound largeOpen(large);
            EXPECT_TRUE(mayAllocate(std::size_t(300) << 20));
        }
        EXPECT_TRUE(mayAllocate(std::size_t(300) << 20));
        largerOpen.reset();
        EXPECT_FALSE(mayAllocate(floor + 1));
    }

    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) FfmpegAllocationBound open(t % 2 ? large : small);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(mayAllocate(floor + 1));
    EXPECT_TRUE(mayAllocate(floor / 2));
}
