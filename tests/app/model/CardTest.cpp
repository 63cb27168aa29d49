// The card record: its JSON form (strict id and text, lenient everything else, members
// that cannot be read kept as stored), the migration of version-1 cards, copying, the
// undoable shared-source change, triggers and the content flags.
#include "app/model/Card.h"
#include "app/model/GeneratedCardContent.h"

#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Parses the file anew on each call, so a test may alter the result freely.
Json fixture(const char* name) { return json::parse(test::readFixture(QStringLiteral("model/") + name)); }

std::shared_ptr<Card> cardFrom(const char* jsonText) { return Card::fromJson(json::parse(std::string(jsonText))); }

// Returns the keys in the order in which they are stored. That serves as a check of the written
// order because this Json type keeps insertion order and does not sort its keys.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Only the file name varies; the tests that use this look at whether a movie is there and what it
// is called.
std::shared_ptr<MediaItem> mediaItem(const QString& filename)
{
    return std::make_shared<MediaItem>(filename, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                       std::nullopt, false, MediaTime::zero(), MediaItem::FollowAction::pause,
                                       MediaItem::defaultVolume, 1.0f, 1.0f);
}

TEST(CardJson, MinimalCardReadsDefaultsAndWritesNullsForTheFourOptionalTexts)
{
    // The id stands after the text and in lower case here; neither the order nor the case matters
    // on reading, and it is written first and in upper case.
    auto card = cardFrom(R"({"text":"Hello","id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00"})");
    EXPECT_EQ(card->id(), QUuid::fromString(QStringLiteral("8D0B7F4E-1C2A-4B7E-9D3F-2A6C5E4B1F00")));
    EXPECT_EQ(card->slide.get(), nullptr);
    EXPECT_TRUE(card->pictureInPicture.get());
    EXPECT_FALSE(card->demoMode.get());
    // Without a version key the card counts as an original one. It stays so because migration
    // needs a slide, and this card has none.
    EXPECT_EQ(card->version.get(), Card::Version::original);
    EXPECT_TRUE(card->undecodedKeys().isEmpty());

    // Compared as text so that the order of the members is pinned down too. The four optional
    // texts appear as null when unset, while other unset members such as the slide, the triggers
    // or the transform have no key at all.
    EXPECT_EQ(json::dump(card->toJson()).toStdString(),
              R"({"id":"8D0B7F4E-1C2A-4B7E-9D3F-2A6C5E4B1F00","text":"Hello","keyCommand":null,"ecammSceneUUID":null,)"
              R"("ecammSceneTitle":null,"obsSceneName":null,"pictureInPicture":true,"demoMode":false,"version":1})");
}

TEST(CardJson, WritesEveryMemberInTheFixedOrder)
{
    auto slide = std::make_shared<Slide>(QStringLiteral("Title"), QStringLiteral("a.png"), Slide::Layout::center);
    auto card = std::make_shared<Card>(QStringLiteral("text"), slide, Card::TriggerList{},
                                       QStringLiteral("Cam"), QStringLiteral("Screen"),
                                       std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("m.mp3"),
                                                                      std::nullopt, 0.5f));
    card->keyCommand = QStringLiteral("⌘1");
    card->ecammSceneUUID = QStringLiteral("E");
    card->ecammSceneTitle = QStringLiteral("T");
    card->obsSceneName = QStringLiteral("O");
    card->mimoLiveLayerSetId = QStringLiteral("L");
    card->placeholderText = QStringLiteral("P");
    card->transform = AffineTransform::translation(3, 4);
    card->sharedCameraSettings = SourceSettings::vesko(std::make_shared<VeskoSourceSettings>());
    card->templateId = QStringLiteral("tpl");
    card->generatedContent = std::make_shared<GeneratedCardContent>(QStringLiteral("g"), std::nullopt, std::nullopt,
                                                                    false, std::nullopt);

    const Json out = card->toJson();
    // Setting every member at once is what makes this list complete. A new member of the card
    // needs a place here as well as a value above, or its position goes unchecked.
    const std::vector<std::string> expected{"id", "text", "keyCommand", "ecammSceneUUID", "ecammSceneTitle",
                                            "obsSceneName", "mimoLiveLayerSetId", "cameraSourceName",
                                            "sharedSourceName", "pictureInPicture", "musicControl", "demoMode",
                                            "transform", "sharedCameraSettings", "version", "slide",
                                            "placeholderText", "triggers", "templateId", "generatedContent"};
    EXPECT_EQ(keysOf(out), expected);
    EXPECT_EQ(out.at("version"), 2);
    // An empty list is written as an empty array, whereas a card whose triggers were never set has
    // no such key.
    EXPECT_EQ(out.at("triggers"), Json::array());
    // The six numbers are the matrix row by row with the translation last: the identity, then 3
    // and 4.
    EXPECT_EQ(out.at("transform"), Json::parse("[1,0,0,1,3,4]"));

    // Read back, the same JSON comes out again.
    EXPECT_EQ(Card::fromJson(out)->toJson(), out);
}

TEST(CardJson, ReadsTheOriginalEncodersFormAndMigratesAVersionOneCard)
{
    const Json stored = fixture("card-original-version.json");
    auto card = Card::fromJson(stored);

    // The stored text is just the last line. Migration has put the slide's image and title in
    // front of it, in that order, as an image line and a heading.
    EXPECT_EQ(card->text(), QStringLiteral("! logo.png\n# Welcome\nHello everyone"));
    EXPECT_EQ(card->version.get(), Card::Version::moveAllSlideContentIntoMarkdown);
    ASSERT_NE(card->slide.get(), nullptr);
    const auto& fragments = card->slide.get()->fragments();
    // The image line and the heading each give a fragment; the plain line "Hello everyone" gives
    // none.
    ASSERT_EQ(fragments.size(), 2);
    ASSERT_NE(fragments[0].element.get<Slide::Fragment::Element::Image>(), nullptr);
    EXPECT_EQ(fragments[0].element.get<Slide::Fragment::Element::Image>()->filename, QStringLiteral("logo.png"));
    ASSERT_NE(fragments[1].element.get<Slide::Fragment::Element::Title>(), nullptr);
    EXPECT_EQ(fragments[1].element.get<Slide::Fragment::Element::Title>()->level, 1);
    // The slide keeps what it held; nothing is taken out of it.
    EXPECT_EQ(card->slide.get()->title.get(), QStringLiteral("Welcome"));
    EXPECT_EQ(card->slide.get()->imageFilename.get(), QStringLiteral("logo.png"));

    // Widened floats, escaped slashes and an upper-cased id.
    ASSERT_NE(card->musicControl.get(), nullptr);
    // An exact comparison is right here: a float that was widened to double for storage returns to
    // the same float when narrowed.
    EXPECT_EQ(card->musicControl.get()->volume.get(), 0.7f);
    EXPECT_DOUBLE_EQ(card->musicControl.get()->fadeTime.get(), 0.3);
    ASSERT_TRUE(card->triggers.get());
    ASSERT_EQ(card->triggers.get()->size(), 1u);
    EXPECT_EQ(card->triggers.get()->front().url()->url.get(), QUrl(QStringLiteral("https://example.com/live?x=1")));
    EXPECT_EQ(card->transform.get(), (AffineTransform{1, 0, 0, 1, 12.5, -4}));

    const Json written = card->toJson();
    EXPECT_EQ(written.at("id"), "8D0B7F4E-1C2A-4B7E-9D3F-2A6C5E4B1F00");
    EXPECT_EQ(written.at("version"), 2);
    // Read again, nothing is inserted a second time.
    EXPECT_EQ(Card::fromJson(written)->text(), card->text());
}

TEST(CardJson, MigratesOnlyOriginalCardsThatHaveASlide)
{
    const Json base = fixture("card-original-version.json");
    struct Case {
        const char* name;
        Json version;   // null: key removed
        bool withSlide;
        bool migrates;
        Card::Version readAs;
    };
    // In this table 2 as a number is the one version that stops the migration; 7, the text "2" and
    // a missing key are treated like 1. A slide is needed as well, since it supplies the lines to
    // be put into the text.
    const Case cases[] = {
        {"version 2", 2, true, false, Card::Version::moveAllSlideContentIntoMarkdown},
        {"version 1", 1, true, true, Card::Version::moveAllSlideContentIntoMarkdown},
        {"unknown version", 7, true, true, Card::Version::moveAllSlideContentIntoMarkdown},
        {"version as text", "2", true, true, Card::Version::moveAllSlideContentIntoMarkdown},
        {"no version", nullptr, true, true, Card::Version::moveAllSlideContentIntoMarkdown},
        {"version 1 without slide", 1, false, false, Card::Version::original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json stored = base;
        if (c.version.is_null())
            stored.erase("version");
        else
            stored["version"] = c.version;
        if (!c.withSlide) stored.erase("slide");
        auto card = Card::fromJson(stored);
        // "Hello everyone" is the fixture's stored text, so any difference means that lines were
        // added.
        EXPECT_EQ(card->text() != QStringLiteral("Hello everyone"), c.migrates);
        EXPECT_EQ(card->version.get(), c.readAs);
        // What was settled on reading is also what is written. The card without a slide goes out
        // as version 1 again and is not raised to 2 without having been migrated.
        EXPECT_EQ(card->toJson()["version"], int(c.readAs));
    }
}

TEST(CardJson, MigrationMarksEveryLineOfAMultiLineTitle)
{
    // A heading reaches only to the end of its line, so a single mark would turn "Line two" into
    // body text. Each line with content gets its own mark, and the blank line between them is
    // dropped.
    auto card = cardFrom(R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":"body","version":1,
        "slide":{"text":"Line one\n\nLine two","mediaURL":null,"layout":"center"}})");
    EXPECT_EQ(card->text(), QStringLiteral("# Line one\n# Line two\nbody"));
}

TEST(CardJson, FailsOnlyForAMissingOrBadIdOrText)
{
    // The id must be a string that parses as a UUID and the text must be a string, even an
    // otherwise complete card being useless without them. Null counts like a missing key, and a
    // list in place of an object fails too.
    const char* failing[] = {
        R"([])",
        R"({"text":"x"})",
        R"({"id":null,"text":"x"})",
        R"({"id":"not-a-uuid","text":"x"})",
        R"({"id":42,"text":"x"})",
        R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00"})",
        R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":null})",
        R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":["x"]})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        // These cases throw; trouble in any of the other members tested in this suite leaves a
        // readable card.
        EXPECT_THROW(cardFrom(text), CodingError);
    }
}

TEST(CardJson, MistypedSimpleMembersKeepTheirStartingValues)
{
    // The two flags start out as true and false. Wrongly typed values are not interpreted, so "no"
    // does not switch the first off and "yes" does not switch the second on.
    auto card = cardFrom(R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":"x","pictureInPicture":"no",
        "demoMode":"yes","unknownKey":{"a":1}})");
    EXPECT_TRUE(card->pictureInPicture.get());
    EXPECT_FALSE(card->demoMode.get());
    // A key that the card does not know is lost on writing, unlike a known member whose content
    // cannot be read.
    EXPECT_FALSE(card->toJson().contains("unknownKey"));

    auto nulls = cardFrom(R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":"x","pictureInPicture":null,
        "cameraSourceName":null,"slide":null})");
    EXPECT_TRUE(nulls->pictureInPicture.get());
    EXPECT_FALSE(nulls->cameraSourceName.get());
    // Null means that the member is absent, not that it is unreadable. Were it noted as undecoded,
    // the null would be kept and written back.
    EXPECT_TRUE(nulls->undecodedKeys().isEmpty());
}

// A member that does not read leaves the card without it in memory, but the document
// keeps it: written back exactly as stored, with the media it names.
TEST(CardJson, MembersThatCannotBeReadAreWrittenBackAsStored)
{
    const Json stored = fixture("card-unreadable-members.json");
    auto card = Card::fromJson(stored);

    EXPECT_EQ(card->slide.get(), nullptr);
    EXPECT_EQ(card->musicControl.get(), nullptr);
    EXPECT_FALSE(card->triggers.get());
    EXPECT_EQ(card->generatedContent.get(), nullptr);
    EXPECT_FALSE(card->sharedCameraSettings.get());
    EXPECT_FALSE(card->transform.get());
    EXPECT_FALSE(card->keyCommand.get());
    EXPECT_FALSE(card->pictureInPicture.get());   // the readable members are read

    // Sorted first, so that the test does not depend on the order in which the members were tried.
    QStringList keys = card->undecodedKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"generatedContent", "keyCommand", "musicControl", "sharedCameraSettings", "slide",
                                 "transform", "triggers"}));

    const Json written = card->toJson();
    for (const char* key : {"slide", "musicControl", "triggers", "generatedContent", "sharedCameraSettings",
                            "transform", "keyCommand"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(written.contains(key));
        // Whole values are compared, so a partial read that dropped some inner key would be
        // noticed.
        EXPECT_EQ(written.at(key), stored.at(key));
    }
    // Through a copy and a second read nothing is lost either.
    EXPECT_EQ(Card::fromJson(written)->toJson(), written);
    // The duplicate has to take the kept JSON along; its slide pointer is null just like the
    // original's, so copying the readable members alone would lose the slide.
    auto copy = card->duplicate();
    EXPECT_EQ(copy->toJson()["slide"], stored["slide"]);

    // These names sit inside the kept JSON and are listed separately, because mediaFilenames knows
    // only the members that were read. Code that decides which files a card still needs has to ask
    // for both lists.
    const QStringList names = card->preservedMediaFilenames();
    for (const char* name : {"chart.png", "backdrop.jpg", "clip one.mov", "theme.m4a", "generated lighthouse.png"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(card->mediaFilenames().isEmpty());
}

TEST(CardJson, AnUnreadableSlideIsNotReplacedByOneDerivedFromTheText)
{
    auto card = Card::fromJson(fixture("card-unreadable-members.json"));
    // The text has a title and a bullet line; a derived slide would be written instead of
    // the stored one.
    card->setText(QStringLiteral("# Agenda\n* first point\n* second point"));
    // The pointer is null exactly as for a card that never had a slide, so code that derives one
    // must also consult the undecoded keys.
    EXPECT_EQ(card->slide.get(), nullptr);
    EXPECT_TRUE(card->undecodedKeys().contains(QStringLiteral("slide")));
}

TEST(CardJson, AssigningAMemberReplacesWhatWasKept)
{
    auto card = Card::fromJson(fixture("card-unreadable-members.json"));
    // An assignment discards the kept JSON of that one member; the new slide is then written in
    // its place.
    card->slide = std::make_shared<Slide>(QStringLiteral("New"), std::nullopt, Slide::Layout::left);
    // The member is null already, so the value does not change. A setter that returned early on
    // equal values would leave the stored control in place and write it back.
    card->musicControl = nullptr;   // removing it is an edit too
    card->keyCommand = QStringLiteral("⌘2");
    // The stored triggers could not be read, so this begins a new list. The size of 1 below shows
    // that nothing of the stored list is mixed in.
    card->addTrigger(Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org")))));

    const Json written = card->toJson();
    EXPECT_EQ(written.at("slide").at("text"), "New");
    EXPECT_FALSE(written.contains("musicControl"));
    EXPECT_EQ(written.at("keyCommand"), "⌘2");
    ASSERT_EQ(written.at("triggers").size(), 1u);
    EXPECT_FALSE(card->undecodedKeys().contains(QStringLiteral("slide")));
    // Members that were not assigned stay kept; editing one does not give up the others.
    EXPECT_TRUE(card->undecodedKeys().contains(QStringLiteral("generatedContent")));
}

TEST(CardJson, MusicControlWithoutVolumeIsDroppedButTheCardIsRead)
{
    // A missing volume fails the music control as a whole, its valid action and fade time
    // included. The failure ends at that member and does not reach the card.
    auto card = cardFrom(R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":"x",
        "musicControl":{"action":"stop","fadeTime":5}})");
    EXPECT_EQ(card->musicControl.get(), nullptr);
    EXPECT_EQ(card->text(), QStringLiteral("x"));
}

TEST(Card, InitialisersSetVersionAndDeriveFromTheText)
{
    auto given = std::make_shared<Slide>(QStringLiteral("Old"), std::nullopt, Slide::Layout::right);
    Card card(QStringLiteral("* a\n* b"), given);
    EXPECT_EQ(card.version.get(), Card::Version::moveAllSlideContentIntoMarkdown);
    // The card adopts the slide it is given and does not copy it, so the bullets taken from the
    // text can be seen through the caller's own pointer.
    EXPECT_EQ(card.slide.get(), given);
    EXPECT_EQ(given->bullets(), (QStringList{"a", "b"}));
    EXPECT_EQ(given->fragments().size(), 2);   // the slide's own title fragment is replaced
    EXPECT_EQ(card.toJson()["version"], 2);

    // A placeholder is not text: the card's text stays empty and no slide is derived from it.
    auto placeholder = Card::withPlaceholderText(QStringLiteral("Say hello"));
    EXPECT_EQ(placeholder->text(), QString());
    EXPECT_EQ(placeholder->slide.get(), nullptr);
    EXPECT_EQ(placeholder->placeholderText.get(), QStringLiteral("Say hello"));
}

TEST(Card, EqualityFollowsTheIdAlone)
{
    // The two ids differ in letter case and the texts differ entirely, so equality has to rest on
    // the parsed UUID.
    auto a = cardFrom(R"({"id":"8d0b7f4e-1c2a-4b7e-9d3f-2a6c5e4b1f00","text":"one"})");
    auto b = cardFrom(R"({"id":"8D0B7F4E-1C2A-4B7E-9D3F-2A6C5E4B1F00","text":"two"})");
    EXPECT_TRUE(*a == *b);
    // Qt's hash containers need equal cards to have equal hashes, so the hash may not take in the
    // text or any other content.
    EXPECT_EQ(qHash(*a), qHash(*b));
    EXPECT_TRUE(a->hasSameID(b.get()));
    EXPECT_FALSE(a->hasSameID(nullptr));
}

TEST(Card, DuplicateIsAFreshCardWithTheSameContent)
{
    auto card = Card::fromJson(fixture("card-original-version.json"));
    card->sharedSourceName = QStringLiteral("Screen");
    auto copy = card->duplicate();

    EXPECT_NE(copy->id(), card->id());
    EXPECT_FALSE(*copy == *card);
    EXPECT_EQ(copy->text(), card->text());
    EXPECT_EQ(copy->sharedSourceName.get(), card->sharedSourceName.get());
    ASSERT_NE(copy->slide.get(), nullptr);
    // Slide and music control must be objects of their own; if they were shared, an edit to the
    // copy would change the original as well.
    EXPECT_NE(copy->slide.get(), card->slide.get());
    EXPECT_NE(copy->musicControl.get(), card->musicControl.get());
    EXPECT_NE(copy->slide.get()->fragments()[0].id, card->slide.get()->fragments()[0].id);
    Json a = card->toJson(), b = copy->toJson();
    a.erase("id");
    b.erase("id");
    // With the card ids taken out, the JSON has to agree completely. The fragment ids, which do
    // differ, therefore cannot be part of it.
    EXPECT_EQ(a, b);
}

TEST(Card, SharedSourceChangeUndoesAndRedoesAsOften)
{
    UndoManager undo;
    Card card(QStringLiteral("x"));
    // A plain assignment knows no undo manager, so the starting value leaves no step behind, and
    // the first undo below takes back the change to "second".
    card.sharedSourceName = QStringLiteral("first");
    card.setSharedSourceName(QStringLiteral("second"), &undo);
    EXPECT_EQ(card.sharedSourceName.get(), QStringLiteral("second"));

    // The second round shows that undoing and redoing register each other again and do not run out
    // after one use.
    for (int round = 0; round < 2; ++round) {
        undo.undo();
        EXPECT_EQ(card.sharedSourceName.get(), QStringLiteral("first"));
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        EXPECT_EQ(card.sharedSourceName.get(), QStringLiteral("second"));
        ASSERT_TRUE(undo.canUndo());
    }

    UndoManager untouched;
    // The undo manager may be null: the change is then applied directly. Nullopt clears the name,
    // which differs from setting an empty one.
    card.setSharedSourceName(std::nullopt, nullptr);
    EXPECT_FALSE(card.sharedSourceName.get());
    EXPECT_FALSE(untouched.canUndo());
}

TEST(Card, AddTriggerStartsOrExtendsTheList)
{
    // Makes a new trigger on each call, so the cards in this test do not share one.
    auto trigger = [] { return Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.com")))); };
    Card none(QStringLiteral("x"));
    none.addTrigger(trigger());
    ASSERT_TRUE(none.triggers.get());
    EXPECT_EQ(none.triggers.get()->size(), 1u);

    Card empty(QStringLiteral("x"), nullptr, Card::TriggerList{});
    // Attached after construction and before the call, so it counts the announcements of
    // addTrigger alone.
    QSignalSpy announced(&empty, &ObservableObject::willChange);
    empty.addTrigger(trigger());
    EXPECT_EQ(empty.triggers.get()->size(), 1u);
    // Extending a list that is already there must announce the change, and do so once, so that
    // observers do not refresh twice.
    EXPECT_EQ(announced.count(), 1);

    empty.triggers = Card::TriggerList{};
    // Assigning an empty list is not the same as having none: the key is still written.
    EXPECT_EQ(empty.toJson()["triggers"], Json::array());
}

TEST(Card, ContentFlags)
{
    struct Case {
        const char* name;
        std::function<void(Card&)> setUp;
        bool video;
        bool visual;
    };
    // For the shared source the name decides: "END" is visual but no video, while an empty name
    // counts as both because it is set. A camera counts as both too. On a slide, a background
    // picture is visual only and a media item is video as well, so video implies visual in all of
    // these rows.
    const Case cases[] = {
        {"nothing", [](Card&) {}, false, false},
        {"shared source END", [](Card& c) { c.sharedSourceName = QStringLiteral("END"); }, false, true},
        {"empty shared source", [](Card& c) { c.sharedSourceName = QString(); }, true, true},
        {"camera only", [](Card& c) { c.cameraSourceName = QStringLiteral("Cam"); }, true, true},
        {"background image only",
         [](Card& c) {
             c.slide = std::make_shared<Slide>();
             c.slide.get()->backgroundImageFilename = QStringLiteral("bg.png");
         },
         false, true},
        {"media item",
         [](Card& c) {
             // The slide has to be in place first, because the next line reaches the media item
             // through it.
             c.slide = std::make_shared<Slide>();
             c.slide.get()->mediaItem = mediaItem(QStringLiteral("m.mov"));
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new card for each row, with text that has no markup and so brings no slide of its own
        // that could affect the flags.
        Card card(QStringLiteral("plain"));
        c.setUp(card);
        EXPECT_EQ(card.hasVideoContent(), c.video);
        EXPECT_EQ(card.hasVisualContent(), c.visual);
    }
}

TEST(Card, MediaFilenamesInSlideMediaMusicFragmentOrder)
{
    auto slide = std::make_shared<Slide>(std::nullopt, QStringLiteral("content.png"), Slide::Layout::left);
    slide->backgroundImageFilename = QStringLiteral("bg.png");
    slide->mediaItem = mediaItem(QStringLiteral("movie.mov"));
    Card card(QStringLiteral("! one.png\n# t\n! content.png"), slide, std::nullopt, std::nullopt, std::nullopt,
              std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("song.mp3"), std::nullopt, 1.f));
    // The slide's background and picture come first, then the movie, the music and last the image
    // lines in text order; the heading adds nothing. "content.png" is listed twice, as the slide's
    // picture and as an image line, so a caller that needs distinct names must remove repeats
    // itself.
    EXPECT_EQ(card.mediaFilenames(),
              (QStringList{"bg.png", "content.png", "movie.mov", "song.mp3", "one.png", "content.png"}));
}

// The picture control just opened on a card holds nothing yet and is not stored; once it
// holds a prompt, a text or an image name, it is.
TEST(CardJson, GeneratedContentIsWrittenOnlyOnceItHoldsSomething)
{
    // An empty prompt counts like none at all, as the first two rows show, and any one of the
    // three values is enough to have the member written.
    const struct {
        QString text;
        std::optional<QString> prompt;
        std::optional<QString> image;
        bool written;
    } cases[] = {
        {QString(), QString(), std::nullopt, false},
        {QString(), std::nullopt, std::nullopt, false},
        {QString(), QStringLiteral("a calm stage"), std::nullopt, true},
        {QStringLiteral("Welcome"), std::nullopt, std::nullopt, true},
        {QString(), std::nullopt, QStringLiteral("stage.png"), true},
    };
    for (const auto& c : cases) {
        auto card = std::make_shared<Card>(QStringLiteral("text"));
        // The closing true and false are the same in every row, so the rows that are not written
        // show that these two values alone do not count as content.
        card->generatedContent = std::make_shared<GeneratedCardContent>(c.text, c.prompt, c.image, true, false);
        EXPECT_EQ(card->toJson().contains("generatedContent"), c.written)
            << c.text.toStdString() << "/" << c.prompt.value_or(QStringLiteral("-")).toStdString();
    }
}

} // namespace
} // namespace vantle
