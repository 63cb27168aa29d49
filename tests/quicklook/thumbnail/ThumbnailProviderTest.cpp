// The thumbnail's picture: every card's text, in order, inside the inset rectangle and
// cut off at its edge, the badge telling the two document forms apart in the lower
// right, and no picture at all for a document that does not read.
#include "quicklook/thumbnail/ThumbnailProvider.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "tests/quicklook/thumbnail/ThumbnailInk.h"
#include "tests/support/HostileMembers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTextOption>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using vantle::test::inkIn;
using vantle::test::inkOutsideTextAndBadge;

namespace {

using ContentType = TarquelleDoc::ContentType;

// Judges small pictures by their ink, counted inside chosen rectangles or compared pixel for pixel
// with another picture. Several tests build a document from text, save it in the temporary folder
// in one of its two forms and draw it from that path, so writing and reading are exercised along
// with the drawing. gtest makes a new fixture object for each test, so no file carries over from
// one test to the next.
class ThumbnailProviderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Only the path reaches drawThumbnail, so the form has to be recognised from what was saved;
    // callers pair .vantle with a package and .tarquelle with a single file. An empty result is
    // handed on, to be checked before it is dereferenced.
    std::optional<QImage> thumbnailOf(const std::shared_ptr<TarquelleDoc>& doc, const QString& name, ContentType type,
                                      QSize size)
    {
        const QString path = dir.filePath(name);
        doc->write(path, type);
        return ThumbnailProvider::drawThumbnail(path, size);
    }
    // The QFile closes as it goes out of scope, so the bytes are written out before a caller reads
    // the path. The open is checked with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(ThumbnailProviderTest, EveryFixtureDocumentGivesItsTextsInsideTheInsetRectangle)
{
    // Slides, media and the damaged document's slide of a newer version change nothing:
    // only the texts are drawn.
    const char* documents[] = {"documents/Lecture.vantle", "documents/Notes.tarquelle", "documents/Damaged.vantle",
                               "documents/Older Talk.bundle"};
    for (const char* document : documents) {
        // The last size is not square, so width and height mixed up in the drawing would show.
        for (const QSize size : {QSize(64, 64), QSize(128, 128), QSize(256, 256), QSize(200, 120)}) {
            SCOPED_TRACE(std::string(document) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            const auto picture = ThumbnailProvider::drawThumbnail(test::fixturePath(QString::fromUtf8(document)), size);
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->size(), size);
            // The first line starts at the inset corner.
            EXPECT_GT(inkIn(*picture, QRect(8, 8, 24, 12)), 0) << "no text at the top left";
            EXPECT_EQ(inkOutsideTextAndBadge(*picture), 0);
        }
    }
}

TEST_F(ThumbnailProviderTest, TheTextsOfAllCardsAreJoinedByABlankLineAndNoSlideIsDrawn)
{
    const QSize size(256, 256);
    const auto cards = TarquelleDoc::fromText("# Opening words\n\nA second card\n\nThe third");
    EXPECT_EQ(ThumbnailProvider::joinedText(*cards), QStringLiteral("# Opening words\n\nA second card\n\nThe third"));
    const auto drawn = thumbnailOf(cards, "cards.vantle", ContentType::package, size);

    // One card holding the joined text draws the same picture.
    const auto oneCard = TarquelleDoc::fromText("placeholder");
    // setText keeps the blank lines inside this one card, whereas fromText would split the same
    // string into cards again.
    oneCard->script()->cards().front()->setText(QStringLiteral("# Opening words\n\nA second card\n\nThe third"));
    // With no slide on this side, a slide drawn for the three cards would break the equality
    // below.
    oneCard->script()->cards().front()->slide = nullptr;
    const auto joined = thumbnailOf(oneCard, "joined.vantle", ContentType::package, size);

    // The same cards in another order do not.
    const auto reordered =
        thumbnailOf(TarquelleDoc::fromText("The third\n\nA second card\n\n# Opening words"), "reordered.vantle", ContentType::package, size);
    // Nor the first card alone: the later cards' lines are there.
    const auto first = thumbnailOf(TarquelleDoc::fromText("# Opening words"), "first.vantle", ContentType::package, size);

    ASSERT_TRUE(drawn && joined && reordered && first);
    EXPECT_EQ(*drawn, *joined);
    // The equality alone would also hold for a drawing that ignored its text; the two inequalities
    // rule that out.
    EXPECT_NE(*drawn, *reordered);
    EXPECT_NE(*drawn, *first);
}

TEST_F(ThumbnailProviderTest, ALongTextIsCutOffAtTheInsetEdge)
{
    const QSize size(64, 64);
    // An inset of 8 on each side leaves 64 - 2 * 8 = 48, so the text covers pixels 8 to 55 both
    // ways. The badge takes the lower right quarter, pixels 32 to 63, and overlaps the text there.
    EXPECT_EQ(ThumbnailProvider::textRect(size), QRectF(8, 8, 48, 48));
    EXPECT_EQ(ThumbnailProvider::badgeRect(size), QRectF(32, 32, 32, 32));
    // Only the long word is sure to reach the right edge, as it is broken just where a line is
    // full. Wrapped words may stop short, and the short rows end at their own line breaks.
    const struct {
        const char* name;
        QString text;
        bool reachesRightEdge;
    } cases[] = {
        {"words", QString(QStringLiteral("word ")).repeated(400), false},
        {"many lines", QString(QStringLiteral("line\n")).repeated(100), false},
        {"one long word", QString(QStringLiteral("W")).repeated(2000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = thumbnailOf(TarquelleDoc::fromText(c.text), "long.tarquelle", ContentType::singleFile, size);
        ASSERT_TRUE(picture);
        // The text reaches the inset rectangle's bottom edge and stops there.
        EXPECT_GT(inkIn(*picture, QRect(8, 8, 24, 8)), 0);
        // Rows 50 to 55 are the last six inside the inset and rows 56 to 63 lie below it. Both
        // strips end before x = 32, so the badge's ink is not counted.
        EXPECT_GT(inkIn(*picture, QRect(8, 50, 24, 6)), 0);
        EXPECT_EQ(inkIn(*picture, QRect(0, 56, 32, 8)), 0);
        // A line that is too long is cut off at the right edge, not drawn past it.
        if (c.reachesRightEdge) {
            EXPECT_GT(inkIn(*picture, QRect(50, 8, 6, 24)), 0);
        }
        EXPECT_EQ(inkOutsideTextAndBadge(*picture), 0);
    }
    // Where a line stops too early to reach the right edge, the words wrap onto the next lines.
    const auto words = thumbnailOf(TarquelleDoc::fromText(QString(QStringLiteral("word ")).repeated(400)), "w.tarquelle",
                                   ContentType::singleFile, size);
    ASSERT_TRUE(words);
    EXPECT_GT(inkIn(*words, QRect(8, 24, 24, 8)), 0);
}

TEST_F(ThumbnailProviderTest, APackageIsDrawnFromItsScriptWhateverElseItHolds)
{
    const QSize size(128, 128);
    const auto doc = TarquelleDoc::fromText("# Opening words\n\nA second card");
    // The same document is saved twice: this copy stays as written, the other gets extra members
    // before it is drawn. Equal pictures then mean that the members had no influence.
    const auto plain = thumbnailOf(doc, "plain.vantle", ContentType::package, size);
    const QString path = dir.filePath("odd.vantle");
    doc->write(path, ContentType::package);
    // Neither a pipe where a picture would be nor folders nested past any stack's depth
    // keep the file manager's thumbnailer from drawing the script.
    const test::HostileMembers odd(path);
    const auto drawn = ThumbnailProvider::drawThumbnail(path, size);
    ASSERT_TRUE(plain && drawn);
    EXPECT_EQ(*drawn, *plain);
}

TEST_F(ThumbnailProviderTest, OnlyTheTextThatFitsIsLaidOut)
{
    // Far more text than any thumbnail shows, in words, lines and one long word.
    const QString words = QString(QStringLiteral("word ")).repeated(200000);
    const QString lines = QString(QStringLiteral("line\n")).repeated(200000);
    const QString word = QString(QStringLiteral("W")).repeated(1000000);
    const auto doc = TarquelleDoc::fromText(QStringLiteral("first"));
    doc->script()->cards().front()->setText(words + lines + word);
    for (const QSize size : {QSize(64, 64), QSize(256, 256), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        // The card holds three million characters, a million of each kind, while the limit has to
        // stay under 200000 even for 1024x768.
        const qsizetype limit = ThumbnailProvider::visibleCharacters(size);
        EXPECT_LT(limit, 200000);
        EXPECT_LE(ThumbnailProvider::joinedText(*doc, limit).size(), limit);
        // What is left out was never going to show: the picture is the whole text's.
        for (const QString& text : {words, lines, word}) {
            const auto whole = TarquelleDoc::fromText(QStringLiteral("first"));
            whole->script()->cards().front()->setText(text);
            whole->script()->cards().front()->slide = nullptr;
            QImage full(size, QImage::Format_ARGB32_Premultiplied);
            // A QImage made from a size starts with undefined pixels, so it has to be cleared
            // before anything is compared with it.
            full.fill(Qt::transparent);
            {
                QPainter painter(&full);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                painter.setFont(ThumbnailProvider::textFont());
                painter.setPen(Qt::black);
                painter.setClipRect(ThumbnailProvider::textRect(size));
                QTextOption option(Qt::AlignLeft | Qt::AlignTop);
                // This mode breaks between words where it can and inside a word otherwise, which
                // the million W's without a space need.
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                // The reference gets up to four times the limit, so visible text that the limit
                // wrongly cut away would show as a differing pixel.
                painter.drawText(ThumbnailProvider::textRect(size), text.left(4 * limit), option);
            }
            const QImage drawn = ThumbnailProvider::drawThumbnail(*whole, false, size);
            const QRect inside = ThumbnailProvider::textRect(size).toAlignedRect();
            const QRect badge = ThumbnailProvider::badgeRect(size).toAlignedRect();
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    // The reference has no badge, so the pixels under it need not match and are
                    // passed over.
                    if (badge.contains(x, y)) continue;
                    ASSERT_EQ(drawn.pixel(x, y), full.pixel(x, y)) << x << "," << y;
                }
        }
    }
}

// An empty script is still a readable document, so a picture is required. The three rectangles
// together cover all 64x64 pixels, and only the lower right one, the badge's, may hold ink.
TEST_F(ThumbnailProviderTest, AScriptWithoutCardsDrawsOnlyTheBadge)
{
    const QSize size(64, 64);
    for (const ContentType type : {ContentType::package, ContentType::singleFile}) {
        SCOPED_TRACE(TarquelleDoc::identifier(type).toStdString());
        const auto picture = thumbnailOf(TarquelleDoc::fromText(QString()), type == ContentType::package ? "e.vantle" : "e.tarquelle",
                                         type, size);
        ASSERT_TRUE(picture);
        EXPECT_EQ(inkIn(*picture, QRect(0, 0, 64, 32)), 0);
        EXPECT_EQ(inkIn(*picture, QRect(0, 32, 32, 32)), 0);
        EXPECT_GT(inkIn(*picture, QRect(32, 32, 32, 32)), 0);
    }
}

TEST_F(ThumbnailProviderTest, TheBadgeTellsAPackageFromASingleFile)
{
    const QSize size(128, 128);
    for (const QString& text : {QStringLiteral("# Title\n\nMore"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        const auto doc = TarquelleDoc::fromText(text);
        const auto package = thumbnailOf(doc, "same.vantle", ContentType::package, size);
        const auto single = thumbnailOf(doc, "same.tarquelle", ContentType::singleFile, size);
        ASSERT_TRUE(package && single);
        const QRect badge = ThumbnailProvider::badgeRect(size).toAlignedRect();
        // One differing pixel inside the badge is enough, so they are counted and checked after
        // the loops. Outside it the first difference ends the test.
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
    // Without this check an unopened file would yield no bytes, and the picture case would merely
    // repeat the empty one.
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The cases fail in different ways: nothing at the path, a script that is absent or is a
    // folder, an empty file, JSON that breaks off inside a string, valid JSON that is a list, and
    // bytes that are no JSON.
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
    // Notes.tarquelle gives a picture at other sizes in the first test, so here only the empty
    // size can be the reason for none.
    EXPECT_FALSE(ThumbnailProvider::drawThumbnail(test::fixturePath("documents/Notes.tarquelle"), QSize(0, 0)).has_value());
}

} // namespace
