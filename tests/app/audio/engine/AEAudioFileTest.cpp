/*
 * Writes sines to a temporary folder and checks what comes back: format, length, samples, error
 * texts and log lines. The fixture owns the folder, catches the log and builds the signals;
 * writeFile takes a list through create, write and close. Files are then read either through a
 * reader, which reports the file's own format, or through AEAudioBufferListMakeFromFile, which
 * delivers the format asked for. The folder sync probe is static state, so the test that sets it
 * must also reset it.
 */
#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEAudioFile.h"
#include "app/audio/engine/AELogStatus.h"
#include "platform/core/Log.h"
#include "tests/support/FolderSyncProbe.h"
#include "tests/support/Prerequisites.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vantle {
namespace {

// Sends the list to the engine's release call where the default deleter would use delete.
// unique_ptr skips the deleter for null, so a failed make needs no special handling.
struct ListDeleter {
    void operator()(AudioBufferList* list) const { AEAudioBufferListRelease(list); }
};
using List = std::unique_ptr<AudioBufferList, ListDeleter>;

// Each buffer holds one channel, so frame n is at index n with no stride. The index i is not
// checked against mNumberBuffers.
float* channel(const AudioBufferList* list, std::uint32_t i) { return static_cast<float*>(list->mBuffers[i].mData); }

class AEAudioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setLogSink([this](const QString& line) { log.append(line); });
        // The rate limit is not part of the fixture, so lines logged by an earlier test could
        // otherwise hold back ones expected here.
        AELogStatusResetRateLimitForTesting();
    }
    // The sink captures this fixture and must go before the fixture does, or a later log line
    // would append to a destroyed list.
    void TearDown() override { setLogSink(nullptr); }

    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    // A sine of `frequency` Hz at 0.5 amplitude, channel c shifted by c × 0.25 so channels differ.
    static List sine(std::uint32_t channels, std::uint32_t frames, double rate, double frequency)
    {
        List list(AEAudioBufferListMakeWithFormat(AEAudioDescriptionMake(channels, rate), frames));
        // At 441 Hz and 44100 a cycle takes 100 frames. Channel 0 starts at 0 and channel 1 at 0.5
        // × sin(0.25), about 0.124, so swapped channels show up.
        for (std::uint32_t c = 0; c < channels; ++c)
            for (std::uint32_t n = 0; n < frames; ++n)
                channel(list.get(), c)[n] = float(0.5 * std::sin(2 * M_PI * frequency * n / rate + c * 0.25));
        return list;
    }

    // A failed ASSERT returns from this helper only; the calling test runs on. The channel count
    // comes from the list, so it cannot disagree with the buffers.
    void writeFile(const std::string& file, int type, const AudioBufferList* list, std::uint32_t frames, double rate)
    {
        AEAudioFileError error;
        auto writer = AEAudioFileCreateForWriting(file, type, rate, list->mNumberBuffers, &error);
        ASSERT_TRUE(writer) << error.description;
        ASSERT_EQ(writer->write(list, frames), 0);
        // Until it is finished, the file is written beside its name, never half under it.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
        ASSERT_EQ(writer->close(), 0);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    }

    QTemporaryDir folder;
    QStringList log;
};

TEST_F(AEAudioFileTest, EveryWritableTypeReadsBackWithinItsPrecision)
{
    // The tolerance follows the sample size: 1/16384 is two steps of a 16-bit sample, 1e-6 about
    // eight steps of a 24-bit one. Type 42 still gives a file, held to the same tag and tolerance
    // as type 3.
    struct Case {
        int type;
        const char* name;
        double tolerance;
        const char* magic;
    } cases[] = {
        {0, "a16.aiff", 1.0 / 16384, "FORM"}, {1, "a24.aiff", 1e-6, "FORM"}, {2, "f32.aifc", 1e-7, "FORM"},
        {3, "w16.wav", 1.0 / 16384, "RIFF"},  {4, "w24.wav", 1e-6, "RIFF"},  {5, "f32b.aifc", 1e-7, "FORM"},
        {42, "unknown.wav", 1.0 / 16384, "RIFF"},
    };
    const List source = sine(2, 1000, 44100, 441);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.type, source.get(), 1000, 44100);
        QFile written(QString::fromStdString(path(c.name)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.read(4), QByteArray(c.magic));

        AudioStreamBasicDescription format;
        std::uint64_t length = 0;
        AEAudioFileError error;
        auto reader = AEAudioFileOpenForReading(path(c.name), &format, &length, &error);
        ASSERT_TRUE(reader) << error.description;
        EXPECT_EQ(length, 1000u);
        EXPECT_EQ(format.mSampleRate, 44100);
        EXPECT_EQ(format.mChannelsPerFrame, 2u);

        List back(AEAudioBufferListMakeWithFormat(format, 1000));
        // Passed in as the room in the list, and overwritten with the number of frames read.
        std::uint32_t frames = 1000;
        ASSERT_EQ(reader->read(back.get(), &frames), 0);
        ASSERT_EQ(frames, 1000u);
        // A stride of 37 shares no factor with the 100-frame cycle, so the 28 frames checked all
        // fall on different phases.
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            for (std::uint32_t n = 0; n < 1000; n += 37)
                ASSERT_NEAR(channel(back.get(), ch)[n], channel(source.get(), ch)[n], c.tolerance) << ch << " " << n;
    }
    // Nothing but the finished files is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), int(std::size(cases)));
}

TEST_F(AEAudioFileTest, MakeFromFileConvertsRateAndChannelsAndFillsInARateOfZero)
{
    const List source = sine(2, 44100, 44100, 441);
    writeFile(path("tone.wav"), 4, source.get(), 44100, 44100);

    // A rate of 0 asks for the file's own rate, which the call writes back into this description.
    AudioStreamBasicDescription asFile = AEAudioDescriptionMake(2, 0);
    List same(AEAudioBufferListMakeFromFile(path("tone.wav"), &asFile));
    ASSERT_TRUE(same);
    EXPECT_EQ(asFile.mSampleRate, 44100);
    EXPECT_EQ(AEAudioBufferListFrames(same.get()), 44100u);

    AudioStreamBasicDescription mono48 = AEAudioDescriptionMake(1, 48000);
    List converted(AEAudioBufferListMakeFromFile(path("tone.wav"), &mono48));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->mNumberBuffers, 1u);
    const std::uint32_t frames = AEAudioBufferListFrames(converted.get());
    // One second at 48000 is 48000 frames; the conversion may fall up to 100 short but never run
    // over.
    EXPECT_GE(frames, 47900u);
    EXPECT_LE(frames, 48000u);
    // Still a 441 Hz tone: zero crossings per second stay 882 (±2 at the edges).
    int crossings = 0;
    const float* samples = channel(converted.get(), 0);
    // Adds 1 for each change of sign. The range skips the start and ends below the 47900 frames
    // required above; its 46000 frames should give about 845 crossings.
    for (std::uint32_t n = 1000; n < 47000; ++n) crossings += (samples[n - 1] < 0) != (samples[n] < 0);
    EXPECT_NEAR(crossings, 882 * 46000 / 48000.0, 3);
}

TEST_F(AEAudioFileTest, BrokenFilesGiveClearErrorsAndNothingElse)
{
    {
        // The inner scope closes the file, so its bytes are written out before anything tries to
        // open it.
        QFile garbage(QString::fromStdString(path("garbage.wav")));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(5000, '\x5a'));
    }
    struct Case {
        const char* name;
        const char* description;
    } cases[] = {{"missing.wav", "Couldn't open source file"}, {"garbage.wav", "Couldn't open source file"}};
    for (const Case& c : cases) {
        AEAudioFileError error;
        EXPECT_FALSE(AEAudioFileOpenForReading(path(c.name), nullptr, nullptr, &error)) << c.name;
        EXPECT_EQ(error.description, c.description);
        EXPECT_NE(error.code, 0);
        AudioStreamBasicDescription format = AEAudioDescriptionMake(2, 0);
        EXPECT_FALSE(AEAudioBufferListMakeFromFile(path(c.name), &format));
        // This call takes no error argument, so its reason is looked for in the log. Only the
        // prefix is compared, leaving the cause after it free to differ.
        EXPECT_TRUE(log.last().startsWith(QString("Unable to open %1 for reading: ").arg(path(c.name).c_str())))
            << log.last().toStdString();
    }
}

TEST_F(AEAudioFileTest, ATruncatedFileReadsWhatIsThere)
{
    const List source = sine(2, 4000, 48000, 1000);
    writeFile(path("whole.wav"), 3, source.get(), 4000, 48000);
    QFile whole(QString::fromStdString(path("whole.wav")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(QString::fromStdString(path("cut.wav")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A frame is 2 channels × 2 bytes, so 4046 bytes remain while the header still announces 4000
    // frames. The last 2 bytes are channel 0 of frame 1000, which must be dropped.
    cut.write(bytes.left(44 + 1000 * 4 + 2));  // header, 1000 frames and half a frame
    cut.close();

    AudioStreamBasicDescription format = AEAudioDescriptionMake(2, 0);
    List list(AEAudioBufferListMakeFromFile(path("cut.wav"), &format));
    ASSERT_TRUE(list);
    EXPECT_EQ(AEAudioBufferListFrames(list.get()), 1000u);
    EXPECT_NEAR(channel(list.get(), 1)[999], channel(source.get(), 1)[999], 1e-4);
}

// A finished file takes its name by a rename, which a crash could undo until the folder
// holding the name is on disk too; a folder that cannot be synced fails the close.
TEST_F(AEAudioFileTest, AFinishedFileHasItsFolderSyncedOrItsCloseFails)
{
    const List source = sine(2, 1000, 48000, 440);
    for (const int type : {3, 6}) {   // written through libsndfile, and through the encoder
        SCOPED_TRACE(type);
        // Clears the count left by the previous pass, so exactly one sync can be expected below.
        test::FolderSyncProbe::reset();
        writeFile(path(type == 3 ? "synced.wav" : "synced.m4a"), type, source.get(), 1000, 48000);
        EXPECT_EQ(test::FolderSyncProbe::timesSynced(QFile::encodeName(folder.path()).constData()), 1u);

        AEAudioFileError error;
        auto writer = AEAudioFileCreateForWriting(path(type == 3 ? "unsynced.wav" : "unsynced.m4a"), type, 48000, 2, &error);
        ASSERT_TRUE(writer) << error.description;
        ASSERT_EQ(writer->write(source.get(), 1000), 0);
        // Set only after the write, so that the close alone meets the failure. EXPECT rather than
        // ASSERT on the close lets the reset run even if the check fails, keeping the flag out of
        // later passes and tests.
        test::FolderSyncProbe::failFolders = true;
        EXPECT_NE(writer->close(), 0);
        test::FolderSyncProbe::reset();
    }
}

TEST_F(AEAudioFileTest, WritingRefusesWhatItCannotWriteAndCreatesNothing)
{
    struct Case {
        int type;
        double rate;
        std::uint32_t channels;
        // The number in the first text is the four characters beside it packed high byte first:
        // 0x666D743F is 1718449215.
        const char* description;
    } cases[] = {
        {6, 48000, 20, "Couldn't prepare the output format (error 1718449215/fmt?)"},  // AAC: at most 8 channels
        {3, 0, 2, "Couldn't open the output file"},
        {3, 48000, 0, "Couldn't open the output file"},
    };
    for (const Case& c : cases) {
        AEAudioFileError error;
        EXPECT_FALSE(AEAudioFileCreateForWriting(path("out.m4a"), c.type, c.rate, c.channels, &error));
        EXPECT_EQ(error.description, c.description);
    }
    AEAudioFileError error;
    EXPECT_FALSE(AEAudioFileCreateForWriting(path("no/such/folder/out.wav"), 3, 48000, 2, &error));
    EXPECT_EQ(error.description, "Couldn't open the output file");
    // Checked once, after all four refusals, so a file left by any of them would show.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AEAudioFileTest, AacIsWrittenAtAtMost48kHzAndReadsBack)
{
    const List source = sine(2, 96000, 96000, 1000);
    writeFile(path("tone.m4a"), 6, source.get(), 96000, 96000);
    QFile written(QString::fromStdString(path("tone.m4a")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An MP4 file opens with a 4-byte box size, so the type starts at byte 4.
    EXPECT_EQ(written.read(8).mid(4), QByteArray("ftyp"));

    AudioStreamBasicDescription format;
    std::uint64_t length = 0;
    AEAudioFileError error;
    auto reader = AEAudioFileOpenForReading(path("tone.m4a"), &format, &length, &error);
    ASSERT_TRUE(reader) << error.description;
    EXPECT_EQ(format.mSampleRate, 48000);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_NEAR(double(length), 48000, 2100);  // the encoder's priming frames aside

    AudioStreamBasicDescription asFile = AEAudioDescriptionMake(2, 0);
    List back(AEAudioBufferListMakeFromFile(path("tone.m4a"), &asFile));
    ASSERT_TRUE(back);
    int crossings = 0;
    float peak = 0;
    // Starts well past the encoder's priming, and stays inside the list even at the shortest
    // length accepted above. The 23999 steps span half a second, and 1 kHz crosses zero 2000 times
    // a second.
    for (std::uint32_t n = 5001; n < 29000; ++n) {
        crossings += (channel(back.get(), 1)[n - 1] < 0) != (channel(back.get(), 1)[n] < 0);
        peak = std::max(peak, std::abs(channel(back.get(), 1)[n]));
    }
    EXPECT_NEAR(crossings, 1000, 3);  // half a second of 1 kHz
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST_F(AEAudioFileTest, CompressedMusicIsReadThroughTheDecoder)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({"ffmpeg"}));
    for (const char* name : {"music.mp3", "music.m4a"}) {
        SCOPED_TRACE(name);
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=1",
                                "-ac", "2", QString::fromStdString(path(name))});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

        std::uint64_t length = 0;
        AudioStreamBasicDescription format;
        AEAudioFileError error;
        auto reader = AEAudioFileOpenForReading(path(name), &format, &length, &error);
        ASSERT_TRUE(reader) << error.description;
        EXPECT_EQ(format.mSampleRate, 44100);
        EXPECT_NEAR(double(length), 44100, 3000);

        AudioStreamBasicDescription mono48 = AEAudioDescriptionMake(1, 48000);
        List list(AEAudioBufferListMakeFromFile(path(name), &mono48));
        ASSERT_TRUE(list);
        const std::uint32_t frames = AEAudioBufferListFrames(list.get());
        // The margin of 3000 frames at 44100 grows to about 3265 at 48000, hence 3500.
        EXPECT_NEAR(double(frames), 48000, 3500);
        float peak = 0;
        // Skips the codec's padding at the start. The generated sine is well below full scale, so
        // the bound only tells a tone from silence.
        for (std::uint32_t n = 10000; n < 30000; ++n) peak = std::max(peak, std::abs(channel(list.get(), 0)[n]));
        EXPECT_GT(peak, 0.05f);
    }
}

} // namespace
} // namespace vantle
