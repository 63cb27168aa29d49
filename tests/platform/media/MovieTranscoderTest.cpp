// Movies made by ffmpeg for the test are converted for embedding and read back with
// ffprobe: HEVC tagged 'hvc1' inside 1920 x 1080 with AAC sound in MPEG-4, the length
// kept, a turned movie stored upright, every sound track kept, progress up to the whole length; a cancelled, unreadable or unwritable conversion
// leaves no output file behind.
#include "platform/media/MovieTranscoder.h"
#include "tests/platform/media/FileSizeLimit.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/platform/media/MovieProbe.h"
#include "tests/support/Prerequisites.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace vantle {
namespace {

using Status = MovieTranscoder::Status;

// gtest builds a new fixture for each test, so generated files and the cancel flag do not carry
// over from one test to another.
class MovieTranscoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked here so that it comes before a test body first needs either program.
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")}));
    }

    // A test pattern of `size` for `seconds`, with a tone unless `sound` is false.
    bool makeMovie(const QString& name, const QString& size, double seconds, const QString& codec, bool sound = true)
    {
        // For "640x360" and 3 seconds this gives "testsrc2=s=640x360:r=25:d=3".
        QStringList arguments{"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(size).arg(seconds)};
        if (sound)
            arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)
                      << "-c:a" << "aac";
        // ffmpeg applies options to the next file named, so the output's options have to follow
        // the inputs.
        arguments << "-c:v" << codec << "-pix_fmt" << "yuv420p";
        QString error;
        const bool ok = movies.make(name, arguments, &error);
        // Reports ffmpeg's own message here; the returned flag lets the caller stop with
        // ASSERT_TRUE.
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    test::GeneratedMovies movies;
    std::atomic<bool> cancelled{false};
};

TEST_F(MovieTranscoderTest, ConvertsToHevcWithAacInsideTheFrameSize)
{
    // One scale serves both sides. 2000x1000 shrinks by 0.96 to 1920x960. 1080x1920 shrinks by
    // 0.5625 to 607.5x1080, and the width goes down to the even 606. 321x241 needs no scaling and
    // just loses a pixel each way.
    const struct {
        const char* size;
        const char* codec;
        bool sound;
        int width, height;   // expected
    } cases[] = {
        {"2000x1000", "libx264", true, 1920, 960},    // wider than allowed
        {"1080x1920", "libx264", true, 606, 1080},    // portrait, taller than allowed
        {"320x240", "mpeg4", true, 320, 240},         // small: never enlarged
        {"3840x2160", "libx264", false, 1920, 1080},  // 4K without sound
        {"321x241", "mpeg4", false, 320, 240},        // odd sizes made even
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString input = movies.path(QStringLiteral("in-%1.mkv").arg(c.size));
        // makeMovie() takes a name inside the movies' folder, so the path is cut back to its file
        // name.
        ASSERT_TRUE(makeMovie(QFileInfo(input).fileName(), c.size, 1.0, c.codec, c.sound));
        const QString output = movies.path(QStringLiteral("out-%1.mp4").arg(c.size));
        // The empty last argument means that no progress is reported.
        const auto result = MovieTranscoder::transcode(input, output, cancelled, {});
        ASSERT_EQ(result.status, Status::converted) << result.message.toStdString();
        const auto probe = test::MovieProbe::of(output);
        // ffprobe gives a list of names for this container, hence the search instead of a
        // comparison.
        EXPECT_TRUE(probe.format.contains(QStringLiteral("mp4"))) << probe.format.toStdString();
        // first() returns null for a missing stream, so this must be a fatal check before the
        // pointer is used.
        ASSERT_NE(probe.first("video"), nullptr);
        EXPECT_EQ(probe.first("video")->codec, "hevc");
        EXPECT_EQ(probe.first("video")->tag, "hvc1");
        EXPECT_EQ(probe.first("video")->width, c.width);
        EXPECT_EQ(probe.first("video")->height, c.height);
        // The 0.1 s of slack is two and a half frames at 25 frames per second.
        EXPECT_NEAR(probe.duration, 1.0, 0.1);
        if (c.sound) {
            ASSERT_NE(probe.first("audio"), nullptr);
            EXPECT_EQ(probe.first("audio")->codec, "aac");
            // The sound keeps its source's rate.
            EXPECT_EQ(probe.first("audio")->sampleRate, 44100);
        } else {
            // A silent source must not gain a sound track.
            EXPECT_EQ(probe.first("audio"), nullptr);
        }
    }
}

TEST_F(MovieTranscoderTest, ATurnedMovieIsStoredUpright)
{
    // 64 x 32, white above and black below, marked as turned; ffmpeg's own player turns
    // it the same way.
    QString error;
    ASSERT_TRUE(movies.make("plain.mp4",
                            {"-f", "lavfi", "-i", "color=c=white:s=64x32:r=25:d=1,drawbox=y=16:w=64:h=16:c=black:t=fill",
                             "-c:v", "libx264", "-pix_fmt", "yuv420p"},
                            &error))
        << error.toStdString();
    // White starts as the upper half. Tag 90 brings it to the left, 180 to the bottom and 270 to
    // the right; the quarter turns also swap width and height. The sample points lie 12 pixels
    // from the line between the halves, so blur from the lossy encoding there does not reach them.
    // Tag 0 is the control.
    const struct {
        const char* rotate;   // the file's rotation tag
        int width, height;
        QPoint white, black;  // a pixel of each half in the stored frame
    } cases[] = {
        {"0", 64, 32, {32, 4}, {32, 28}},
        {"90", 32, 64, {4, 32}, {28, 32}},
        {"180", 64, 32, {32, 28}, {32, 4}},
        {"270", 32, 64, {28, 32}, {4, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        const QString turned = QStringLiteral("turned-%1.mp4").arg(c.rotate);
        // Copying the stream leaves the pixels as they were; the rotation is stored just as a tag
        // for the transcoder to apply.
        ASSERT_TRUE(movies.make(turned, {"-i", movies.path("plain.mp4"), "-c", "copy", "-metadata:s:v:0",
                                         QStringLiteral("rotate=%1").arg(c.rotate)},
                                &error))
            << error.toStdString();
        const QString output = movies.path(QStringLiteral("out-%1.mp4").arg(c.rotate));
        const auto result = MovieTranscoder::transcode(movies.path(turned), output, cancelled, {});
        ASSERT_EQ(result.status, Status::converted) << result.message.toStdString();

        // The stored frame itself, not turned again on reading.
        const QString frame = QStringLiteral("frame-%1.png").arg(c.rotate);
        ASSERT_TRUE(movies.make(frame, {"-noautorotate", "-i", output, "-frames:v", "1"}, &error)) << error.toStdString();
        const QImage image(movies.path(frame));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        // The limits leave room for encoding losses, which keep white and black from being exact.
        EXPECT_GT(qGray(image.pixel(c.white)), 200);
        EXPECT_LT(qGray(image.pixel(c.black)), 50);
    }
}

TEST_F(MovieTranscoderTest, EverySoundTrackIsKept)
{
    QString error;
    // The -map options matter: without them ffmpeg would pick a single sound stream for the
    // output, and the source would hold one track instead of two.
    ASSERT_TRUE(movies.make("tracks.mkv",
                            {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=44100:duration=1", "-f", "lavfi", "-i",
                             "sine=frequency=660:sample_rate=48000:duration=1", "-map", "0", "-map", "1", "-map", "2",
                             "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"},
                            &error))
        << error.toStdString();
    const QString output = movies.path("out.mp4");
    const auto result = MovieTranscoder::transcode(movies.path("tracks.mkv"), output, cancelled, {});
    ASSERT_EQ(result.status, Status::converted) << result.message.toStdString();
    QList<int> rates;
    // The temporary probe lives until the loop ends because the range binds directly to its
    // member. Reaching the list through a function that returns a reference would not ensure that.
    for (const auto& stream : test::MovieProbe::of(output).streams) {
        if (stream.type != "audio") continue;
        EXPECT_EQ(stream.codec, "aac");
        rates.push_back(stream.sampleRate);
    }
    // The two tones differ in rate, so this one comparison checks the number of tracks, their
    // order and that neither was resampled.
    EXPECT_EQ(rates, (QList<int>{44100, 48000}));
}

TEST_F(MovieTranscoderTest, ProgressRisesToTheWholeLength)
{
    ASSERT_TRUE(makeMovie("long.mp4", "640x360", 3.0, "libx264"));
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const auto result = MovieTranscoder::transcode(movies.path("long.mp4"), movies.path("out.mp4"), cancelled,
                                                   [&](std::int64_t done, std::int64_t total) {
                                                       reports.emplace_back(done, total);
                                                   });
    ASSERT_EQ(result.status, Status::converted);
    ASSERT_FALSE(reports.empty());
    // Reports are in milliseconds: 3 s make a total near 3000.
    EXPECT_NEAR(double(reports.back().second), 3000.0, 100.0);
    // The last report has to reach the total exactly, so that a progress display ends full.
    EXPECT_EQ(reports.back().first, reports.back().second);
    // Equal neighbours are accepted; a step back is not.
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
}

TEST_F(MovieTranscoderTest, CancelStopsAndRemovesThePartialFile)
{
    // Ten seconds of 1280x720 leave plenty of work after the first report, so the cancel arrives
    // mid-conversion.
    ASSERT_TRUE(makeMovie("long.mp4", "1280x720", 10.0, "libx264"));
    const QString output = movies.path("out.mp4");
    int reports = 0;
    const auto result = MovieTranscoder::transcode(movies.path("long.mp4"), output, cancelled,
                                                   [&](std::int64_t done, std::int64_t total) {
                                                       ++reports;
                                                       EXPECT_LT(done, total);   // it stops long before the end
                                                       // Sets the same flag that transcode() was given,
                                                       // from inside its own callback, so the conversion
                                                       // has to look at it again while running.
                                                       cancelled = true;
                                                   });
    EXPECT_EQ(result.status, Status::cancelled);
    // Without a report the flag would not have been set. More than one is accepted, since the
    // conversion need not stop at the very next step.
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(MovieTranscoderTest, BadInputAndWriteFailuresLeaveNoFile)
{
    ASSERT_TRUE(makeMovie("good.mp4", "640x360", 2.0, "libx264"));
    QFile good(movies.path("good.mp4"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QByteArray scrambled = bytes;
    // XOR with a non-zero value changes every byte, so the file keeps its size but none of its
    // original content.
    for (qsizetype i = 0; i < scrambled.size(); ++i) scrambled[i] = char(scrambled[i] ^ 0x5A);
    ASSERT_TRUE(movies.writeBytes("garbage.mp4", scrambled));
    ASSERT_TRUE(movies.writeBytes("empty.mov", {}));
    // Keeps the genuine first 200 bytes, so the file begins like a movie and then breaks off.
    ASSERT_TRUE(movies.writeBytes("truncated.mp4", bytes.left(200)));

    const struct {
        const char* name;
        Status status;
    } cases[] = {{"garbage.mp4", Status::unreadable},
                 {"empty.mov", Status::unreadable},
                 {"truncated.mp4", Status::unreadable},
                 {"missing.mp4", Status::unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = movies.path(QStringLiteral("out-%1.mp4").arg(c.name));
        const auto result = MovieTranscoder::transcode(movies.path(c.name), output, cancelled, {});
        EXPECT_EQ(result.status, c.status);
        // A failure has to come with a text, not just a status.
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_FALSE(QFile::exists(output));
    }

    // A disk that fills up mid-way: the file may not grow past 64 KiB.
    const QString output = movies.path("full.mp4");
    // Declared outside the block so that the result outlives the limit, which is gone again before
    // the checks below run.
    MovieTranscoder::Result result;
    {
        test::FileSizeLimit limit(64 * 1024);
        // Works as a test because the converted movie needs more than 64 KiB; shorter or simpler
        // source material could fit and succeed.
        result = MovieTranscoder::transcode(movies.path("good.mp4"), output, cancelled, {});
    }
    EXPECT_EQ(result.status, Status::writeFailed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("disk space"))) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

// Plain arithmetic without the fixture, so it runs even where ffmpeg and ffprobe are not
// installed.
TEST(MovieTranscoderSizeTest, FitsInsideTheFrameWithoutEnlarging)
{
    // 4000x1000 is bound by its width: 1920 / 4000 = 0.48 gives a height of 480. 1000x4000 is
    // bound by its height: 1080 / 4000 = 0.27 gives a width of 270. 641x481 already fits and is
    // made even downwards. 1x1 is the exception that grows, because the smallest even size is 2.
    const struct {
        int w, h, ew, eh;
    } cases[] = {{1920, 1080, 1920, 1080}, {3840, 2160, 1920, 1080}, {4000, 1000, 1920, 480},
                 {1000, 4000, 270, 1080},  {641, 481, 640, 480},     {1, 1, 2, 2}};
    for (const auto& c : cases) {
        // Starting from 0 makes a result that was not written fail the checks, as no case expects
        // 0.
        int w = 0, h = 0;
        MovieTranscoder::fittedSize(c.w, c.h, &w, &h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace vantle
