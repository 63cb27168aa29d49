// Copying and saving the program frame composed last: nothing before the first frame, the
// frame's own pixel size, one file per second replaced whole, failures reported.
#include "app/output/CurrentFrameExport.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Exercises the exporter through the three things it is given: a callback for the newest frame, a
// target folder and a clock callback. Tests swap the frame or refill its pixels between calls,
// then read back the folder, the clipboard or the returned image. The clock stands still, so file
// names are predictable and two saves in one test fall in the same second.
class CurrentFrameExportTest : public ::testing::Test {
protected:
    // The callbacks read the fixture's members when called, so a test may replace the frame after
    // making the exporter. An empty folder argument means the temporary folder.
    CurrentFrameExport make(QString folder = {})
    {
        return CurrentFrameExport([this] { return frame_; }, folder.isEmpty() ? dir_.path() : folder,
                                  [this] { return now_; });
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files); }

    QTemporaryDir dir_;
    PixelBufferRef frame_;
    QDateTime now_{QDate(2026, 3, 4), QTime(5, 6, 7)};
};

TEST_F(CurrentFrameExportTest, BeforeTheFirstFrameNothingHappens)
{
    // Text placed beforehand makes an untouched clipboard distinguishable from a cleared one.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    auto exporter = make();
    EXPECT_FALSE(exporter.copyCurrentFrame());
    EXPECT_FALSE(exporter.saveCurrentFrame());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(CurrentFrameExportTest, SavesAPngOfTheFramesSizeNamedByTheSecondAndReplacesTheSameName)
{
    frame_ = PixelBuffer::create({PixelFormat::BGRA, 320, 180});
    // The fill value reads as alpha, red, green, blue: 0xFFFF0000 is opaque red and must come back
    // as 255, 0, 0.
    frame_->fill(0xFFFF0000);
    auto exporter = make();
    const auto path = exporter.saveCurrentFrame();
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("Vantle Frame - 2026-03-04 05-06-07.png"));
    QImage saved(*path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(320, 180));
    EXPECT_EQ(saved.pixel(10, 10), qRgb(255, 0, 0));

    // Same second: the second save replaces the first, whole.
    frame_ = PixelBuffer::create({PixelFormat::BGRA, 64, 36});
    // Size and colour both differ from the first save, so a leftover of the old file would show.
    frame_->fill(0xFF00FF00);
    ASSERT_TRUE(exporter.saveCurrentFrame());
    EXPECT_EQ(files().size(), 1);
    EXPECT_EQ(QImage(*path).size(), QSize(64, 36));
}

TEST_F(CurrentFrameExportTest, AFailedWriteIsLoggedAndLeavesNothing)
{
    frame_ = PixelBuffer::create({PixelFormat::BGRA, 32, 18});
    test::LogCapture log;
    // The parent folder does not exist either, so the file cannot be created there.
    auto exporter = make(dir_.filePath("missing/folder"));
    EXPECT_FALSE(exporter.saveCurrentFrame());
    EXPECT_TRUE(log.contains(QStringLiteral("Hit error writing ")));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(CurrentFrameExportTest, CopyPutsOnlyTheFrameOnTheClipboardAsTiffAndPng)
{
    frame_ = PixelBuffer::create({PixelFormat::BGRA, 48, 27});
    frame_->fill(0xFF0000FF);
    QGuiApplication::clipboard()->setText(QStringLiteral("replaced"));
    // The exporter is a temporary that is gone after this statement, so what it put on the
    // clipboard has to outlive it.
    ASSERT_TRUE(make().copyCurrentFrame());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasText());
    for (const char* type : {"image/tiff", "image/png"}) {
        ASSERT_TRUE(data->hasFormat(type)) << type;
        // Decoding the bytes proves more than the advertised type does; for TIFF it needs Qt's
        // TIFF image plugin.
        const QImage image = QImage::fromData(data->data(type));
        EXPECT_EQ(image.size(), QSize(48, 27)) << type;
    }
}

TEST_F(CurrentFrameExportTest, TheExportKeepsTheFrameItTookWhileTheRendererMovesOn)
{
    frame_ = PixelBuffer::create({PixelFormat::BGRA, 16, 9});
    frame_->fill(0xFFFF0000);
    auto exporter = make();
    const auto image = exporter.currentFrameImage();
    // The same buffer is refilled, not replaced, so an image sharing its memory would turn green.
    frame_->fill(0xFF00FF00);   // the frame is drawn into again
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 0, 0));
}

} // namespace
} // namespace vantle
