// The movie writer's files as a player sees them: the codecs asked for, both streams, the
// length written, and a file that stays readable when the writer never finishes.
#include "platform/media/MovieWriter.h"
#include "tests/support/Prerequisites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <vector>

namespace vantle {
namespace {

// The codec names keep the order in which ffprobe lists the streams, so a test that compares the
// whole list checks the track order too. When ffprobe prints no usable JSON, the list is empty and
// the duration 0.
struct Probe {
    QStringList codecs;
    double duration = 0;
};

Probe probe(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream=codec_name:format=duration"), QStringLiteral("-of"),
                                              QStringLiteral("json"), file});
    process.waitForFinished(30000);
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    Probe result;
    for (const auto& stream : root.value(QStringLiteral("streams")).toArray())
        result.codecs << stream.toObject().value(QStringLiteral("codec_name")).toString();
    result.duration = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return result;
}

// `seconds` of 30 fps frames and a 440 Hz tone.
void feed(MovieWriter& writer, const MovieWriter::Settings& settings, double seconds)
{
    // Four bytes a pixel with no padding, matching the width * 4 row length passed below: 320 x
    // 180 takes 230400 bytes. The cast comes first so that the product is not computed in int.
    std::vector<std::uint8_t> frame(std::size_t(settings.width) * settings.height * 4);
    // A thirtieth of a second at 48000 Hz is 1600 samples per channel, so sound and picture
    // advance together. Left and right alternate.
    std::vector<float> tone(std::size_t(1600) * 2);
    const int frames = int(seconds * 30);
    for (int i = 0; i < frames; ++i) {
        // The grey level climbs by 8 a frame and wraps at 256, so frame 32 is black again.
        std::fill(frame.begin(), frame.end(), std::uint8_t(i * 8));
        // Nanoseconds, multiplied before dividing so that rounding does not add up: frame 1 is at
        // 33333333, frame 30 at exactly one second.
        const std::int64_t at = std::int64_t(i) * 1'000'000'000 / 30;
        // A failed ASSERT leaves only feed(), not the calling test, and it compiles only because
        // feed() returns void.
        ASSERT_TRUE(writer.writeVideo(frame.data(), settings.width, settings.height, settings.width * 4,
                                      MovieWriter::PixelLayout::BGRx, at));
        // The phase comes from the sample's place in the whole recording, i * 1600 + s, so the
        // tone runs on without a jump between blocks.
        for (std::size_t s = 0; s < 1600; ++s)
            tone[2 * s] = tone[2 * s + 1] = float(0.2 * std::sin(2 * M_PI * 440 * double(i * 1600 + int(s)) / 48000));
        ASSERT_TRUE(writer.writeAudio(tone.data(), 1600, at));
    }
}

// Frame bytes that end exactly where an unreadable page begins, as a camera's frame ends
// with its last pixel: a read one byte past them faults.
class GuardedFrame {
public:
    // The last row counts its pixels only, not its padding: 300 x 200 with 1280-byte rows gives
    // 1280 * 199 + 1200 = 255920 bytes, not 256000.
    GuardedFrame(int width, int height, int bytesPerRow) : size_(std::size_t(bytesPerRow) * (height - 1) + std::size_t(width) * 4)
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages and adds one for the guard. With 4096-byte pages, 255920 bytes
        // become 63 pages plus 1, 262144 in all.
        mapped_ = (size_ + page - 1) / page * page + page;
        base_ = static_cast<std::uint8_t*>(::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // mmap reports failure as MAP_FAILED, which is not null. Turned into null here, it lets
        // the destructor test one value and makes data() return null.
        if (base_ == MAP_FAILED) base_ = nullptr;
        if (!base_) return;
        ::mprotect(base_ + mapped_ - page, page, PROT_NONE);
        // The slack from rounding up goes in front of the frame, not behind it, so the last pixel
        // touches the guard page.
        data_ = base_ + mapped_ - page - size_;
        for (std::size_t i = 0; i < size_; ++i) data_[i] = std::uint8_t(i * 7);
    }
    ~GuardedFrame()
    {
        if (base_) ::munmap(base_, mapped_);
    }
    const std::uint8_t* data() const { return data_; }

private:
    std::size_t size_, mapped_ = 0;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

class MovieWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffprobe")}));
    }
    // GoogleTest builds a new fixture for each test, so the tests never share a folder, and it is
    // removed with the fixture.
    QTemporaryDir dir_;
};

TEST_F(MovieWriterTest, WritesTheVideoCodecAskedForWithAacSound)
{
    const struct {
        MovieWriter::VideoCodec codec;
        const char* name;
    } cases[] = {{MovieWriter::VideoCodec::h264, "h264"}, {MovieWriter::VideoCodec::hevc, "hevc"}};
    for (const auto& c : cases) {
        // Which encoders exist depends on the machine; a codec it lacks is passed over, not
        // failed.
        if (!MovieWriter::canEncode(c.codec)) continue;
        MovieWriter::Settings settings;
        settings.width = 320;
        settings.height = 180;
        settings.codec = c.codec;
        const QString file = dir_.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mov"));
        MovieWriter writer;
        QString error;
        ASSERT_TRUE(writer.open(file, settings, &error)) << error.toStdString();
        feed(writer, settings, 2.0);
        ASSERT_TRUE(writer.finish(&error)) << error.toStdString();
        const Probe result = probe(file);
        EXPECT_EQ(result.codecs, (QStringList{QString::fromLatin1(c.name), QStringLiteral("aac")})) << c.name;
        // feed() writes 60 frames for 2.0 seconds. The tolerance leaves room for the codecs' own
        // block sizes, as AAC works in blocks of 1024 samples.
        EXPECT_NEAR(result.duration, 2.0, 0.3) << c.name;
    }
}

TEST_F(MovieWriterTest, AMovieNeverFinishedStillPlaysItsWrittenFragments)
{
    MovieWriter::Settings settings;
    settings.width = 320;
    settings.height = 180;
    const QString file = dir_.filePath(QStringLiteral("crashed.mov"));
    {
        auto writer = std::make_unique<MovieWriter>();
        ASSERT_TRUE(writer->open(file, settings, nullptr));
        feed(*writer, settings, 2.5);
        // Dropped without finish, as a killed process would leave it (minus the buffers
        // the process never wrote).
        writer.reset();
    }
    const Probe result = probe(file);
    ASSERT_FALSE(result.codecs.isEmpty());
    // The settings name no codec, so this also pins H.264 as the default.
    EXPECT_EQ(result.codecs.first(), QStringLiteral("h264"));
    // 2.5 seconds went in, but the tail not yet written as a fragment may be lost, so only more
    // than one second is asked for.
    EXPECT_GT(result.duration, 1.0);
}

TEST_F(MovieWriterTest, FramesOfAnotherSizeThanTheFirstAreScaledWithoutReadingPastThem)
{
    // The camera renegotiates mid-recording: larger, smaller, odd, padded rows, tiny.
    const struct {
        int width, height, bytesPerRow;
    } sizes[] = {{320, 180, 1280}, {640, 360, 2560}, {160, 90, 640}, {321, 181, 1284}, {1920, 1080, 7680},
                 {300, 200, 1280}, {2, 2, 8}, {330, 186, 1320}, {320, 180, 1280}};
    // A movie as wide as the scaler's blocks, and one that is not.
    for (const auto& movie : {std::pair{320, 180}, std::pair{330, 186}}) {
        MovieWriter::Settings settings;
        settings.width = movie.first;
        settings.height = movie.second;
        // A rate of 0 means no sound track, which is why the codec list below holds H.264 alone.
        settings.audioSampleRate = 0;
        const QString file = dir_.filePath(QStringLiteral("resized-%1.mov").arg(movie.first));
        MovieWriter writer;
        QString error;
        ASSERT_TRUE(writer.open(file, settings, &error)) << error.toStdString();
        std::int64_t at = 0;
        for (const auto& size : sizes) {
            const GuardedFrame frame(size.width, size.height, size.bytesPerRow);
            ASSERT_NE(frame.data(), nullptr);
            // The time runs on across the sizes, so the frames form one rising timeline.
            for (int i = 0; i < 10; ++i, at += 1'000'000'000 / 30)
                ASSERT_TRUE(writer.writeVideo(frame.data(), size.width, size.height, size.bytesPerRow,
                                              MovieWriter::PixelLayout::BGRx, at))
                    << size.width << "x" << size.height;
        }
        // Rows shorter than the width promise more bytes than there are: refused.
        const GuardedFrame shortRows(320, 180, 1280);
        // 400 pixels need 1600 bytes a row, but only 1280 are given. The refusal concerns this
        // frame alone: finish() must still succeed.
        EXPECT_FALSE(writer.writeVideo(shortRows.data(), 400, 180, 1280, MovieWriter::PixelLayout::BGRx, at));
        ASSERT_TRUE(writer.finish(&error)) << error.toStdString();
        const Probe result = probe(file);
        EXPECT_EQ(result.codecs, QStringList{QStringLiteral("h264")});
        // Nine sizes of ten frames at 30 fps make 3.0 seconds; the refused frame adds nothing.
        EXPECT_NEAR(result.duration, double(std::size(sizes)) * 10 / 30, 0.3);
    }
}

TEST_F(MovieWriterTest, RefusesWhatItCannotEncodeWithoutLeavingAFile)
{
    MovieWriter::Settings odd;
    odd.width = 321;
    odd.height = 180;
    MovieWriter writer;
    QString error;
    EXPECT_FALSE(writer.open(dir_.filePath(QStringLiteral("odd.mov")), odd, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("odd.mov"))));
    // The same writer is tried again after a failed open(), this time with a folder that does not
    // exist.
    EXPECT_FALSE(writer.open(dir_.filePath(QStringLiteral("missing/folder/x.mov")), MovieWriter::Settings{}, &error));
    // Neither open() succeeded, so there is no movie to write to or finish. Both calls must return
    // false, and the null pixels must not be read.
    EXPECT_FALSE(writer.writeVideo(nullptr, 2, 2, 8, MovieWriter::PixelLayout::BGRA, 0));
    EXPECT_FALSE(writer.finish(&error));
}

} // namespace
} // namespace vantle
