// Copied cards: the records made from a document's cards, their JSON array form on the
// clipboard, the plain-text alternative, and pasting them back, where ids stay unique and
// incoming media names can neither replace another file nor leave the media folder.
#include "app/model/CardCopy.h"

#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Reads the fixture from disk on each call, so a test can change its document without affecting
// another.
std::shared_ptr<TarquelleDoc> lecture()
{
    return TarquelleDoc::read(test::fixturePath(QStringLiteral("documents/Lecture.vantle")));
}

// Empty of media: the container has no files even when cards are passed in. Tests that count the
// container's children rely on this.
std::shared_ptr<TarquelleDoc> emptyDocument(Script::CardList cards = {})
{
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(std::move(cards)), TarquelleDoc::defaultConfiguration());
}

// Covers the script only, not the media files. Equal snapshots mean equal cards, ids included.
QByteArray snapshot(const TarquelleDoc& doc) { return json::dump(doc.script()->toJson()); }

// The callback writes to a local that is returned straight away, so loadData has to call it before
// returning. Missing data and empty data both come back as an empty array.
QByteArray load(const CardCopies& copies, const QString& type)
{
    QByteArray result;
    copies.loadData(type, [&](std::optional<QByteArray> data, std::exception_ptr error) {
        EXPECT_FALSE(error);
        if (data) result = *data;
    });
    return result;
}

TEST(CardCopyRecords, CarryAFreshCopyAndEveryMediaFileTheCardNames)
{
    const auto doc = lecture();
    const auto& cards = doc->script()->cards();
    // The first card is passed twice on purpose, so copies[0] and copies[2] share an original,
    // while copies[1] comes from cards[2].
    const auto copies = CardCopy::copies({cards[0], cards[2], cards[0]}, *doc);
    ASSERT_EQ(copies.size(), 3u);

    EXPECT_EQ(copies[0]->originalID(), cards[0]->id());
    EXPECT_NE(copies[0]->card()->id(), cards[0]->id());
    EXPECT_NE(copies[0]->card()->id(), copies[2]->card()->id());   // copying twice gives two ids
    EXPECT_NE(copies[0]->card().get(), cards[0].get());
    EXPECT_EQ(copies[0]->card()->text(), cards[0]->text());

    std::vector<QString> names;
    // The media are walked in name order, so the expected list is sorted whatever order the card
    // names its files in.
    for (const auto& [name, bytes] : copies[0]->media()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<QString>{"background.jpg", "slide-image.png"}));
    EXPECT_EQ(copies[0]->media().at("background.jpg")->contents(), QByteArray("bytes of background.jpg\n"));
    EXPECT_EQ(copies[1]->media().size(), 1u);   // the music file

    const Json record = copies[0]->toJson();
    std::vector<std::string> keys;
    // The keys must keep this order; sorted by name, "card" would come first. File bytes travel as
    // base64 text.
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"originalID", "card", "media"}));
    EXPECT_EQ(record["media"]["background.jpg"], "Ynl0ZXMgb2YgYmFja2dyb3VuZC5qcGcK");
    // A card without media still writes an empty object, because decoding refuses a record that
    // lacks the "media" key.
    EXPECT_EQ(CardCopy(QUuid::createUuid(), cards[1], {}).toJson()["media"], Json::object());
}

TEST(CardCopyRecords, MediaOfMembersKeptAsStoredTravelToo)
{
    const auto doc = TarquelleDoc::read(test::fixturePath(QStringLiteral("documents/Damaged.vantle")));
    const auto copies = CardCopy::copies(doc->script()->cards(), *doc);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0]->media().count("kept-background.png"));
    EXPECT_TRUE(copies[0]->media().count("kept-music.mp3"));
}

TEST(CardCopyRecords, DecodingIsAllOrNothing)
{
    const auto doc = lecture();
    const Json good = CardCopy::toJson(CardCopy::copies(doc->script()->cards(), *doc));
    // The undamaged records must read first; otherwise the cases below could throw for a reason
    // other than their own damage.
    ASSERT_EQ(CardCopy::listFromJson(json::parse(json::dump(good))).size(), 3u);

    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
    };
    const Case cases[] = {
        {"an element without media", [](Json& j) { j[1].erase("media"); }},
        {"an element without originalID", [](Json& j) { j[0].erase("originalID"); }},
        {"a malformed originalID", [](Json& j) { j[2]["originalID"] = "not-a-uuid"; }},
        {"a card without id", [](Json& j) { j[0]["card"].erase("id"); }},
        {"media bytes that are no base64", [](Json& j) { j[0]["media"]["background.jpg"] = "***"; }},
        {"media that is no object", [](Json& j) { j[0]["media"] = Json::array(); }},
        {"an object instead of the array", [](Json& j) { j = Json{{"cards", j}}; }},
    };
    // Each case damages a fresh copy in one place, and that alone must reject the whole list,
    // including the intact records beside it. The two ways in report it differently: listFromJson
    // throws, while fromMimeData returns nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json damaged = good;
        c.damage(damaged);
        EXPECT_THROW(CardCopy::listFromJson(damaged), CodingError);
        QMimeData data;
        data.setData(CardCopies::cardMimeType, json::dump(damaged));
        EXPECT_FALSE(CardCopies::fromMimeData(&data));
    }
    // The original encoder escapes slashes; any valid JSON of the shape reads.
    QByteArray escaped = json::dump(good);
    escaped.replace("file:///", "file:\\/\\/\\/");
    EXPECT_EQ(CardCopy::listFromJson(json::parse(escaped)).size(), 3u);
}

TEST(CardCopiesData, OffersTheRecordsAndTheirPlainText)
{
    const auto doc = lecture();
    const auto& cards = doc->script()->cards();

    // No cards still give valid JSON, an empty array, while the plain text is empty.
    const CardCopies none({});
    EXPECT_EQ(load(none, CardCopies::cardTypeIdentifier), QByteArray("[]"));
    EXPECT_EQ(load(none, CardCopies::plainTextTypeIdentifier), QByteArray());

    const CardCopies one(CardCopy::copies({cards[2]}, *doc));
    EXPECT_EQ(load(one, CardCopies::plainTextTypeIdentifier), cards[2]->markdownText().toUtf8());

    const CardCopies two(CardCopy::copies({cards[0], cards[1]}, *doc));
    // Cards are separated by one blank line, with nothing before the first or after the last, so a
    // single card's text above is exactly its own.
    EXPECT_EQ(QString::fromUtf8(load(two, CardCopies::plainTextTypeIdentifier)),
              cards[0]->markdownText() + QStringLiteral("\n\n") + cards[1]->markdownText());
    EXPECT_EQ(CardCopy::listFromJson(json::parse(load(two, CardCopies::cardTypeIdentifier))).size(), 2u);

    bool called = false;
    // A type that is not offered still gets its callback, with neither data nor error, and the
    // progress ends at 1 of 1, so a caller waiting on either is not left hanging.
    const auto progress = two.loadData(QStringLiteral("public.png"), [&](std::optional<QByteArray> data, std::exception_ptr e) {
        called = true;
        EXPECT_FALSE(data);
        EXPECT_FALSE(e);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(progress.totalUnitCount, 1);
    EXPECT_EQ(progress.completedUnitCount, 1);

    // The order counts in this comparison: the card type comes before plain text. Qt asks by MIME
    // type instead, and the checks below make sure that both routes return the same bytes.
    EXPECT_EQ(CardCopies::writableTypeIdentifiers(),
              (QStringList{"oskavel.vantle.card", "public.utf8-plain-text"}));
    EXPECT_TRUE(two.hasFormat(QStringLiteral("application/x-oskavel-vantle-card")));
    EXPECT_TRUE(two.hasFormat(QStringLiteral("text/plain;charset=utf-8")));
    EXPECT_EQ(two.text(), QString::fromUtf8(load(two, CardCopies::plainTextTypeIdentifier)));
    EXPECT_EQ(two.data(CardCopies::cardMimeType), load(two, CardCopies::cardTypeIdentifier));
}

TEST(CardCopiesPaste, PastingTheSameCardsTwiceKeepsIdsUniqueAndReusesIdenticalMedia)
{
    const auto source = lecture();
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(new CardCopies(CardCopy::copies({source->script()->cards()[0]}, *source)));

    const auto target = emptyDocument({std::make_shared<Card>(QStringLiteral("Existing"))});
    for (int i = 0; i < 2; ++i) {
        // Both rounds decode the same clipboard data, so the same card id arrives twice. It must
        // be replaced on the way in for the ids to stay unique.
        const auto records = CardCopies::fromMimeData(QGuiApplication::clipboard()->mimeData());
        ASSERT_TRUE(records);
        target->insertCards(*records, {});
    }
    // A reference to the script's live list: the later check for five cards sees the inserts made
    // after this line.
    const auto& cards = target->script()->cards();
    ASSERT_EQ(cards.size(), 3u);
    QSet<QUuid> ids;
    for (const auto& c : cards) ids.insert(c->id());
    EXPECT_EQ(ids.size(), 3);
    EXPECT_NE(cards[1].get(), cards[2].get());
    // The same file twice is stored once, under its own name.
    EXPECT_EQ(target->container()->children().size(), 2u);
    EXPECT_EQ(cards[2]->slide.get()->backgroundImageFilename.get(), QStringLiteral("background.jpg"));

    // Handing the very same records in twice still gives separate cards.
    const CardCopies held(CardCopy::copies({source->script()->cards()[1]}, *source));
    // These records skip the JSON form, so both calls hand over the same Card objects. Inserting
    // them directly would put one object into the script twice, where an edit to one card would
    // change the other.
    target->insertCards(held.cards(), {});
    target->insertCards(held.cards(), {});
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_NE(cards[3].get(), cards[4].get());
    EXPECT_NE(cards[3]->id(), cards[4]->id());
}

TEST(CardCopiesPaste, ClashingOrHostileMediaNamesAreRenamedAndReferencesFollow)
{
    // Three files are named in five places: "shot.png" by the background, the music and the "!"
    // line of the text, "../../escape.png" by the slide's image, and "/etc/movie.mov" by the
    // movie.
    auto card = std::make_shared<Card>(QStringLiteral("Look\n! shot.png"),
                                       std::make_shared<Slide>(QStringLiteral("T"), QStringLiteral("../../escape.png")));
    card->slide.get()->backgroundImageFilename.set(QStringLiteral("shot.png"));
    card->slide.get()->mediaItem.set(std::make_shared<MediaItem>(
        QStringLiteral("/etc/movie.mov"), QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false, std::nullopt,
        false, MediaTime::zero(), MediaItem::FollowAction::pause, 0.7f, 1.0f, 1.0f));
    card->musicControl.set(std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("shot.png"),
                                                          std::nullopt, 1.0f));
    const CardCopy::List records{std::make_shared<CardCopy>(
        card->id(), card,
        CardCopy::mediaOf({{"shot.png", "new shot"}, {"../../escape.png", "escape"}, {"/etc/movie.mov", "movie"}}))};

    auto other = std::make_shared<Card>(QStringLiteral("Other\n! shot.png"));
    const auto target = emptyDocument({other});
    // The target already holds another file called "shot.png", so the incoming one has to take a
    // free name, "shot 2.png", and leave these bytes alone.
    target->container()->setChild(QStringLiteral("shot.png"), FileWrapper::regularFile("the other card's shot"));
    target->lastKnownURL = QUrl::fromLocalFile(QStringLiteral("/saved/Doc.vantle"));
    target->insertCards(records, {});

    const auto& media = *target->container();
    EXPECT_EQ(media.child("shot.png")->contents(), QByteArray("the other card's shot"));
    ASSERT_TRUE(media.child("shot 2.png"));
    EXPECT_EQ(media.child("shot 2.png")->contents(), QByteArray("new shot"));
    // Only the last part of a path survives: "../../escape.png" is stored as "escape.png" and
    // "/etc/movie.mov" as "movie.mov", directly in the container.
    EXPECT_EQ(media.child("escape.png")->contents(), QByteArray("escape"));
    EXPECT_EQ(media.child("movie.mov")->contents(), QByteArray("movie"));
    // The file that was there before plus the three that came in, so nothing is stored under an
    // old name as well.
    EXPECT_EQ(media.children().size(), 4u);

    const auto& pasted = target->script()->cards()[1];
    const auto& slide = pasted->slide.get();
    EXPECT_EQ(slide->backgroundImageFilename.get(), QStringLiteral("shot 2.png"));
    EXPECT_EQ(slide->imageFilename.get(), QStringLiteral("escape.png"));
    EXPECT_EQ(slide->mediaItem.get()->filename.get(), QStringLiteral("movie.mov"));
    EXPECT_EQ(pasted->musicControl.get()->fileName.get(), QStringLiteral("shot 2.png"));
    EXPECT_EQ(pasted->text(), QStringLiteral("Look\n! shot 2.png"));
    // Lists references, not distinct files, so "shot 2.png" appears three times: first for the
    // background, then at the end for the music and the text.
    EXPECT_EQ(pasted->mediaFilenames(),
              (QStringList{"shot 2.png", "escape.png", "movie.mov", "shot 2.png", "shot 2.png"}));
    // Its "shot.png" still means the target's own file. Renaming applies to the pasted cards
    // alone.
    EXPECT_EQ(other->text(), QStringLiteral("Other\n! shot.png"));
}

TEST(CardCopiesPaste, OneRenamingNeverFeedsAnother)
{
    // "/etc/b.png" must become "b 2.png", which the record also brings, with other bytes.
    auto card = std::make_shared<Card>(QStringLiteral("x"), std::make_shared<Slide>(std::nullopt, QStringLiteral("b 2.png")));
    // With "b.png" taken in the target, this file moves to "b 2.png", and the record's own "b
    // 2.png" must move on to another name. Applying the renames one after the other would carry
    // this reference along with the second, and both would show the same file. Each old name has
    // to be looked up once.
    card->slide.get()->backgroundImageFilename.set(QStringLiteral("/etc/b.png"));
    const CardCopy::List records{std::make_shared<CardCopy>(
        card->id(), card, CardCopy::mediaOf({{"/etc/b.png", "first"}, {"b 2.png", "second"}}))};
    const auto target = emptyDocument({std::make_shared<Card>(QStringLiteral("y"))});
    target->container()->setChild(QStringLiteral("b.png"), FileWrapper::regularFile("kept"));
    target->insertCards(records, {});

    const auto& slide = target->script()->cards()[1]->slide.get();
    // Follows a reference to its bytes, so the test does not depend on which free names were
    // picked. The name must be set and the file present, as neither is checked here.
    const auto bytesOf = [&](const std::optional<QString>& name) { return target->container()->child(*name)->contents(); };
    EXPECT_EQ(bytesOf(slide->backgroundImageFilename.get()), QByteArray("first"));
    EXPECT_EQ(bytesOf(slide->imageFilename.get()), QByteArray("second"));
    EXPECT_EQ(bytesOf(QStringLiteral("b.png")), QByteArray("kept"));
}

TEST(CardCopiesPaste, UndoAndRedoRoundTrip)
{
    const auto source = lecture();
    const auto target = emptyDocument({std::make_shared<Card>(QStringLiteral("A")), std::make_shared<Card>(QStringLiteral("B"))});
    const QByteArray before = snapshot(*target);

    // Pasting in front of B turns A, B into A, three copies, B: five cards, with B at index 4.
    target->insertCards(CardCopy::copies(source->script()->cards(), *source), {target->script()->cards()[1]});
    const QByteArray after = snapshot(*target);
    ASSERT_EQ(target->script()->cards().size(), 5u);
    EXPECT_EQ(target->script()->cards()[4]->text(), QStringLiteral("B"));   // in front of the selected card

    // A single undo must take out the whole paste. Redo must bring back the same ids, not fresh
    // ones, since the snapshots contain them. The second round shows that redo leaves the history
    // ready to be undone again.
    for (int round = 0; round < 2; ++round) {
        target->undoManager()->undo();
        EXPECT_EQ(snapshot(*target), before);
        target->undoManager()->redo();
        EXPECT_EQ(snapshot(*target), after);
    }
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

// A copied card carries its movie as the source document's file, not as bytes: pasted
// through the clipboard into another document after the source package is gone, the
// movie is saved whole.
TEST(CardCopyRecords, AMovieTravelsAsItsFileAndIsSavedWholeAfterTheSourceIsGone)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Source.vantle"));
    // 2 << 20 is 2,097,152 bytes, or 2 MiB.
    const QByteArray movie(qsizetype(2) << 20, 'v');
    {
        // The block releases this document before the package is read again, so the copies below
        // are made from the files on disk, not from the bytes in memory.
        auto card = std::make_shared<Card>(QStringLiteral("! clip.mov\nWatch this"));
        auto doc = emptyDocument({card});
        doc->container()->setChild(QStringLiteral("clip.mov"), FileWrapper::regularFile(movie));
        doc->write(source);
    }
    const auto opened = TarquelleDoc::read(source);
    QGuiApplication::clipboard()->setMimeData(new CardCopies(CardCopy::copies(opened->script()->cards(), *opened)));
    // Must come after the copy and before the paste: from here on nothing can be read through the
    // source path. The assertion makes sure that the package is really gone.
    ASSERT_TRUE(QDir(source).removeRecursively());

    const auto records = CardCopies::fromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(records);
    auto target = emptyDocument();
    target->insertCards(*records, {});
    const QString saved = dir.filePath(QStringLiteral("Target.vantle"));
    // Saving is where the movie's content is finally needed, so a file that had been lost with its
    // source would show up here or in the comparison below.
    ASSERT_NO_THROW(target->write(saved));
    QFile file(saved + QStringLiteral("/Media/clip.mov"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a mismatch does not print two megabytes of data.
    EXPECT_TRUE(file.readAll() == movie);
}

} // namespace
} // namespace vantle
