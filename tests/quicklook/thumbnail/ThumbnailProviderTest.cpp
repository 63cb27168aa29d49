// The thumbnail's picture: the first card's slide as the renderer draws it, or the card
// texts where the first card has no slide, the badge telling the two document forms
// apart, and no picture at all for a document that does not read.
#include "quicklook/thumbnail/ThumbnailProvider.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

using ContentType = TarquelleDoc::ContentType;

bool transparentAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

// Pixels inside `rect` that are not fully transparent.
int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) ink += transparentAt(image, x, y) ? 0 : 1;
    return ink;
}

// Pixels of the face that are neither black nor transparent: what the slide drew on it.
int slideInk(const QImage& image)
{
    const QRect face = ThumbnailProvider::faceRect(image.size()).toAlignedRect() & image.rect();
    const QRect badge = ThumbnailProvider::badgeRect(image.size()).toAlignedRect();
    int ink = 0;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x) {
            if (badge.contains(x, y)) continue;
            const QRgb p = image.pixel(x, y);
            ink += (qAlpha(p) > 0 && (qRed(p) > 40 || qGreen(p) > 40 || qBlue(p) > 40)) ? 1 : 0;
        }
    return ink;
}

class ThumbnailProviderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString write(const std::shared_ptr<TarquelleDoc>& doc, const QString& name, ContentType type)
    {
        const QString path = dir.filePath(name);
        doc->write(path, type);
        return path;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A document whose first card has no slide: its texts are drawn instead.
    static std::shared_ptr<TarquelleDoc> withoutFirstSlide(const QString& text)
    {
        auto doc = TarquelleDoc::fromText(text);
        doc->script()->cards().front()->slide = nullptr;
        return doc;
    }
};

TEST_F(ThumbnailProviderTest, EveryFixtureDocumentGivesAPictureOfTheSizeAskedFor)
{
    // The damaged document's first slide is of a newer version: this one reads the card
    // without it, so its text is drawn.
    const struct {
        const char* document;
        bool hasSlide;
        bool slideDrawsSomething;
    } cases[] = {{"documents/Lecture.vantle", true, true},
                 {"documents/Notes.tarquelle", true, true},
                 {"documents/Damaged.vantle", false, false},
                 {"documents/Older Talk.bundle", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        for (const QSize size : {QSize(128, 128), QSize(256, 256), QSize(64, 64)}) {
            const auto picture = ThumbnailProvider::drawThumbnail(test::fixturePath(QString::fromUtf8(c.document)), size);
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->size(), size);
            if (c.hasSlide) {
                EXPECT_EQ(qAlpha(picture->pixel(size.width() / 2, size.height() / 2)), 255) << "no face";
                if (c.slideDrawsSomething) {
                    EXPECT_GT(slideInk(*picture), 0) << "the first slide draws nothing on its face";
                }
                // Above the face the ground stays transparent.
                EXPECT_TRUE(transparentAt(*picture, size.width() / 2, 1));
            } else {
                EXPECT_GT(inkIn(*picture, ThumbnailProvider::textRect(size).toAlignedRect()), 0) << "no text";
                EXPECT_TRUE(transparentAt(*picture, 2, 2));
            }
        }
    }
}

TEST_F(ThumbnailProviderTest, OnlyTheFirstCardsSlideIsDrawn)
{
    const QSize size(256, 256);
    const auto first = ThumbnailProvider::drawThumbnail(
        write(TarquelleDoc::fromText("# Opening words\n\nSomething else entirely, much longer"), "a.vantle", ContentType::package),
        size);
    const auto alone = ThumbnailProvider::drawThumbnail(
        write(TarquelleDoc::fromText("# Opening words"), "b.vantle", ContentType::package), size);
    const auto swapped = ThumbnailProvider::drawThumbnail(
        write(TarquelleDoc::fromText("Something else entirely, much longer\n\n# Opening words"), "c.vantle", ContentType::package),
        size);
    ASSERT_TRUE(first && alone && swapped);
    EXPECT_EQ(*first, *alone);
    EXPECT_NE(*first, *swapped);
}

TEST_F(ThumbnailProviderTest, WithoutAFirstSlideTheCardTextsStayInsideTheInsetRectangle)
{
    const QSize size(64, 64);
    const QString longText = QString(QStringLiteral("word ")).repeated(400);
    const auto picture = ThumbnailProvider::drawThumbnail(
        write(withoutFirstSlide(longText + "\n\nsecond"), "long.tarquelle", ContentType::singleFile), size);
    ASSERT_TRUE(picture);
    EXPECT_EQ(ThumbnailProvider::textRect(size), QRectF(8, 8, 48, 48));
    EXPECT_EQ(ThumbnailProvider::badgeRect(size), QRectF(32, 32, 32, 32));
    // The text fills its rectangle down to the bottom edge and is cut off there.
    EXPECT_GT(inkIn(*picture, QRect(8, 8, 24, 8)), 0);
    EXPECT_GT(inkIn(*picture, QRect(8, 48, 24, 8)), 0);
    // Nothing outside the text rectangle and the badge.
    QImage outside = *picture;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inText = x >= 8 && x < 56 && y >= 8 && y < 56;
            const bool inBadge = x >= 32 && y >= 32;
            if (!inText && !inBadge) {
                EXPECT_TRUE(transparentAt(outside, x, y)) << x << "," << y;
            }
        }
}

TEST_F(ThumbnailProviderTest, AScriptWithoutCardsDrawsOnlyTheBadge)
{
    const QSize size(64, 64);
    const auto picture = ThumbnailProvider::drawThumbnail(
        write(TarquelleDoc::fromText(QString()), "empty.vantle", ContentType::package), size);
    ASSERT_TRUE(picture);
    EXPECT_EQ(inkIn(*picture, QRect(0, 0, 64, 32)), 0);
    EXPECT_EQ(inkIn(*picture, QRect(0, 32, 32, 32)), 0);
    EXPECT_GT(inkIn(*picture, QRect(32, 32, 32, 32)), 0);
}

TEST_F(ThumbnailProviderTest, TheBadgeTellsAPackageFromASingleFile)
{
    const QSize size(128, 128);
    for (const auto& doc : {TarquelleDoc::fromText("# Title\n\nMore"), withoutFirstSlide("Plain words\n\nMore")}) {
        const auto package = ThumbnailProvider::drawThumbnail(write(doc, "same.vantle", ContentType::package), size);
        const auto single = ThumbnailProvider::drawThumbnail(write(doc, "same.tarquelle", ContentType::singleFile), size);
        ASSERT_TRUE(package && single);
        const QRect badge = ThumbnailProvider::badgeRect(size).toAlignedRect();
        int differentInBadge = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const bool same = package->pixel(x, y) == single->pixel(x, y);
                if (badge.contains(x, y)) {
                    differentInBadge += same ? 0 : 1;
                } else {
                    ASSERT_TRUE(same) << "outside the badge at " << x << "," << y;
                }
            }
        EXPECT_GT(differentInBadge, 0);
    }
}

TEST_F(ThumbnailProviderTest, ADocumentThatDoesNotReadGivesNoPicture)
{
    QDir(dir.path()).mkpath("NoScript.vantle/Media");
    QDir(dir.path()).mkpath("ScriptIsFolder.vantle/Script.json");
    QFile png(test::fixturePath("documents/Lecture.vantle/Media/brand.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QString cases[] = {
        dir.filePath("missing.tarquelle"),
        dir.filePath("NoScript.vantle"),
        dir.filePath("ScriptIsFolder.vantle"),
        writeBytes("empty.tarquelle", QByteArray()),
        writeBytes("cut.tarquelle", R"({"cards":[{"id":"ABCDEF01-2345-4678-9ABC-DEF012345678","text":"Hi)"),
        writeBytes("list.tarquelle", "[1,2,3]"),
        writeBytes("picture.tarquelle", png.readAll()),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ThumbnailProvider::drawThumbnail(path, QSize(128, 128)).has_value());
    }
    EXPECT_FALSE(ThumbnailProvider::drawThumbnail(test::fixturePath("documents/Notes.tarquelle"), QSize(0, 0)).has_value());
}

} // namespace
