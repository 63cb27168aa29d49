// Imports as a user makes them, with the program's converter installed: a movie is
// converted on a worker to HEVC in MPEG-4 and lands in the package and on the card's
// slide, its progress reaching the whole length; cancelling stops it and changes nothing;
// pictures larger than 1920 x 1080 become PNG at a height of 1080. What cannot be read or
// written (a corrupt movie, a picture of no known format, a full disk) leaves the document
// as it was, with a message.
#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/platform/media/FileSizeLimit.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/platform/media/MovieProbe.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <vector>

namespace vantle {
namespace {

class MediaIngestionConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")}));
        ASSERT_TRUE(scratch.isValid());
        // The conversion's own scratch files go here, where the test can see what is left.
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", scratch.path().toUtf8());
        MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                  TarquelleDoc::defaultConfiguration());
    }
    void TearDown() override
    {
        MediaIngestion::setMovieConverter(nullptr);
        qputenv("TMPDIR", savedTmp);
    }

    bool makeMovie(const QString& name, const QString& size, double seconds)
    {
        QString error;
        const bool ok = movies.make(
            name, {"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(size).arg(seconds), "-f",
                   "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                   "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"},
            &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    std::shared_ptr<MediaIngestion> start(const QString& name)
    {
        auto ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(movies.path(name)), false);
        ingestion->ingest(document, card, &undo, 600);
        return ingestion;
    }

    static bool waitFinished(const std::shared_ptr<MediaIngestion>& ingestion)
    {
        return test::spinUntil([&] { return ingestion->finished.get(); }, 120000);
    }

    QStringList members() const
    {
        QStringList names;
        for (const auto& [name, child] : document->container()->children()) names << name;
        return names;
    }

    QStringList scratchLeft() const { return QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

    QTemporaryDir scratch;
    QByteArray savedTmp;
    test::GeneratedMovies movies;
    std::shared_ptr<Card> card = std::make_shared<Card>(QStringLiteral("Intro"));
    std::shared_ptr<TarquelleDoc> document;
    UndoManager undo;
};

TEST_F(MediaIngestionConversionTest, MovieIsConvertedIntoThePackageWithProgressToTheEnd)
{
    ASSERT_TRUE(makeMovie("Clip.mov", "2000x1000", 2.0));
    const QStringList before = members();
    auto ingestion = start("Clip.mov");
    std::vector<IngestionProgress> seen;
    ingestion->progress.sink(nullptr, [&](const std::optional<IngestionProgress>& p) {
        if (p) seen.push_back(*p);
    });
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_FALSE(ingestion->error.get().has_value());
    EXPECT_FALSE(ingestion->recoveryText.get().has_value());

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().completed, seen.back().total);
    EXPECT_NEAR(double(seen.back().total), 2000.0, 100.0);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].completed, seen[i - 1].completed);

    // The converted movie is MPEG-4 and its member says so.
    ASSERT_TRUE(card->slide.get());
    const auto item = card->slide.get()->mediaItem.get();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->filename.get(), "Clip.mp4");
    const auto member = document->container()->child(QStringLiteral("Clip.mp4"));
    ASSERT_TRUE(member);
    ASSERT_TRUE(movies.writeBytes("stored.mp4", member->contents()));
    const auto probe = test::MovieProbe::of(movies.path("stored.mp4"));
    ASSERT_NE(probe.first("video"), nullptr);
    EXPECT_EQ(probe.first("video")->codec, "hevc");
    EXPECT_EQ(probe.first("video")->tag, "hvc1");
    EXPECT_EQ(probe.first("video")->width, 1920);
    EXPECT_EQ(probe.first("video")->height, 960);
    ASSERT_NE(probe.first("audio"), nullptr);
    EXPECT_EQ(probe.first("audio")->codec, "aac");
    EXPECT_NEAR(probe.duration, 2.0, 0.1);
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();

    // One undo step takes the new slide away again.
    undo.undo();
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members().size(), before.size() + 1);
}

TEST_F(MediaIngestionConversionTest, CancelDuringConversionChangesNothing)
{
    ASSERT_TRUE(makeMovie("Long.mp4", "1280x720", 20.0));
    const QStringList before = members();
    auto ingestion = start("Long.mp4");
    ASSERT_TRUE(ingestion->progress.get().has_value());
    ASSERT_TRUE(test::spinUntil([&] { return ingestion->progress.get()->completed > 0; }, 60000));
    ingestion->cancel();
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_LT(ingestion->progress.get()->completed, ingestion->progress.get()->total);
    EXPECT_FALSE(ingestion->error.get().has_value());
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members(), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

TEST_F(MediaIngestionConversionTest, DroppingTheImportMidwayStopsTheWorker)
{
    ASSERT_TRUE(makeMovie("Long.mp4", "1280x720", 20.0));
    auto ingestion = start("Long.mp4");
    ASSERT_TRUE(test::spinUntil([&] { return ingestion->progress.get()->completed > 0; }, 60000));
    ingestion.reset();   // the holder lets it go: the worker is stopped and joined
    test::spinEvents();
    EXPECT_FALSE(card->slide.get());
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

TEST_F(MediaIngestionConversionTest, UnreadableOrUnwritableMovieLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(makeMovie("Good.mp4", "640x360", 2.0));
    QFile good(movies.path("Good.mp4"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray scrambled = good.readAll();
    for (qsizetype i = 0; i < scrambled.size(); ++i) scrambled[i] = char(scrambled[i] ^ 0x5A);
    ASSERT_TRUE(movies.writeBytes("Broken.mp4", scrambled));
    const QStringList before = members();

    {
        // An unreadable movie has no length, so the import asks first.
        auto ingestion = start("Broken.mp4");
        ASSERT_TRUE(ingestion->requestingConfirmation.get());
        ingestion->shouldIngest.set(true);
        ASSERT_TRUE(waitFinished(ingestion));
        ASSERT_TRUE(ingestion->error.get().has_value());
        EXPECT_TRUE(ingestion->error.get()->contains(QStringLiteral("Broken.mp4")));
        EXPECT_TRUE(ingestion->error.get()->contains(QStringLiteral("could not be read as a movie")));
    }
    {
        std::shared_ptr<MediaIngestion> ingestion;
        test::FileSizeLimit full(64 * 1024);
        ingestion = start("Good.mp4");
        ASSERT_TRUE(waitFinished(ingestion));
        ASSERT_TRUE(ingestion->error.get().has_value());
        EXPECT_TRUE(ingestion->error.get()->contains(QStringLiteral("disk space")))
            << ingestion->error.get()->toStdString();
    }
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members(), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

QByteArray pictureBytes(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST_F(MediaIngestionConversionTest, LargePicturesBecomePngAtTheHeightOfTheFrame)
{
    const struct {
        int width, height;
        const char* stored;   // the member the slide names
        int storedWidth, storedHeight;
        bool converted;
    } cases[] = {
        {1920, 1080, "p1920x1080.jpg", 1920, 1080, false},
        {1921, 1080, "p1921x1080.png", 1921, 1080, true},
        {3000, 2000, "p3000x2000.png", 1620, 1080, true},
        {2400, 900, "p2400x900.png", 2880, 1080, true},
        {800, 1200, "p800x1200.png", 720, 1080, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString name = QStringLiteral("p%1x%2.jpg").arg(c.width).arg(c.height);
        const QByteArray original = pictureBytes(c.width, c.height, "JPEG");
        ASSERT_TRUE(movies.writeBytes(name, original));
        auto ingestion = start(name);
        ASSERT_TRUE(ingestion->finished.get());
        EXPECT_FALSE(ingestion->error.get().has_value());
        ASSERT_TRUE(card->slide.get());
        EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QString::fromLatin1(c.stored));
        const auto member = document->container()->child(QString::fromLatin1(c.stored));
        ASSERT_TRUE(member);
        if (!c.converted) {
            EXPECT_EQ(member->contents(), original);
        }
        QBuffer stored;
        stored.setData(member->contents());
        QImageReader reader(&stored);
        EXPECT_EQ(reader.format(), c.converted ? "png" : "jpeg");
        EXPECT_EQ(reader.size(), QSize(c.storedWidth, c.storedHeight));
    }
}

TEST_F(MediaIngestionConversionTest, UnusablePicturesLeaveTheDocumentAsItWas)
{
    ASSERT_TRUE(movies.writeBytes("Noise.png", QByteArray(4096, '\x7f')));
    ASSERT_TRUE(movies.writeBytes("Truncated.jpg", pictureBytes(640, 480, "JPEG").left(100)));
    // So wide that a height of 1080 would need gigabytes.
    ASSERT_TRUE(movies.writeBytes("Banner.png", pictureBytes(100000, 100, "PNG")));
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"Noise.png", "could not be read as a picture"},
                 {"Truncated.jpg", "could not be read as a picture"},
                 {"Banner.png", "too wide"}};
    const QStringList before = members();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ingestion = start(QString::fromLatin1(c.name));
        ASSERT_TRUE(ingestion->finished.get());
        ASSERT_TRUE(ingestion->error.get().has_value());
        EXPECT_TRUE(ingestion->error.get()->contains(QString::fromLatin1(c.says))) << ingestion->error.get()->toStdString();
    }
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members(), before);
}

} // namespace
} // namespace vantle
