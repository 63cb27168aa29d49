// The watch that tells a document window its document changed: any change of what a save
// stores counts, deep in a card as much as in the configuration, also in objects added
// after the watch began; members that are never stored, and storing an equal value, do
// not; after a reset the saved form is the unchanged one.
#include "app/model/DocumentEditWatch.h"

#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/Trigger.h"
#include "app/model/URLTrigger.h"
#include "platform/core/FileWrapper.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace vantle {
namespace {

// Builds a new document on each call, so a change made in one case cannot reach another. Only card
// "One" is given a slide; "Two" gets none, which lets a test reach media through the front card
// and change a plain card at the back.
std::shared_ptr<TarquelleDoc> documentWithMedia()
{
    auto slide = std::make_shared<Slide>(std::nullopt, std::nullopt, std::nullopt);
    slide->mediaItem.set(std::make_shared<MediaItem>(QStringLiteral("clip.mov"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                                     nullptr, false, std::nullopt, false, MediaTime::zero(),
                                                     MediaItem::FollowAction::pause, MediaItem::defaultVolume, 1.0f, 1.0f));
    Script::CardList cards{std::make_shared<Card>(QStringLiteral("One"), slide), std::make_shared<Card>(QStringLiteral("Two"))};
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

// Checks nothing on the way down, so it fits only documents whose first card has a slide, as in
// documentWithMedia(). The reference lives no longer than the slide that the document holds.
Slide& slideOf(const TarquelleDoc& doc) { return *doc.script()->cards().front()->slide.get(); }

// One row of the table: the flag stored sets both expectations at once, the edited state and
// whether the signal comes once or not at all.
struct Change {
    const char* what;
    std::function<void(TarquelleDoc&)> change;
    bool stored;
};

TEST(DocumentEditWatch, TellsStoredChangesFromOthers)
{
    const Change changes[] = {
        {"the slide design's colour",
         [](TarquelleDoc& doc) {
             // The colour sits two objects below the document, in the design held by the
             // configuration, so a watch on the configuration's own members alone would miss it.
             doc.configuration()->slideDesign.get()->backgroundColor.set(SlideDesign::Color{1, 0, 0, 0.5});
         },
         true},
        {"the slide design's padding, which is not stored",
         [](TarquelleDoc& doc) {
             // Adding 1 makes the new padding differ from the old, so the expected "not edited"
             // comes from the member being left out of the stored form and not from an equal
             // value.
             doc.configuration()->slideDesign.get()->padding.set(doc.configuration()->slideDesign.get()->padding.get() + 1);
         },
         false},
        {"a media item's volume", [](TarquelleDoc& doc) { slideOf(doc).mediaItem.get()->volume.set(0.25f); }, true},
        {"a card's camera", [](TarquelleDoc& doc) { doc.script()->cards().back()->cameraSourceName.set(QStringLiteral("Cam")); },
         true},
        {"the current card", [](TarquelleDoc& doc) { doc.script()->selectCard(doc.script()->cards().back()->id()); }, false},
        {"a media item's picture and trim controls",
         [](TarquelleDoc& doc) {
             const auto& item = slideOf(doc).mediaItem.get();
             item->uiImage.set(QImage(4, 4, QImage::Format_ARGB32));
             item->trimming.set(true);
         },
         false},
        {"a slide's preview", [](TarquelleDoc& doc) { slideOf(doc).previewURL.set(QUrl(QStringLiteral("file:///tmp/p.png"))); },
         false},
        {"the same font size again", [](TarquelleDoc& doc) { doc.configuration()->fontSize.set(doc.configuration()->fontSize.get()); },
         false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Document, watch and spy are new for each row, because an edit left over from an earlier
        // row would hide whether this one counts.
        const auto doc = documentWithMedia();
        DocumentEditWatch watch(doc);
        QSignalSpy edited(&watch, &DocumentEditWatch::edited);
        c.change(*doc);
        EXPECT_EQ(watch.isEdited(), c.stored);
        EXPECT_EQ(edited.count(), c.stored ? 1 : 0);
    }
}

TEST(DocumentEditWatch, FollowsObjectsAddedLaterAndStartsAgainAfterAReset)
{
    const auto doc = documentWithMedia();
    DocumentEditWatch watch(doc);
    QSignalSpy edited(&watch, &DocumentEditWatch::edited);

    // A trigger list added and taken away again leaves the stored form as it was...
    const auto card = doc->script()->cards().back();
    // The test keeps its own pointer so that it can change the URL later on the object itself,
    // without setting anything on the card.
    auto trigger = std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org/")));
    card->triggers.set(Card::TriggerList{Trigger(trigger)});
    ASSERT_TRUE(watch.isEdited());
    card->triggers.set(std::nullopt);
    watch.reset();
    EXPECT_FALSE(watch.isEdited());

    // ... and a change inside an object that came after the watch began is seen.
    card->triggers.set(Card::TriggerList{Trigger(trigger)});
    // Resetting with the list in place makes it part of the unchanged form, so the edit expected
    // below can come only from the URL.
    watch.reset();
    trigger->url.set(QUrl(QStringLiteral("https://example.org/other")));
    EXPECT_TRUE(watch.isEdited());
    // The three signals are the list added, the list added again after the first reset, and the
    // URL changed after the second. Taking the list away adds none.
    EXPECT_EQ(edited.count(), 3) << "once after each start";
}

TEST(DocumentEditWatch, AConfigurationKeptAsStoredCountsOnceReplaced)
{
    auto root = FileWrapper::directory();
    root->setChild(QStringLiteral("Script.json"), FileWrapper::regularFile(QByteArray(R"({"info":{"description":"d"},"cards":[]})")));
    // The font size is text here, which the configuration cannot be read from, yet read() still
    // has to return a document with a configuration to work on.
    root->setChild(QStringLiteral("Config.json"), FileWrapper::regularFile(QByteArray(R"({"fontSize":"large"})")));
    const auto doc = TarquelleDoc::read(root, TarquelleDoc::ContentType::package);
    DocumentEditWatch watch(doc);
    // Setting the value it already has counts as an edit here, while the same call in the table
    // above must not count for an ordinary configuration.
    doc->configuration()->fontSize.set(doc->configuration()->fontSize.get());
    EXPECT_TRUE(watch.isEdited()) << "the unreadable file a save would have kept is replaced by what is shown";
}

} // namespace
} // namespace vantle
