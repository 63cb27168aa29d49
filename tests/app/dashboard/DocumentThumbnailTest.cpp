// The pictures of script documents in the recent-scripts list, made from files on disk.
#include "app/dashboard/DocumentThumbnail.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/support/HostileMembers.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Goes through the document's own writer, so the thumbnail code reads a package in the program's
// real format. An empty list of texts gives a valid script without cards.
QString writeScript(const QDir& folder, const QString& name, const QStringList& texts)
{
    Script::CardList cards;
    for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
    TarquelleDoc doc(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    const QString path = folder.filePath(name);
    doc.write(path);
    return path;
}

// Uses EXPECT because an ASSERT cannot leave a function that returns a value. The file is closed
// when the QFile goes out of scope, so the bytes are on disk by the time the caller has the path.
QString writeFile(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(DocumentThumbnailTest, ADocumentShowsItsFirstCardAndAnythingElseHasNoPicture)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir folder(temporary.path());
    const QString talk = writeScript(folder, QStringLiteral("Talk.vantle"), {QStringLiteral("# Hello"), QStringLiteral("Two")});

    const QSize square(60, 60);
    const QImage picture = DocumentThumbnail::image(talk, square);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), square);
    // The card's face is 16:9 in the middle of the square: dark there, clear above it.
    EXPECT_LT(qGray(picture.pixel(30, 30)), 80);
    // At 60 wide, a 16:9 face is about 34 high, which leaves some 13 clear rows above and below.
    // Row 2 lies in that margin and row 30 in the face.
    EXPECT_EQ(qAlpha(picture.pixel(30, 2)), 0);

    // A broken "Script.json" inside a package.
    const QString broken = folder.filePath(QStringLiteral("Broken.vantle"));
    ASSERT_TRUE(QDir().mkpath(broken));
    // The text stops inside the cards array, so the package and its script file exist but the JSON
    // cannot be parsed.
    writeFile(QDir(broken), QStringLiteral("Script.json"), "{\"cards\": [");

    // Each of these has to give a null image, not a placeholder. The last row reuses the document
    // that had a picture above, so the zero width alone is the reason there.
    const struct {
        const char* what;
        QString path;
        QSize size;
    } nothing[] = {
        {"a package whose script does not decode", broken, square},
        {"a file that is no document", writeFile(folder, QStringLiteral("notes.txt"), "plain words"), square},
        {"a file that is missing", folder.filePath(QStringLiteral("Gone.vantle")), square},
        {"a script without cards", writeScript(folder, QStringLiteral("Empty.vantle"), {}), square},
        {"an empty size", talk, QSize(0, 60)},
    };
    for (const auto& c : nothing) EXPECT_TRUE(DocumentThumbnail::image(c.path, c.size).isNull()) << c.what;
}

TEST(DocumentThumbnailTest, TheFirstCardsPictureShowsWhateverElseThePackageHolds)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir folder(temporary.path());
    auto doc = TarquelleDoc::fromText(QStringLiteral("Over a picture\n\nSecond"));
    // 64 by 36 is exactly 16:9, the shape of the card's face.
    QImage white(64, 36, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray png;
    {
        // The buffer writes into png and is closed at the end of the block, before the bytes are
        // used. The format is named because there is no file name to infer it from.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(white.save(&buffer, "PNG"));
    }
    // The slide refers to its picture by file name, so the name of this child and the slide's
    // backgroundImageFilename must be the same.
    doc->container()->setChild(QStringLiteral("white.png"), FileWrapper::regularFile(png));
    doc->script()->cards().front()->slide = std::make_shared<Slide>(QString());
    doc->script()->cards().front()->slide.get()->backgroundImageFilename = QStringLiteral("white.png");
    const QString path = folder.filePath(QStringLiteral("Pictured.vantle"));
    // The package has to be on disk before the odd members are put into it by path.
    doc->write(path);
    // A pipe where another picture would be and folders nested past any stack's depth.
    const test::HostileMembers odd(path);

    // The odd members still exist at this point, so making the picture must neither wait on the
    // pipe nor descend into the nested folders.
    const QImage picture = DocumentThumbnail::image(path, QSize(60, 60));
    ASSERT_FALSE(picture.isNull());
    // The card's face shows the white picture, not the black ground.
    EXPECT_GT(qGray(picture.pixel(10, 30)), 200);
}

} // namespace
} // namespace vantle
