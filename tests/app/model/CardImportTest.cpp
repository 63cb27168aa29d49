// Card import: plain text split into card paragraphs, the card made from one paragraph,
// insertion in place of a lone empty card and in front of a selected card with undo and
// redo, pasted rich text with pictures, and pasted pictures.
#include "app/model/CardImport.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Each text becomes a card of its own, in list order. An empty list gives a script without cards,
// while a list holding one empty string gives a single empty card; the insertion tests depend on
// that difference.
std::shared_ptr<TarquelleDoc> documentWith(QStringList texts)
{
    Script::CardList cards;
    for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(std::move(cards)), TarquelleDoc::defaultConfiguration());
}

QStringList textsOf(const TarquelleDoc& doc)
{
    QStringList texts;
    for (const auto& card : doc.script()->cards()) texts.push_back(card->text());
    return texts;
}

// Covers the script's JSON alone. Files in the document's container are not part of it, so tests
// that care about media look into the container separately.
QByteArray snapshot(const TarquelleDoc& doc) { return json::dump(doc.script()->toJson()); }

// Undo gives back `before`, redo `after`, twice over.
void expectUndoRoundTrip(TarquelleDoc& doc, const QByteArray& before)
{
    // Call this right after the change under test: the present state is taken as the redone one,
    // and a single undo has to lead back to `before`, so the change must have been registered as
    // one step.
    const QByteArray after = snapshot(doc);
    // A change that left the script as it was would let the comparisons below pass without proving
    // anything. A failing ASSERT leaves this helper, but the calling test goes on.
    ASSERT_NE(after, before);
    // The second round shows that a redo can itself be undone again, and that undo after a redo
    // still leaves something to redo.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc.undoManager()->canUndo());
        doc.undoManager()->undo();
        EXPECT_EQ(snapshot(doc), before);
        ASSERT_TRUE(doc.undoManager()->canRedo());
        doc.undoManager()->redo();
        EXPECT_EQ(snapshot(doc), after);
    }
}

QImage picture(QColor color)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    // QImage leaves the pixels of a new image uninitialised. Without the fill, two pictures of the
    // same colour could encode to different bytes and the comparisons with pngOf would fail at
    // random.
    image.fill(color);
    return image;
}

TEST(CardImportText, SplitsIntoParagraphsAtBlankLines)
{
    // Cards part where newlines follow each other directly. Four newlines still give just A and B,
    // with no empty card between, whereas a space or a carriage return between the newlines keeps
    // the text in one piece. Pieces of pure white space vanish, the tab before "x" is trimmed, and
    // the three bullet glyphs all turn into "* " at the start of their line.
    const struct {
        const char* text;
        QStringList paragraphs;
    } cases[] = {
        {"A\n\n\n\nB", {"A", "B"}},
        {"A\n \nB", {"A\n \nB"}},
        {"A\r\n\r\nB", {"A\r\n\r\nB"}},
        {"  \n\n\t\n\n", {}},
        {"\tx\n\n", {"x"}},
        {"Lists\n\t\u2022\tOne\n\t\u25E6\tTwo\n\t\u2043\tThree", {"Lists\n* One\n* Two\n* Three"}},
        {"\t\u2022\tOnly", {"* Only"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CardImport::paragraphs(QString::fromUtf8(c.text)), c.paragraphs) << c.text;
}

TEST(CardImportText, ParagraphBecomesACardWithASlideWhenMarked)
{
    // A heading, a bullet line or an image line gives the card a slide, and plain words do not.
    // The bullet rows get the left layout, even with "Intro" ahead of the bullet, and the heading
    // and image rows get lowerThird. Closing number signs are cut from a title, so "## Topic #"
    // gives "Topic". A file name with parentheses in it is not taken whole: "a(b).png" arrives as
    // "b.png".
    const struct {
        const char* paragraph;
        bool slide;
        const char* title;
        Slide::Layout layout;
        std::optional<QString> background;
    } cases[] = {
        {"# Title\nBody", true, "Title", Slide::Layout::lowerThird, std::nullopt},
        {"## Topic #", true, "Topic", Slide::Layout::lowerThird, std::nullopt},
        {"* one\n* two", true, "", Slide::Layout::left, std::nullopt},
        {"Intro\n* later bullet", true, "", Slide::Layout::left, std::nullopt},
        {"![](photo.png)", true, "", Slide::Layout::lowerThird, QStringLiteral("photo.png")},
        {"![](a(b).png)", true, "", Slide::Layout::lowerThird, QStringLiteral("b.png")},
        {"Just words\nand more", false, "", Slide::Layout::left, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paragraph);
        const auto card = CardImport::cardFromParagraph(QString::fromUtf8(c.paragraph));
        EXPECT_EQ(card->text(), QString::fromUtf8(c.paragraph));
        // The text already carries the slide's markup, so the card must bear the newer version.
        // Stored as an original card with a slide, it would be migrated on the next read and get
        // lines put in front of its text.
        EXPECT_EQ(card->version.get(), Card::Version::moveAllSlideContentIntoMarkdown);
        // Ends the test on a mismatch, because the checks below dereference the slide.
        ASSERT_EQ(bool(card->slide.get()), c.slide);
        // For a card without a slide, the title, layout and background columns of the table are
        // fillers and are not compared.
        if (!c.slide) continue;
        EXPECT_EQ(card->slide.get()->title.get(), QString::fromUtf8(c.title));
        EXPECT_EQ(card->slide.get()->layout.get(), c.layout);
        EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), c.background);
    }
}

TEST(CardImportInsert, ReplacesALoneEmptyCardAndUndoBringsItBack)
{
    // The lone card gives way only if its text is exactly empty: a single space counts as text, so
    // "One" lands behind it. Blank input yields no paragraph, yet it still removes the empty card,
    // which leaves a script with no cards at all and a step that can be undone.
    const struct {
        const char* what;
        QStringList existing;
        const char* text;
        QStringList afterwards;
    } cases[] = {
        {"empty card replaced", {""}, "One\n\nTwo", {"One", "Two"}},
        {"a space is no empty card", {" "}, "One", {" ", "One"}},
        {"nothing to insert still removes the empty card", {""}, " \n\n ", {}},
        {"appended without a selection", {"A", "B"}, "C", {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = documentWith(c.existing);
        const QByteArray before = snapshot(*doc);
        // The empty selection means there is no anchor card, so new cards go to the end.
        doc->insertCards(QString::fromUtf8(c.text), {});
        EXPECT_EQ(textsOf(*doc), c.afterwards);
        expectUndoRoundTrip(*doc, before);
    }
}

TEST(CardImportInsert, GoesInFrontOfTheSelectedCardOrAtTheEndWhenItIsGone)
{
    const auto doc = documentWith({"A", "B", "C"});
    // Fetched before the insertion, while B still has index 1; afterwards that index belongs to X.
    const auto b = doc->script()->cards()[1];
    // The selection names C first and B second, so its order differs from the script's. X and Y
    // landing before B shows that the position in the selection decides, not the position in the
    // script.
    doc->insertCards(QStringLiteral("X\n\nY"), {doc->script()->cards()[2], b});   // the last one is the anchor
    EXPECT_EQ(textsOf(*doc), (QStringList{"A", "X", "Y", "B", "C"}));

    // A card that the script does not hold offers no position, so the insertion falls back to
    // appending instead of failing or dropping the text.
    const auto gone = std::make_shared<Card>(QStringLiteral("elsewhere"));
    doc->insertCards(QStringLiteral("Z"), {gone});
    EXPECT_EQ(textsOf(*doc).back(), QStringLiteral("Z"));
    EXPECT_EQ(doc->script()->currentCardId.get(), std::nullopt);   // import never selects
}

TEST(CardImportInsert, MovieOfAnUnsavedDocumentGetsACopyInItsOwnTemporaryFolder)
{
    auto item = std::make_shared<MediaItem>(QStringLiteral("clip.mov"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                            nullptr, false, std::nullopt, false, MediaTime::zero(),
                                            MediaItem::FollowAction::pause, 0.7f, 1.0f, 1.0f);
    auto slide = std::make_shared<Slide>();
    slide->mediaItem.set(item);
    auto card = std::make_shared<Card>(QStringLiteral("Movie"), slide);

    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "never saved");
        const auto doc = documentWith({"A"});
        // The rounds differ in this URL alone. Without it the movie's bytes are written to a file
        // and originalURL points there; with it originalURL stays unset.
        if (saved) doc->lastKnownURL = QUrl::fromLocalFile(QStringLiteral("/somewhere/Doc.vantle"));
        // Insertion writes originalURL into the very card it is given. A fresh duplicate per round
        // keeps the URL set in the first, unsaved round from showing up in the second.
        auto copy = card->duplicate();
        // The media map is keyed by the file name that the media item carries, "clip.mov"; that is
        // how the bytes are matched to the movie.
        doc->insertCards({std::make_shared<CardCopy>(card->id(), copy, CardCopy::mediaOf({{"clip.mov", "movie bytes"}}))}, {});
        const auto& url = copy->slide.get()->mediaItem.get()->originalURL;
        if (saved) {
            EXPECT_FALSE(url);
            continue;
        }
        ASSERT_TRUE(url);
        // The slash at the end matters: without it, a neighbouring folder whose name merely starts
        // the same way would pass too.
        EXPECT_TRUE(url->toLocalFile().startsWith(doc->temporaryFolder() + QLatin1Char('/')));
        QFile file(url->toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("movie bytes"));
        // Another unsaved document gets a different folder, so movies of the same name in two
        // documents cannot overwrite each other.
        EXPECT_NE(documentWith({})->temporaryFolder(), doc->temporaryFolder());
        // Private to the user, in this instance's folder, which is cleared after a crash.
        EXPECT_TRUE(doc->temporaryFolder().startsWith(InstanceTemporaryFolder::root() + QLatin1Char('/')));
        // Qt reports the current user's rights in the User bits next to the Owner bits, and for a
        // folder this process created they say the same thing. They are masked out so that the
        // rest can be compared exactly: read, write and enter for the owner, and no bit for group
        // or others.
        EXPECT_EQ(QFileInfo(doc->temporaryFolder()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(CardImportDocument, DocumentFromTextHasItsCardsAndNothingToUndo)
{
    const auto doc = TarquelleDoc::fromText(QStringLiteral("# One\n\nTwo"), nullptr, QStringLiteral("packs/a"));
    EXPECT_EQ(textsOf(*doc), (QStringList{"# One", "Two"}));
    EXPECT_EQ(doc->script()->info.get().description, QString());
    EXPECT_EQ(doc->script()->info.get().packSourcePath, QStringLiteral("packs/a"));
    // The cards are the document's starting content and not an edit, so undo must not be able to
    // empty the new document.
    EXPECT_FALSE(doc->undoManager()->canUndo());
    EXPECT_TRUE(doc->segmentNavigation.get());
    // With a null configuration the document gets a separate object whose content equals the
    // shared one. Both checks are needed: the first proves that changing this document's
    // configuration does not change the shared object, the second that the starting values agree.
    EXPECT_NE(doc->configuration(), TarquelleDocConfiguration::shared());
    EXPECT_EQ(json::dump(doc->configuration()->toJson()), json::dump(TarquelleDocConfiguration::shared()->toJson()));

    // A configuration that is passed in is used itself, not copied, so the pointers are compared.
    auto own = TarquelleDoc::defaultConfiguration();
    EXPECT_EQ(TarquelleDoc::fromText(QStringLiteral("x"), own)->configuration(), own);
}

// Dereferences the result without looking at it, so pass a picture that can be encoded, never a
// null QImage.
QByteArray pngOf(const QImage& image) { return *CardImport::pngData(image); }

TEST(CardImportRichText, PicturesBecomeImageLinesAndMediaFiles)
{
    const QByteArray png = pngOf(picture(Qt::red));
    const QString inline_ = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    // The single empty card gives way to the pasted ones, which is why the first pasted card is
    // found at index 0 below.
    const auto doc = documentWith({""});
    // Takes the name that a pasted picture will ask for as well, which forces the rename to "photo
    // 2.png" checked further down.
    doc->container()->setChild(QStringLiteral("photo.png"), FileWrapper::regularFile("another card's photo"));
    const QByteArray before = snapshot(*doc);

    const QByteArray html = QStringLiteral("<p>Intro <b>bold</b></p><p><img src=\"%1\"></p><p></p>"
                                           "<p><img src=\"../../photo.png\"><img src=\"https://example.com/remote.png\"></p>"
                                           "<ul><li>First</li><li>Second</li></ul>")
                                .arg(inline_)
                                .toUtf8();
    // The key of the map has to equal the src attribute, leading path included, for the bytes to
    // be found. The https picture has no entry, and the data picture needs none because it brings
    // its bytes along.
    ASSERT_TRUE(doc->pasteRichText(html, {{"../../photo.png", "pasted photo"}}));

    // Each picture line ends its line; a picture that stood alone in its paragraph ends
    // the card, as blank lines do.
    const auto& cards = doc->script()->cards();
    ASSERT_EQ(cards.size(), 3u);
    const QStringList first = cards[0]->text().split(QLatin1Char('\n'));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0], QStringLiteral("Intro bold"));
    ASSERT_TRUE(first[1].startsWith(QLatin1Char('!')));
    // Inline data comes without a file name, so the picture gets a new UUID in upper case and
    // without an extension. The value differs from run to run, hence the check of its form and not
    // of a fixed string.
    const QString uuidName = first[1].mid(1);
    EXPECT_FALSE(QUuid::fromString(uuidName).isNull()) << uuidName.toStdString();
    EXPECT_EQ(uuidName, uuidName.toUpper());
    ASSERT_TRUE(doc->container()->child(uuidName));
    // The bytes are stored as they came in the data URL, without being encoded anew.
    EXPECT_EQ(doc->container()->child(uuidName)->contents(), png);
    EXPECT_EQ(cards[0]->mediaFilenames(), QStringList{uuidName});

    // The named picture keeps only its base name and does not replace the file of that
    // name; the remote picture, whose bytes are not at hand, adds nothing.
    EXPECT_EQ(cards[1]->text(), QStringLiteral("!photo 2.png"));
    EXPECT_EQ(doc->container()->child("photo 2.png")->contents(), QByteArray("pasted photo"));
    EXPECT_EQ(doc->container()->child("photo.png")->contents(), QByteArray("another card's photo"));
    // The three are "photo.png", the file named by the UUID and "photo 2.png". A fourth would mean
    // that the remote picture had left a file behind.
    EXPECT_EQ(doc->container()->children().size(), 3u);

    // List items arrive as bullets.
    EXPECT_EQ(cards[2]->text(), QStringLiteral("* First\n* Second"));
    ASSERT_TRUE(cards[2]->slide.get());
    EXPECT_EQ(cards[2]->slide.get()->bullets(), (QStringList{"First", "Second"}));

    // Qt's rich text holds this character in the place of an embedded picture, so none may be left
    // over in the text of a card.
    for (const auto& card : cards) EXPECT_FALSE(card->text().contains(QChar::ObjectReplacementCharacter));
    expectUndoRoundTrip(*doc, before);
}

TEST(CardImportRichText, NothingToReadChangesNothing)
{
    const auto doc = documentWith({"A"});
    // Has to exist before the call below in order to catch its message.
    test::LogCapture log;
    // HTML made of nothing but white space counts as unreadable: the call returns false and logs,
    // and it must not register an undo step, or the user could undo an edit that never happened.
    EXPECT_FALSE(doc->pasteRichText(QByteArray(" \n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error reading RTFD data: ")));
    EXPECT_EQ(textsOf(*doc), QStringList{"A"});
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

TEST(CardImportPicture, PastedPicturesGetDistinctNamesAndUndoRoundTrips)
{
    const auto doc = documentWith({"A", "B"});
    const auto a = doc->script()->cards()[0];
    QByteArray before = snapshot(*doc);

    // With a selected card the picture becomes the background of that card, which gets a slide for
    // it. The card object stays the same, so `a` can still be used afterwards.
    doc->pasteImage(picture(Qt::red), {a});
    ASSERT_TRUE(a->slide.get());
    EXPECT_EQ(a->slide.get()->layout.get(), Slide::Layout::lowerThird);
    const QString first = *a->slide.get()->backgroundImageFilename.get();
    // The remainder of the name is not fixed, so only its start is compared.
    EXPECT_TRUE(first.startsWith(QStringLiteral("Pasted Image ")));
    expectUndoRoundTrip(*doc, before);

    before = snapshot(*doc);
    doc->pasteImage(picture(Qt::blue), {});   // no selection: a new card at the end
    ASSERT_EQ(doc->script()->cards().size(), 3u);
    const auto& added = doc->script()->cards()[2];
    EXPECT_EQ(added->text(), QString());
    // Copied out as a string before the undo round trip, because `added` refers into the card list
    // and undo and redo change that list.
    const QString second = *added->slide.get()->backgroundImageFilename.get();
    expectUndoRoundTrip(*doc, before);

    // The two pastes follow each other at once, so they could well get the same name if the clock
    // alone decided it; the second must not take over the first one's file.
    EXPECT_NE(first, second);
    EXPECT_EQ(doc->container()->child(first)->contents(), pngOf(picture(Qt::red)));
    EXPECT_EQ(doc->container()->child(second)->contents(), pngOf(picture(Qt::blue)));

    // Taking the picture from the clipboard; without one nothing happens.
    before = snapshot(*doc);
    // Empties the clipboard of any picture that was there before the test. The clipboard takes
    // ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    doc->pasteImages({});
    EXPECT_EQ(snapshot(*doc), before);
    QGuiApplication::clipboard()->setImage(picture(Qt::green));
    doc->pasteImages({doc->script()->cards()[1]});
    const auto& b = doc->script()->cards()[1];
    ASSERT_TRUE(b->slide.get());
    EXPECT_EQ(doc->container()->child(*b->slide.get()->backgroundImageFilename.get())->contents(),
              pngOf(picture(Qt::green)));
    // A null image is ignored. The three files are the red, the blue and the green picture, and a
    // fourth would mean that an empty one had been stored.
    doc->pasteImage(QImage(), {});
    EXPECT_EQ(doc->container()->children().size(), 3u);
}

TEST(CardImportNames, UntrustedNamesStayInsideTheMediaFolder)
{
    // Slash and backslash both end a folder name, whatever the platform, since a name may come
    // from another system. What follows the last one is kept, minus leading dots and control
    // characters. If nothing is left, as with "..", "dir/" or an empty name, the result is
    // "Media", so a caller gets a usable name in each of these cases.
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"photo.png", "photo.png"},
        {"../../etc/passwd", "passwd"},
        {"/absolute/path/movie.mov", "movie.mov"},
        {"C:\\Users\\me\\clip.mp4", "clip.mp4"},
        {"..", "Media"},
        {".", "Media"},
        {"", "Media"},
        {".hidden.png", "hidden.png"},
        {"new\nline\u0007.png", "newline.png"},
        {"dir/", "Media"},
    };
    for (const auto& c : cases) {
        const QString safe = CardImport::safeMediaName(QString::fromUtf8(c.name));
        EXPECT_EQ(safe, QString::fromUtf8(c.safe)) << c.name;
        EXPECT_TRUE(FileWrapper::isSafeName(safe));
    }
    // 300 letters and ".png" make 304 bytes. The limit of 255 is measured in UTF-8 bytes, not in
    // characters, and the cut is made in front of the extension so that the file type survives.
    const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral(".png");
    const QString shortened = CardImport::safeMediaName(longName);
    EXPECT_LE(shortened.toUtf8().size(), 255);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral(".png")));

    auto folder = FileWrapper::directory();
    folder->setChild(QStringLiteral("a.png"), FileWrapper::regularFile("1"));
    folder->setChild(QStringLiteral("a 2.png"), FileWrapper::regularFile("2"));
    folder->setChild(QStringLiteral("Pasted Image 2024-05-01 10-00-00"), FileWrapper::regularFile("3"));
    // "a.png" and "a 2.png" are taken, so the number goes on to 3. It stands before the extension,
    // or at the very end if the name has none, as in the last check; a free name such as "b.png"
    // comes back unchanged.
    EXPECT_EQ(CardImport::uniqueMediaName(QStringLiteral("a.png"), *folder), QStringLiteral("a 3.png"));
    EXPECT_EQ(CardImport::uniqueMediaName(QStringLiteral("b.png"), *folder), QStringLiteral("b.png"));
    EXPECT_EQ(CardImport::uniqueMediaName(QStringLiteral("Pasted Image 2024-05-01 10-00-00"), *folder),
              QStringLiteral("Pasted Image 2024-05-01 10-00-00 2"));
}

} // namespace
} // namespace vantle
