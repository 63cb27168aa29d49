// A document with one card and the program's movie converter installed, with the
// conversion's scratch files sent to a folder of the test's own so that it can tell what
// a conversion leaves behind; movies and pictures are generated into a temporary folder.
#pragma once

#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace vantle::test {

// Tests build a movie, hand it to a MediaIngestion together with document and card, wait for it,
// and then compare members() and scratchLeft() with what they expect.
class IngestionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")}));
        ASSERT_TRUE(scratch.isValid());
        savedTmp = qgetenv("TMPDIR");
        // Unix programs and QDir::tempPath() look up TMPDIR, so it must be set before an ingestion
        // starts. The scratch folder was created with the fixture, before this change.
        qputenv("TMPDIR", scratch.path().toUtf8());
        // The converter is a static setting shared by the whole process, which is why TearDown
        // takes it out again.
        MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
        // The document holds the same card object as the fixture, so tests can look at card
        // directly after an ingestion.
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                  TarquelleDoc::defaultConfiguration());
    }
    void TearDown() override
    {
        MediaIngestion::setMovieConverter(nullptr);
        qputenv("TMPDIR", savedTmp);
    }

    // A test pattern with a tone, H.264 and AAC.
    bool makeMovie(const QString& name, const QString& size, double seconds)
    {
        QString error;
        // Picture and tone get the same duration. For "1280x720" and 20 seconds the video source
        // becomes testsrc2=s=1280x720:r=25:d=20, which is 500 frames.
        const bool ok = movies.make(
            name, {"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(size).arg(seconds), "-f",
                   "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                   "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"},
            &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    static QByteArray pictureBytes(int width, int height, const char* format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        QByteArray bytes;
        // The picture is encoded straight into the byte array, so no file is written.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    static bool waitFinished(const std::shared_ptr<MediaIngestion>& ingestion)
    {
        return spinUntil([&] { return ingestion->finished.get(); }, 120000);
    }

    // Progress that is merely present is not enough: some work must be completed. The first
    // operand also guards the access while there is no progress yet.
    static bool waitConverting(const std::shared_ptr<MediaIngestion>& ingestion)
    {
        return spinUntil([&] { return ingestion->progress.get() && ingestion->progress.get()->completed > 0; }, 60000);
    }

    QStringList members() const
    {
        QStringList names;
        for (const auto& [name, child] : document->container()->children()) names << name;
        return names;
    }

    // Without NoDotAndDotDot the entries "." and ".." would keep this list from ever being empty.
    QStringList scratchLeft() const { return QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

    QTemporaryDir scratch;
    QByteArray savedTmp;
    GeneratedMovies movies;
    std::shared_ptr<Card> card = std::make_shared<Card>(QStringLiteral("Intro"));
    std::shared_ptr<TarquelleDoc> document;
};

} // namespace vantle::test
