/*
 * Checks that thumbnails of images and movies in a document's media folder are made once, stored
 * in a cache folder and read from there afterwards. The fixture builds an in-memory folder with a
 * JPEG, a PDF and a real movie, and load() sends a name and size through MediaThumbnails with a
 * new temporary cache per test. The result is compared with the files then found in the cache, and
 * log lines tell a newly made thumbnail from a cached one.
 */
#include "app/sources/MediaThumbnails.h"

#include "platform/core/FileWrapper.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class MediaThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The photo is 4:3 while the tests ask for 3:2, so an exact 120x80 result shows that an
        // image is stretched to the size, not fitted into it.
        QImage photo(400, 300, QImage::Format_ARGB32);
        photo.fill(QColor(0, 0, 255));
        media->setChild("photo.JPG", FileWrapper::regularFile(encoded(photo, "JPG")));
        // The PDF is present in the folder, so its refusal comes from the extension and not from a
        // missing file.
        media->setChild("notes.pdf", FileWrapper::regularFile("%PDF-1.4"));
        ASSERT_TRUE(movies.makeColourMovie("movie.mp4", 0));
        QFile movie(movies.path("movie.mp4"));
        ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
        media->setChild("movie.mp4", FileWrapper::regularFile(movie.readAll()));
    }
    QStringList cacheFiles() const { return QDir(cache.path()).entryList(QDir::Files); }
    // A null id stands for the fixture's own document; this-> is needed because the parameter
    // hides the member.
    std::optional<QImage> load(const QString& name, QSizeF size, QUuid document = {})
    {
        return MediaThumbnails::loadThumbnail(media, document.isNull() ? this->document : document, name, size,
                                              cache.path());
    }

    GeneratedMovies movies;
    QTemporaryDir cache;
    std::shared_ptr<FileWrapper> media = FileWrapper::directory();
    const QUuid document = QUuid::createUuid();
};

} // namespace

TEST(MediaThumbnailsNamesTest, cacheNamesCarryDocumentSizeAndFile)
{
    const QUuid id("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    // Sizes keep a decimal, so 120 becomes 120.0, and the id is written in upper case without
    // braces.
    EXPECT_EQ(MediaThumbnails::thumbnailFileName(id, {120, 80}, "photo.jpg"),
              "cached-0F8FAD5B-D9CB-469F-A165-70867728950E-120.0x80.0-photo.jpg");
    EXPECT_EQ(MediaThumbnails::thumbnailFileName(id, {88.5, 0.1}, "a.mov"),
              "cached-0F8FAD5B-D9CB-469F-A165-70867728950E-88.5x0.1-a.mov");
    EXPECT_EQ(MediaThumbnails::movieCopyFileName(id, "a.mov"), "cached-video-0F8FAD5B-D9CB-469F-A165-70867728950E-a.mov");
}

TEST_F(MediaThumbnailsTest, imageIsResizedExactlyAndCachedAsPng)
{
    LogCapture log;
    const auto thumbnail = load("photo.JPG", {120, 80});   // upper-case extension is an image
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(120, 80));
    EXPECT_TRUE(colourNear(thumbnail->pixel(60, 40), 0x0000FF));
    EXPECT_TRUE(log.contains("Try caching photo.JPG"));
    const QString file = QDir(cache.path()).filePath(MediaThumbnails::thumbnailFileName(document, {120, 80}, "photo.JPG"));
    EXPECT_EQ(QImageReader(file).format(), "png");

    // The same document, file and size read the cache and make nothing; another size or
    // a reopened document make their own.
    LogCapture second;
    ASSERT_TRUE(load("photo.JPG", {120, 80}));
    EXPECT_FALSE(second.contains("Try caching photo.JPG"));
    ASSERT_TRUE(load("photo.JPG", {240, 160}));
    ASSERT_TRUE(load("photo.JPG", {120, 80}, QUuid::createUuid()));
    // This document at 120x80 and 240x160 plus the new document at 120x80 make three; the repeated
    // load adds none.
    EXPECT_EQ(cacheFiles().size(), 3);
}

TEST_F(MediaThumbnailsTest, movieThumbnailComesFromItsFrameAndLeavesNoCopy)
{
    LogCapture log;
    const auto thumbnail = load("movie.mp4", {160, 160});
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(log.contains("Copying video to temp dir"));
    EXPECT_EQ(thumbnail->size(), QSize(160, 120));   // fits the size, keeps its shape
    // The name carries the requested 160x160, not the resulting 160x120, and comparing the whole
    // list shows that the movie copy is gone.
    EXPECT_EQ(cacheFiles(), QStringList{MediaThumbnails::thumbnailFileName(document, {160, 160}, "movie.mp4")});
}

TEST_F(MediaThumbnailsTest, whatCannotBeShownGivesNoThumbnail)
{
    struct Case {
        const char* what;
        QString name;
    };
    const Case cases[] = {
        {"extension in neither list", "notes.pdf"},
        {"movie missing from the folder", "gone.mov"},
        {"image missing from the folder", "gone.png"},
        {"name that would leave the cache folder", "../photo.JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.name, {120, 80}));
    }
    EXPECT_TRUE(cacheFiles().isEmpty());   // no thumbnail and no left-over movie copy
}
