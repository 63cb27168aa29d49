// What desktop search learns about a saved card, and the on-disk index it reads.
#include "app/shell/SpotlightIndex.h"

#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/CardSearchIndex.h"
#include "platform/core/Defaults.h"
#include "platform/core/FileWrapper.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Encodes through an in-memory buffer, so a test holds the exact bytes it can later compare a
// thumbnail with. PNG is lossless and the format has no alpha channel, so a fill colour reads back
// as the same pixel value. The byte array is declared before the buffer because the buffer writes
// into it and must be destroyed first.
QByteArray pngOf(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Only the filename varies between calls. The type identifier stays "public.png" even for
// "gone.mov", so an item without a thumbnail there is not explained by its declared type.
std::shared_ptr<MediaItem> movie(const QString& filename)
{
    return std::make_shared<MediaItem>(filename, QStringLiteral("public.png"), std::nullopt, nullptr, false, std::nullopt,
                                       false, MediaTime(), MediaItem::FollowAction(), MediaItem::defaultVolume,
                                       MediaItem::defaultPlaybackRate, MediaItem::defaultOpacity);
}

// Keeps two separate sources of pictures. The in-memory wrapper holds "back.png" and "front.png",
// which are never written to the package on disk, while the package's "Media" folder starts out
// empty. A thumbnail from either named image therefore came from the wrapper, and one for a media
// item came from the disk.
class SpotlightIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        package = QDir(folder.path()).filePath(QStringLiteral("Talk.vantle"));
        // Creates the package folder along with "Media". Tests later write a file and a link
        // there, and opening a file for writing does not create missing parent folders.
        QDir().mkpath(QDir(package).filePath(QStringLiteral("Media")));
        media = FileWrapper::directory();
        background = pngOf({64, 36}, Qt::red);
        content = pngOf({10, 10}, Qt::blue);
        media->setChild(QStringLiteral("back.png"), FileWrapper::regularFile(background));
        media->setChild(QStringLiteral("front.png"), FileWrapper::regularFile(content));
    }

    QUrl documentURL() const { return QUrl::fromLocalFile(package); }
    // Builds a new item from the card's present state on each call, so a changed text or slide
    // shows up only in items made afterwards. Building also stores the card's document address in
    // the defaults, even when the item is wanted just for a comparison.
    SpotlightIndex::Item itemFor(const Card& card) const
    {
        return SpotlightIndex::makeCardSearchableItem(card, documentURL(), media.get());
    }

    QTemporaryDir folder;
    QString package;
    std::shared_ptr<FileWrapper> media;
    // The encoded bytes are kept beside the wrapper so that tests can tell an untouched file from
    // one that was decoded and encoded again.
    QByteArray background;
    QByteArray content;
};

TEST_F(SpotlightIndexTest, CardsAreFoundUnderTheirSlideTitleElseTheirText)
{
    Card plain(QStringLiteral("Just words"));
    const auto item = itemFor(plain);
    EXPECT_EQ(item.identifier, plain.id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(item.domainIdentifier, QStringLiteral("oskavel.Vantle"));
    EXPECT_EQ(item.contentType, QStringLiteral("oskavel.vantle.card"));
    EXPECT_EQ(item.title, QStringLiteral("Just words"));
    EXPECT_EQ(item.contentDescription, std::nullopt);
    EXPECT_EQ(item.textContent, QStringLiteral("Just words"));
    EXPECT_EQ(item.thumbnailData, std::nullopt);
    // The card now leads back to its document.
    EXPECT_EQ(Defaults::standard().stringValue(QStringLiteral("card-url-") + item.identifier), documentURL().toString());

    // With a slide title present, the title takes the heading and the card's text moves to the
    // description. The text stays in the searchable content either way.
    Card titled(QStringLiteral("Welcome, everyone"), std::make_shared<Slide>());
    titled.slide.get()->title = QStringLiteral("Opening");
    const auto withTitle = itemFor(titled);
    EXPECT_EQ(withTitle.title, QStringLiteral("Opening"));
    EXPECT_EQ(withTitle.contentDescription, QStringLiteral("Welcome, everyone"));
    EXPECT_EQ(withTitle.textContent, QStringLiteral("Welcome, everyone"));

    Card untitled(QStringLiteral("No heading"), std::make_shared<Slide>());
    // Cleared explicitly, so the case does not depend on the title a new slide starts with. The
    // text then becomes the heading, and the description stays empty instead of repeating it.
    untitled.slide.get()->title = std::nullopt;
    EXPECT_EQ(itemFor(untitled).title, QStringLiteral("No heading"));
    EXPECT_EQ(itemFor(untitled).contentDescription, std::nullopt);
}

TEST_F(SpotlightIndexTest, ThumbnailsComeFromTheSlidesPictures)
{
    // Returns a shared pointer whose temporary lives until the end of the full expression, so it
    // can be dereferenced directly in the call to itemFor.
    const auto cardWith = [](std::optional<QString> image, std::optional<QString> back) {
        auto card = std::make_shared<Card>(QStringLiteral("Picture"), std::make_shared<Slide>());
        card->slide.get()->imageFilename = std::move(image);
        card->slide.get()->backgroundImageFilename = std::move(back);
        return card;
    };
    // The image file's bytes, unchanged: the content image first, else the background.
    EXPECT_EQ(itemFor(*cardWith(std::nullopt, QStringLiteral("back.png"))).thumbnailData, background);
    EXPECT_EQ(itemFor(*cardWith(QStringLiteral("front.png"), QStringLiteral("back.png"))).thumbnailData, content);
    // A content image that the wrapper lacks counts as absent, and the search goes on to the
    // background.
    EXPECT_EQ(itemFor(*cardWith(QStringLiteral("missing.png"), QStringLiteral("back.png"))).thumbnailData, background);
    EXPECT_EQ(itemFor(*cardWith(QStringLiteral("missing.png"), std::nullopt)).thumbnailData, std::nullopt);
    // A picture larger than a thumbnail is kept as a fitted copy: the index is rewritten
    // on every save.
    media->setChild(QStringLiteral("poster.png"), FileWrapper::regularFile(pngOf({1600, 900}, Qt::yellow)));
    const auto poster = itemFor(*cardWith(QStringLiteral("poster.png"), std::nullopt)).thumbnailData;
    ASSERT_TRUE(poster.has_value());
    // The width decides the scale: 200 / 1600 = 0.125, and 900 * 0.125 = 112.5, which comes out as
    // 113 rows. The 64 by 36 background above already fits, which is why its bytes could stay as
    // they were.
    EXPECT_EQ(QImage::fromData(*poster).size(), QSize(200, 113));
    EXPECT_EQ(QImage::fromData(*poster).pixelColor(10, 10), QColor(Qt::yellow));
    EXPECT_EQ(SpotlightIndex::makeCardSearchableItem(*cardWith(std::nullopt, QStringLiteral("back.png")), documentURL(),
                                                     nullptr)
                  .thumbnailData,
              std::nullopt);

    // A media item is pictured from the saved file, fitted into 200 by 112.5.
    QFile file(QDir(package).filePath(QStringLiteral("Media/clip.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngOf({1920, 1080}, Qt::green));
    file.close();
    // The card also names "front.png", which is blue. The green pixel checked below shows that a
    // media item takes precedence over the content image.
    auto played = cardWith(QStringLiteral("front.png"), std::nullopt);
    played->slide.get()->mediaItem = movie(QStringLiteral("clip.png"));
    const auto thumbnail = itemFor(*played).thumbnailData;
    ASSERT_TRUE(thumbnail.has_value());
    const QImage picture = QImage::fromData(*thumbnail);
    EXPECT_EQ(picture.size(), QSize(200, 113));
    EXPECT_EQ(picture.pixelColor(100, 56), QColor(Qt::green));

    // A media file that is gone, or a name reaching out of "Media", gives no picture.
    played->slide.get()->mediaItem = movie(QStringLiteral("gone.mov"));
    // "front.png" is still set on this slide, so an empty result also means that a failed media
    // item does not fall back to the slide's images.
    EXPECT_EQ(itemFor(*played).thumbnailData, std::nullopt);
    // Placed beside the package, exactly where "../../private.png" leads from "Media". The picture
    // exists and is readable, so the missing thumbnail comes from refusing the path and not from a
    // missing file.
    QFile outside(QDir(folder.path()).filePath(QStringLiteral("private.png")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(pngOf({20, 20}, Qt::black));
    outside.close();
    played->slide.get()->mediaItem = movie(QStringLiteral("../../private.png"));
    EXPECT_EQ(itemFor(*played).thumbnailData, std::nullopt);
    // Nor does a link in "Media" that leads out of the package.
    ASSERT_TRUE(QFile::link(outside.fileName(), QDir(package).filePath(QStringLiteral("Media/leak.png"))));
    // The name itself is plain here and only the link's target lies outside, so looking for ".."
    // in the name would not be enough.
    played->slide.get()->mediaItem = movie(QStringLiteral("leak.png"));
    EXPECT_EQ(itemFor(*played).thumbnailData, std::nullopt);
}

// Lower case and braces are both brought to the bare upper-case form that makeCardSearchableItem
// uses as identifier. Text that is no UUID passes through unchanged.
TEST_F(SpotlightIndexTest, CardIdsAreNormalisedToTheIndexedForm)
{
    const QString upper = QStringLiteral("6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    EXPECT_EQ(SpotlightIndex::normalizedCardIdentifier(upper.toLower()), upper);
    EXPECT_EQ(SpotlightIndex::normalizedCardIdentifier(QStringLiteral("{") + upper + QStringLiteral("}")), upper);
    EXPECT_EQ(SpotlightIndex::normalizedCardIdentifier(upper), upper);
    EXPECT_EQ(SpotlightIndex::normalizedCardIdentifier(QStringLiteral("not-a-card")), QStringLiteral("not-a-card"));
}

TEST_F(SpotlightIndexTest, TheIndexKeepsEveryCardItWasGivenAcrossRestarts)
{
    // The "index" folder does not exist yet, so storing the first items has to create it.
    const QString path = QDir(folder.path()).filePath(QStringLiteral("index/card-index.json"));
    Card first(QStringLiteral("Morning news"));
    Card second(QStringLiteral("Weather"), std::make_shared<Slide>());
    second.slide.get()->title = QStringLiteral("Forecast");
    second.slide.get()->backgroundImageFilename = QStringLiteral("back.png");
    {
        // Lives only inside this block, so the index read below gets its contents from the file
        // and not from this object.
        CardSearchIndex index(path);
        QString error;
        ASSERT_TRUE(index.index({itemFor(first), itemFor(second)}, &error)) << error.toStdString();
        // A later save replaces the item in place and adds new ones after it.
        first.setText(QStringLiteral("Evening news"));
        Card third(QStringLiteral("Sports"));
        // The first card keeps its identifier although its text changed, so it is replaced at
        // position 0. The second card is not in this call but stays, and the third is appended,
        // which gives three items and not four.
        ASSERT_TRUE(index.index({itemFor(first), itemFor(third)}, &error)) << error.toStdString();
    }
    const CardSearchIndex reread(path);
    ASSERT_EQ(reread.items().size(), 3);
    EXPECT_EQ(reread.items()[0].textContent, QStringLiteral("Evening news"));
    // The whole item is compared, thumbnail bytes included, so every compared field has to survive
    // being written and read.
    EXPECT_EQ(reread.items()[1], itemFor(second));
    EXPECT_EQ(reread.item(itemFor(second).identifier)->thumbnailData, background);
    EXPECT_EQ(reread.item(QStringLiteral("nothing")), std::nullopt);

    // All terms must match the same card, whatever their case, and part of a word is enough:
    // "even" finds "Evening news". "news" and "weather" each match a different card, so together
    // they find none, and an empty list of terms finds nothing.
    struct Case {
        QStringList terms;
        QStringList found;
    };
    const QString a = itemFor(first).identifier;
    const QString b = itemFor(second).identifier;
    const Case cases[] = {
        {{QStringLiteral("news")}, {a}},
        {{QStringLiteral("NEWS"), QStringLiteral("even")}, {a}},
        {{QStringLiteral("forecast")}, {b}},              // the title
        {{QStringLiteral("weather")}, {b}},               // the text
        {{QStringLiteral("news"), QStringLiteral("weather")}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terms.join(u' ').toStdString());
        EXPECT_EQ(reread.search(c.terms), c.found);
    }
    // Searching within given identifiers keeps their order, b before a, although the index holds
    // them the other way round, and drops the unknown one. The "e" sits inside "Forecast" and
    // "Weather", so a match need not begin a word.
    EXPECT_EQ(reread.search({b, a, QStringLiteral("unknown")}, {QStringLiteral("e")}), (QStringList{b, a}));
    EXPECT_EQ(reread.search({b, a}, {QStringLiteral("sun")}), QStringList{});
}

TEST_F(SpotlightIndexTest, AnUnreadableIndexIsKeptAsideAndANewOneStarts)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("card-index.json"));
    // Three ways to be unreadable: an identifier of the wrong type inside valid JSON, text that is
    // no JSON, and "items" as an object instead of a list.
    for (const QByteArray& broken : {QByteArray("{\"items\":[{\"identifier\":1}]}"), QByteArray("not json"),
                                     QByteArray("{\"items\":{}}")}) {
        SCOPED_TRACE(broken.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
        file.close();
        // Must exist before the index is constructed, because reading the file, and so the
        // warning, happens in the constructor.
        LogCapture log;
        CardSearchIndex index(path);
        EXPECT_TRUE(index.items().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        QFile aside(path + QStringLiteral(".corrupt"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), broken);
        EXPECT_EQ(log.lines().filter(QStringLiteral("could not be read")).size(), 1);
        ASSERT_TRUE(index.index({itemFor(Card(QStringLiteral("Fresh")))}));
        EXPECT_EQ(CardSearchIndex(path).items().size(), 1);
        // Only the index is removed. The ".corrupt" copy stays, so from the second round on, the
        // comparison above also requires the newer broken file to replace the older copy.
        QFile::remove(path);
    }
}

TEST_F(SpotlightIndexTest, SavedDocumentsFeedTheSharedIndexAndUnsavedOnesNothing)
{
    Script::CardList cards{std::make_shared<Card>(QStringLiteral("Alpha")), std::make_shared<Card>(QStringLiteral("Beta"))};
    const TarquelleDoc document(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    const QString alpha = SpotlightIndex::cardIdentifier(cards[0]->id());

    // Without a document address there is nothing for a search result to open, so neither the
    // shared index nor the defaults may learn of the card.
    SpotlightIndex::indexCardsInSpotlight(document, std::nullopt);
    EXPECT_FALSE(CardSearchIndex::shared().item(alpha).has_value());
    EXPECT_FALSE(Defaults::standard().contains(SpotlightIndex::cardURLKey(alpha)));

    // The same document and cards as before; the address alone makes the difference.
    SpotlightIndex::indexCardsInSpotlight(document, documentURL());
    EXPECT_EQ(CardSearchIndex::shared().search({QStringLiteral("alpha")}), QStringList{alpha});
    // The shared index lives in the user's data folder and survives the process.
    EXPECT_TRUE(CardSearchIndex::shared().filePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    // A second index opened on the same path must equal the shared one, which shows that the items
    // were already written and not merely held in memory.
    EXPECT_EQ(CardSearchIndex(CardSearchIndex::shared().filePath()).items(), CardSearchIndex::shared().items());
}

} // namespace
} // namespace vantle::test
