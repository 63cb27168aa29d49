// Imports as a user makes them, with the program's converter installed: a movie is
// converted on a worker to HEVC in MPEG-4 and lands in the package and on the card's
// slide, its progress reaching the whole length; cancelling stops it and changes nothing;
// pictures larger than 1920 x 1080 become PNG at a height of 1080, HEIC pictures PNG at
// any size; a picture goes into the slot it was given, or only into the package. A movie
// that cannot be converted (corrupt, a full disk) is stored as dropped, with the recovery
// message; a picture that cannot be read leaves the document as it was, with a message.
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/inspector/IngestionFixture.h"
#include "tests/platform/media/FileSizeLimit.h"
#include "tests/platform/media/MovieProbe.h"

#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace vantle {
namespace {

// Adds to the shared fixture a way to start an import and an undo manager of the test's own.
// Movies finish later and have to be waited for; pictures are finished when start() returns.
class MediaIngestionConversionTest : public test::IngestionFixture {
protected:
    // Imports a file from the test's movie folder, by default into the background slot; nullopt
    // stores it in the package without touching the slide. The slot is set before ingest() so that
    // it is known when the import begins. The caller must keep the returned pointer, because
    // letting go of it stops a running conversion.
    std::shared_ptr<MediaIngestion> start(const QString& name,
                                          std::optional<SlideImageType> destination = SlideImageType::background())
    {
        auto ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(movies.path(name)), false);
        ingestion->setImageDestination(std::move(destination));
        ingestion->ingest(document, card, &undo, 600);
        return ingestion;
    }

    // Imports register here and not with the document's manager, so canUndo() tells whether an
    // import registered a change.
    UndoManager undo;
};

TEST_F(MediaIngestionConversionTest, MovieIsConvertedIntoThePackageWithProgressToTheEnd)
{
    // Wider than 1920 on purpose: the scale is 1920 / 2000 = 0.96, so the height becomes 1000 x
    // 0.96 = 960, as checked below.
    ASSERT_TRUE(makeMovie("Clip.mov", "2000x1000", 2.0));
    const QStringList before = members();
    test::LogCapture log;
    auto ingestion = start("Clip.mov");
    std::vector<IngestionProgress> seen;
    ingestion->progress.sink(nullptr, [&](const std::optional<IngestionProgress>& p) {
        if (p) seen.push_back(*p);
    });
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_FALSE(ingestion->error.get().has_value());
    EXPECT_FALSE(ingestion->recoveryText.get().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Converting file: file://")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Video transcoding result: completed")));

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().completed, seen.back().total);
    // Progress counts in milliseconds of film: 2.0 seconds give about 2000, with some room for how
    // the encoder rounds the length.
    EXPECT_NEAR(double(seen.back().total), 2000.0, 100.0);
    // Reports may repeat a value but must not go backwards.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].completed, seen[i - 1].completed);

    // The converted movie is MPEG-4 and its member says so.
    ASSERT_TRUE(card->slide.get());
    const auto item = card->slide.get()->mediaItem.get();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->filename.get(), "Clip.mp4");
    EXPECT_EQ(item->originalURL, QUrl::fromLocalFile(movies.path("Clip.mov"))) << "the dropped file's address";
    const auto member = document->container()->child(QStringLiteral("Clip.mp4"));
    ASSERT_TRUE(member);
    // The probe reads from a path, so the member's bytes are written out to a file first.
    ASSERT_TRUE(movies.writeBytes("stored.mp4", member->contents()));
    const auto probe = test::MovieProbe::of(movies.path("stored.mp4"));
    ASSERT_NE(probe.first("video"), nullptr);
    EXPECT_EQ(probe.first("video")->codec, "hevc");
    // QuickTime plays HEVC in MPEG-4 under the tag hvc1 but not under hev1, so the codec name
    // alone would not be enough.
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
    // The undo covers the card and not the package: the converted movie stays behind as one extra
    // member.
    EXPECT_EQ(members().size(), before.size() + 1);
}

TEST_F(MediaIngestionConversionTest, CancelDuringConversionChangesNothing)
{
    // Twenty seconds of film keep the converter busy long enough for the cancel to arrive in the
    // middle.
    ASSERT_TRUE(makeMovie("Long.mp4", "1280x720", 20.0));
    const QStringList before = members();
    test::LogCapture log;
    auto ingestion = start("Long.mp4");
    ASSERT_TRUE(ingestion->progress.get().has_value());
    // Without this wait the cancel could come before the worker has started, and the test would
    // not cover a running conversion.
    ASSERT_TRUE(waitConverting(ingestion));
    ingestion->cancel();
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_LT(ingestion->progress.get()->completed, ingestion->progress.get()->total);
    // Cancelling is a normal end: the import counts as finished and reports no error.
    EXPECT_FALSE(ingestion->error.get().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Video transcoding result: cancelled")));
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members(), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

TEST_F(MediaIngestionConversionTest, DroppingTheImportMidwayStopsTheWorker)
{
    ASSERT_TRUE(makeMovie("Long.mp4", "1280x720", 20.0));
    auto ingestion = start("Long.mp4");
    ASSERT_TRUE(waitConverting(ingestion));
    ingestion.reset();   // the holder lets it go: the worker is stopped and joined
    // Delivers whatever the worker had queued for this thread. With the import gone, none of it
    // may reach the card.
    test::spinEvents();
    EXPECT_FALSE(card->slide.get());
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

TEST_F(MediaIngestionConversionTest, AMovieThatCannotBeConvertedIsStoredAsDroppedWithTheRecoveryMessage)
{
    ASSERT_TRUE(makeMovie("Good.mp4", "640x360", 2.0));
    QFile good(movies.path("Good.mp4"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = good.readAll();
    QByteArray scrambled = goodBytes;
    // XOR with a non-zero value changes every byte, so no header survives, while the size stays
    // the same.
    for (qsizetype i = 0; i < scrambled.size(); ++i) scrambled[i] = char(scrambled[i] ^ 0x5A);
    ASSERT_TRUE(movies.writeBytes("Broken.mp4", scrambled));

    const struct {
        const char* name;
        // Refers to the arrays above, which outlive the table, so the bytes are not copied.
        const QByteArray& bytes;
        bool fullDisk;   // the converted file cannot be written
    } cases[] = {{"Broken.mp4", scrambled, false}, {"Good.mp4", goodBytes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<MediaIngestion> ingestion;
        {
            // The limit covers the import alone and ends with this block, before the results are
            // read. At 64 KiB the converted film does not fit; the source file was written earlier
            // and is not affected.
            std::optional<test::FileSizeLimit> full;
            if (c.fullDisk) full.emplace(64 * 1024);
            ingestion = start(QString::fromLatin1(c.name));
            if (ingestion->requestingConfirmation.get()) ingestion->shouldIngest.set(true);   // no length: it asks
            ASSERT_TRUE(waitFinished(ingestion));
        }
        EXPECT_TRUE(ingestion->error.get().has_value());
        // An unreadable source and a failed write end with the same message.
        EXPECT_EQ(ingestion->recoveryText.get(), MediaIngestion::reencodeFailedText);
        ASSERT_TRUE(card->slide.get());
        const auto item = card->slide.get()->mediaItem.get();
        ASSERT_TRUE(item);
        // The slide from the first case is still on the card in the second, so the name shows that
        // the new movie took its place.
        EXPECT_EQ(item->filename.get(), QString::fromLatin1(c.name));
        EXPECT_EQ(item->originalURL, QUrl::fromLocalFile(movies.path(QString::fromLatin1(c.name))));
        const auto member = document->container()->child(QString::fromLatin1(c.name));
        ASSERT_TRUE(member);
        // What is stored is the dropped file byte for byte, not a partly converted one.
        EXPECT_EQ(member->contents(), c.bytes);
        EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
    }
}

TEST_F(MediaIngestionConversionTest, APictureGoesIntoItsSlotOrOnlyIntoThePackage)
{
    ASSERT_TRUE(movies.writeBytes("Photo.png", pictureBytes(640, 360, "PNG")));
    {
        SCOPED_TRACE("no slot: the slide is left as it was");
        auto ingestion = start("Photo.png", std::nullopt);
        // Checked without waiting: a picture is handled entirely within ingest().
        ASSERT_TRUE(ingestion->finished.get());
        EXPECT_FALSE(ingestion->error.get().has_value());
        EXPECT_FALSE(card->slide.get());
        EXPECT_TRUE(document->container()->child(QStringLiteral("Photo.png")));
        // Adding a member to the package is not an undo step; there would be one only if the slide
        // had changed.
        EXPECT_FALSE(undo.canUndo());
    }
    {
        SCOPED_TRACE("the content slot");
        // The same file is imported a second time. The slide still names "Photo.png", so the
        // member already in the package does not lead to a new name.
        auto ingestion = start("Photo.png", SlideImageType::content());
        ASSERT_TRUE(ingestion->finished.get());
        ASSERT_TRUE(card->slide.get());
        EXPECT_EQ(card->slide.get()->imageFilename.get(), QStringLiteral("Photo.png"));
        EXPECT_FALSE(card->slide.get()->backgroundImageFilename.get());
    }
}

TEST_F(MediaIngestionConversionTest, HeicPicturesAreReadAndStoredAsPng)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("heif-enc")}));
    // A small picture changes its format but not its size. The large one is scaled by 1080 / 2000
    // = 0.54, which gives 3000 x 0.54 = 1620.
    const struct {
        int width, height;
        int storedWidth, storedHeight;
    } cases[] = {{640, 360, 640, 360}, {3000, 2000, 1620, 1080}};
    for (const auto& c : cases) {
        const QString base = QStringLiteral("h%1x%2").arg(c.width).arg(c.height);
        SCOPED_TRACE(base.toStdString());
        ASSERT_TRUE(movies.writeBytes(base + ".png", pictureBytes(c.width, c.height, "PNG")));
        QProcess encoder;
        encoder.start(QStringLiteral("heif-enc"), {"-q", "90", movies.path(base + ".png"), "-o", movies.path(base + ".HEIC")});
        // False after two minutes or if the program cannot start; the exit code then catches an
        // encoder that ran but failed.
        ASSERT_TRUE(encoder.waitForFinished(120000) && encoder.exitCode() == 0) << encoder.readAllStandardError().toStdString();
        auto ingestion = start(base + ".HEIC");
        ASSERT_TRUE(ingestion->finished.get());
        EXPECT_FALSE(ingestion->error.get().has_value()) << ingestion->error.get().value_or(QString()).toStdString();
        ASSERT_TRUE(card->slide.get());
        EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), base + ".png");
        const auto member = document->container()->child(base + ".png");
        ASSERT_TRUE(member);
        QImage stored;
        // Naming the format makes the load fail if the member is called .png but holds something
        // else.
        ASSERT_TRUE(stored.loadFromData(member->contents(), "PNG"));
        EXPECT_EQ(stored.size(), QSize(c.storedWidth, c.storedHeight));
        // One pixel in the middle shows that the colours survived decoding. The margin of 12
        // allows for the lossy HEIC step.
        const QColor centre = stored.pixelColor(stored.width() / 2, stored.height() / 2);
        EXPECT_NEAR(centre.red(), 40, 12);
        EXPECT_NEAR(centre.green(), 120, 12);
        EXPECT_NEAR(centre.blue(), 200, 12);
    }
}

TEST_F(MediaIngestionConversionTest, LargePicturesBecomePngAtTheHeightOfTheFrame)
{
    // 1920 x 1080 is exactly at the limit and is kept. One pixel more in width converts the file,
    // though its height already fits and the size stays. Exceeding one side is enough, and the
    // height then always becomes 1080, even by enlarging: 2400 x 900 is scaled by 1.2 to 2880 x
    // 1080, and 800 x 1200 by 0.9 to 720 x 1080.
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
            // A picture within the limit must not be encoded again, so its bytes are compared and
            // not just its size.
            EXPECT_EQ(member->contents(), original);
        }
        QBuffer stored;
        stored.setData(member->contents());
        // Given a buffer without a file name, the reader tells the format from the bytes, so a
        // wrong extension could not hide the wrong format.
        QImageReader reader(&stored);
        EXPECT_EQ(reader.format(), c.converted ? "png" : "jpeg");
        EXPECT_EQ(reader.size(), QSize(c.storedWidth, c.storedHeight));
    }
}

TEST_F(MediaIngestionConversionTest, UnusablePicturesLeaveTheDocumentAsItWas)
{
    ASSERT_TRUE(movies.writeBytes("Noise.png", QByteArray(4096, '\x7f')));
    // The first 100 bytes keep the JPEG signature but hold no complete picture, so recognising the
    // format is not enough to accept the file.
    ASSERT_TRUE(movies.writeBytes("Truncated.jpg", pictureBytes(640, 480, "JPEG").left(100)));
    // So wide that a height of 1080 would need gigabytes.
    ASSERT_TRUE(movies.writeBytes("Banner.png", pictureBytes(100000, 100, "PNG")));
    // The banner would be scaled by 1080 / 100 = 10.8 to 1,080,000 x 1080, about 4.7 GB at four
    // bytes a pixel. It is a valid picture, so it is refused with a message of its own.
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"Noise.png", "could not be read as a picture"},
                 {"Truncated.jpg", "could not be read as a picture"},
                 {"Banner.png", "too wide"}};
    // Taken once before the loop and compared after it, so a member left by any of the three files
    // would show.
    const QStringList before = members();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ingestion = start(QString::fromLatin1(c.name));
        // A refused picture also counts as finished, so code waiting for the import does not hang.
        ASSERT_TRUE(ingestion->finished.get());
        ASSERT_TRUE(ingestion->error.get().has_value());
        EXPECT_TRUE(ingestion->error.get()->contains(QString::fromLatin1(c.says))) << ingestion->error.get()->toStdString();
    }
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members(), before);
}

} // namespace
} // namespace vantle
