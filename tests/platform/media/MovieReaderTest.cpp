/*
 * Reads generated movies item by item through MovieReader and checks the description, the decoded
 * pictures and sound, exact seeking, the display rotation and damaged files. The movies are made
 * once for the suite; tests open their own readers on them and write further files beside them. A
 * reader is a cursor: next() hands out pictures and sound until it returns End, and seek() places
 * it anew. Frame numbers are times multiplied by 30, and ten frames share one entry of
 * movieSegmentColours.
 */
#include "platform/media/MovieReader.h"

#include "tests/platform/media/GeneratedMovies.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace vantle;
using namespace vantle::test;

namespace {

std::uint32_t centrePixel(const PixelBufferRef& frame)
{
    return frame->imageView().pixel(frame->width() / 2, frame->height() / 2);
}

class MovieReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        movies = new GeneratedMovies;
        // The cut-short test depends on faststart, which puts the index ahead of the media data.
        // The 44.1 kHz sound makes the reader resample to its 48 kHz output.
        ASSERT_TRUE(movies->makeColourMovie("colours.mp4", 44100, {"-movflags", "+faststart"}));
        // Has to come after colours.mp4, its input. The streams are copied, so the rotation tag is
        // the change and the stored pictures stay 320 x 240.
        ASSERT_TRUE(movies->make("rotated.mp4", {"-i", movies->path("colours.mp4"), "-c", "copy",
                                                 "-metadata:s:v:0", "rotate=90"}));
        ASSERT_TRUE(movies->makeSoundOnly("sound.m4a"));
    }
    static void TearDownTestSuite()
    {
        delete movies;
        movies = nullptr;
    }
    static GeneratedMovies* movies;
};

GeneratedMovies* MovieReaderTest::movies = nullptr;

} // namespace

TEST_F(MovieReaderTest, describesTheMovie)
{
    const auto reader = MovieReader::open(movies->path("colours.mp4"));
    const MovieInfo& info = reader->info();
    EXPECT_TRUE(info.hasVideo);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_NEAR(info.frameRate, 30, 0.01);
    // The duration is optional, so it is asserted before being dereferenced.
    ASSERT_TRUE(info.duration);
    EXPECT_NEAR(*info.duration, 3.0, 0.1);
    // This is the rate and channel count stored in the file, not the 48 kHz stereo that next()
    // delivers.
    EXPECT_EQ(info.audioSampleRate, 44100);
    EXPECT_EQ(info.audioChannels, 1);
    EXPECT_TRUE(info.preferredTransform.isIdentity());
}

TEST_F(MovieReaderTest, decodesEveryPictureInOrderAndTheSoundAt48kStereo)
{
    const auto reader = MovieReader::open(movies->path("colours.mp4"));
    int frames = 0;
    double previous = -1;
    size_t soundFrames = 0;
    for (auto item = reader->next(); item.kind != MovieReader::Item::Kind::End; item = reader->next()) {
        if (item.kind == MovieReader::Item::Kind::Audio) {
            // Samples are interleaved left and right, two to a frame; an odd count would mean a
            // frame split between items.
            ASSERT_EQ(item.samples.size() % 2, 0u);
            soundFrames += item.samples.size() / 2;
            continue;
        }
        ASSERT_TRUE(item.frame);
        // Strictly later, so a repeated picture fails as well as one out of order.
        EXPECT_GT(item.seconds, previous);
        EXPECT_NEAR(item.frame->presentationTime().seconds(), item.seconds, 1e-4);
        EXPECT_NEAR(item.duration, 1.0 / 30, 1e-4);
        EXPECT_EQ(item.frame->format(), PixelFormat::BGRA);
        // Each 10-frame segment shows its own colour.
        const auto& colour = movieSegmentColours[size_t(frames / 10)];
        EXPECT_TRUE(colourNear(centrePixel(item.frame), colour.rgb))
            << "frame " << frames << " should be " << colour.name << ", is " << std::hex << centrePixel(item.frame);
        previous = item.seconds;
        ++frames;
    }
    // 3 s at 30 frames per second, so pictures still held by the decoder at the end of the file
    // must come out too.
    EXPECT_EQ(frames, 90);
    // Three seconds of tone, resampled from 44.1 kHz (the encoder pads a little).
    EXPECT_NEAR(double(soundFrames), 3 * 48000.0, 4000.0);
    // Drained stays drained.
    EXPECT_EQ(reader->next().kind, MovieReader::Item::Kind::End);
}

TEST_F(MovieReaderTest, seeksExactlyToThePictureShowingAtTheTarget)
{
    struct Case {
        double target;
        int frame;   // the frame showing then
    };
    // Key frames are 3 s apart: every target but 0 has to be decoded forward to.
    const Case cases[] = {{0.0, 0}, {0.5, 15}, {1.0, 30}, {2.0, 60}, {2.51, 75}, {1.34, 40}, {0.2, 6}};
    // One reader serves all the cases, so a seek starts from wherever the previous case left off,
    // forwards or backwards.
    const auto reader = MovieReader::open(movies->path("colours.mp4"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(reader->seek(c.target));
        MovieReader::Item item = reader->next();
        bool soundBeforeTarget = false;
        // Sound may come ahead of the picture. These items are passed over, noting whether one
        // starts before the target, as sound left from decoding forward would.
        while (item.kind == MovieReader::Item::Kind::Audio) {
            soundBeforeTarget |= item.seconds < c.target - 1e-6;
            item = reader->next();
        }
        EXPECT_FALSE(soundBeforeTarget);
        ASSERT_EQ(item.kind, MovieReader::Item::Kind::Video);
        // The picture showing may start before the target: 2.51 x 30 is 75.3, so frame 75, which
        // starts at 2.5 s.
        EXPECT_NEAR(item.seconds, c.frame / 30.0, 1e-4);
        EXPECT_TRUE(colourNear(centrePixel(item.frame), movieSegmentColours[size_t(c.frame / 10)].rgb));
    }
    // Past the end the last picture is the one showing.
    const PixelBufferRef last = reader->frameAt(10.0);
    ASSERT_TRUE(last);
    // The 90 frames count from 0, so the last is frame 89.
    EXPECT_NEAR(last->presentationTime().seconds(), 89 / 30.0, 1e-4);
}

TEST_F(MovieReaderTest, readsTheDisplayRotationAsTheTrackTransform)
{
    const auto reader = MovieReader::open(movies->path("rotated.mp4"));
    // The stored matrix turns the picture a quarter counter-clockwise (y down); moved back
    // to the origin, the 320-wide picture's right edge lands on the top.
    EXPECT_EQ(reader->info().preferredTransform, (AffineTransform{0, -1, 1, 0, 0, 320}));
    // Maps the bottom right corner: x = 0 * 320 + 1 * 240 + 0 = 240 and y = -1 * 320 + 0 * 240 +
    // 320 = 0, the top right corner of the 240 x 320 upright picture.
    double x, y;
    reader->info().preferredTransform.apply(320, 240, x, y);
    EXPECT_DOUBLE_EQ(x, 240);
    EXPECT_DOUBLE_EQ(y, 0);
}

TEST_F(MovieReaderTest, soundOnlyMovieHasNoPicture)
{
    const auto reader = MovieReader::open(movies->path("sound.m4a"));
    EXPECT_FALSE(reader->info().hasVideo);
    EXPECT_TRUE(reader->info().hasAudio);
    EXPECT_EQ(reader->frameAt(0.5), nullptr);
    // Asking for a picture that does not exist must not leave the reader at its end: sound still
    // follows.
    EXPECT_EQ(reader->next().kind, MovieReader::Item::Kind::Audio);
}

TEST_F(MovieReaderTest, refusesWhatIsNoMovie)
{
    ASSERT_TRUE(movies->writeBytes("notes.mp4", "these are not the frames you are looking for\n"));
    ASSERT_TRUE(movies->writeBytes("empty.mov", {}));
    // Covers text under a movie's name, a file of no bytes and a file that was not written at all.
    // The three must end in the same exception type.
    for (const QString name : {"notes.mp4", "empty.mov", "missing.mp4"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(MovieReader::open(movies->path(name)), MovieError);
    }
}

TEST_F(MovieReaderTest, cutShortMovieDeliversWhatItHasThenEnds)
{
    QFile whole(movies->path("colours.mp4"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The index is at the front: a third of the file still opens (FFmpeg reports the
    // file as partial and reads on).
    ASSERT_TRUE(movies->writeBytes("cut.mp4", bytes.left(bytes.size() / 3)));
    // Declared outside the try block so that the checks below can use it. The catch turns a
    // refusal into a test failure that carries the reader's message.
    std::unique_ptr<MovieReader> reader;
    try {
        reader = MovieReader::open(movies->path("cut.mp4"));
    } catch (const MovieError& error) {
        FAIL() << "the cut file is refused: " << error.what();
    }
    int frames = 0;
    // Reaching End is part of the check: a file that breaks off must end the loop, not stall or
    // throw.
    for (auto item = reader->next(); item.kind != MovieReader::Item::Kind::End; item = reader->next())
        frames += item.kind == MovieReader::Item::Kind::Video;
    EXPECT_GT(frames, 0);
    // All 90 frames would mean that the cut had removed no picture data, and the test would prove
    // nothing.
    EXPECT_LT(frames, 90);
    EXPECT_TRUE(reader->seek(0.5));   // and it can still be positioned
}
