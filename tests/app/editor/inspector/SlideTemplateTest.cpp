/*
 * Checks the built-in slide templates: their list, the slide each one makes, and what applying one
 * does to a card and its document. Applying can rewrite placeholder lines in the card's text, set
 * the layout, copy sample media into the document, and change the shared source, camera or
 * triggers. Running through the tests is one rule: what an earlier template left may be replaced,
 * what the user added stays. The sample content has to be set up before any template is applied,
 * which is done once for the suite. Two tests also work on state shared by the whole process, the
 * video sources and the installed screen capture, and put it back before they end.
 */
#include "app/editor/inspector/BundleDirectory.h"
#include "app/editor/inspector/SlideTemplate.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/URLTrigger.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/ScreenCapture.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"
#include "tests/app/editor/inspector/TemplateSampleContent.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Each test gets a new document with one spoken line, and works on that document's first card.
class SlideTemplateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useBuiltSampleContent(); }

    void SetUp() override
    {
        doc = TarquelleDoc::fromText(QStringLiteral("Good morning everyone"));
        card = doc->script()->cards().front();
    }

    // Builds the list anew on each call, so templates from two calls don't share a movie item. An
    // unknown id fails the test and gives an empty template, so the test goes on without a crash
    // here.
    static SlideTemplate byId(const QString& id)
    {
        for (const auto& t : SlideTemplate::builtIn(SlideDesign::defaultDesign()))
            if (t.id == id) return t;
        ADD_FAILURE() << "no template " << id.toStdString();
        return {};
    }

    void apply(const QString& id) { byId(id).apply(*doc, card); }

    std::shared_ptr<TarquelleDoc> doc;
    std::shared_ptr<Card> card;
};

TEST_F(SlideTemplateTest, BuiltInListHasTheSeventeenTemplatesInOrder)
{
    const auto design = SlideDesign::defaultDesign();
    const auto list = SlideTemplate::builtIn(design);
    const QStringList ids{"clear", "title", "title+icon", "title+bullets", "picture+title", "pictures",
                          "picture+bullets", "background", "background+title", "background+bullets", "movie",
                          "movie-background", "display", "app", "share-window", "share-website", "second-camera"};
    // Stops the test when the counts differ, because the loop and the fixed positions below index
    // into both lists.
    ASSERT_EQ(list.size(), ids.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, ids[i]);
        EXPECT_EQ(list[i].design, design);
    }
    // Position 11 is "movie-background" and position 10 is "movie", counted from zero in the ids
    // above.
    EXPECT_EQ(list[11].placeholders[1], SlideFragment::Element::bullet(QStringLiteral("Slide bullet item")));
    ASSERT_TRUE(list[11].mediaItem);
    EXPECT_TRUE(list[11].mediaItem->loop.get());
    EXPECT_TRUE(list[11].mediaItem->mute.get());
    EXPECT_FLOAT_EQ(list[11].mediaItem->opacity.get(), 0.97f);
    EXPECT_FLOAT_EQ(list[10].mediaItem->volume.get(), 0.3f);
    // Every call makes its own movie items.
    EXPECT_NE(SlideTemplate::builtIn(design)[10].mediaItem, list[10].mediaItem);
}

TEST_F(SlideTemplateTest, EveryFileTheTemplatesNameIsInTheSampleContent)
{
    // Asked first, so that unreadable sample content shows up as its own message and not as a row
    // of missing files.
    ASSERT_FALSE(SlideTemplate::sampleContentError()) << SlideTemplate::sampleContentError()->toStdString();
    const auto& samples = SlideTemplate::sampleDocument().container();
    for (const auto& t : SlideTemplate::builtIn(SlideDesign::defaultDesign())) {
        for (const auto& p : t.placeholders)
            if (const auto* image = p.get<SlideFragment::Element::Image>()) {
                EXPECT_TRUE(samples->child(image->filename)) << image->filename.toStdString();
            }
        if (t.backgroundImageFilename) {
            EXPECT_TRUE(samples->child(*t.backgroundImageFilename));
        }
        if (t.mediaItem) {
            EXPECT_TRUE(samples->child(t.mediaItem->filename.get()));
        }
        if (t.shareType) {
            // The picture's name is made from the raw value and not from the template's id:
            // secondCamera needs "share-secondCamera.webp", though the template is called
            // "second-camera".
            EXPECT_TRUE(samples->child(QStringLiteral("share-") + SlideTemplate::rawValue(*t.shareType) + ".webp"));
        }
    }
}

// Matching is case-sensitive, so "Display" gives nothing. Neither does "second-camera", which is a
// template id and not a raw value.
TEST_F(SlideTemplateTest, ShareTypeRawValuesMatchExactly)
{
    const struct {
        const char* raw;
        std::optional<SlideTemplate::ShareType> type;
    } cases[] = {{"display", SlideTemplate::ShareType::display},
                 {"app", SlideTemplate::ShareType::app},
                 {"window", SlideTemplate::ShareType::window},
                 {"secondCamera", SlideTemplate::ShareType::secondCamera},
                 {"website", SlideTemplate::ShareType::website},
                 {"Display", std::nullopt},
                 {"second-camera", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(SlideTemplate::shareTypeFromRawValue(QString::fromUtf8(c.raw)), c.type) << c.raw;
        // Only known types are turned back into text, so each accepted spelling is checked in both
        // directions.
        if (c.type) {
            EXPECT_EQ(SlideTemplate::rawValue(*c.type), QString::fromUtf8(c.raw));
        }
    }
}

TEST_F(SlideTemplateTest, MakeSlideHoldsThePlaceholdersAndSampleMedia)
{
    const auto slide = byId(QStringLiteral("picture+bullets")).makeSlide();
    ASSERT_EQ(slide->fragments().size(), 3);
    // A fragment's index has to equal its position in the slide, counted from zero.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slide->fragments()[i].index, i);
    EXPECT_EQ(slide->fragments()[0].element, SlideFragment::Element::image(QStringLiteral("3dchart.webp")));
    EXPECT_EQ(slide->layout.get(), SlideLayout::left);
    EXPECT_EQ(byId(QStringLiteral("background")).makeSlide()->backgroundImageFilename.get(),
              QStringLiteral("mountains.webp"));
    ASSERT_TRUE(byId(QStringLiteral("movie")).makeSlide()->mediaItem.get());
}

// Card text after applying a sequence of templates to a card that starts with `text`.
TEST_F(SlideTemplateTest, ApplyingTemplatesRewritesOnlyPlaceholderLines)
{
    // Added lines are preceded by a line break even when the text already ends in one, so "Hi\n!
    // mine.png\n" gets an empty line before "! sunset.webp". A placeholder is removed only as a
    // whole line with its line break: "# Presentation Title" at the very end without one stays,
    // and "## Presentation Title" goes completely, leaving no stray "#". A user's line of the same
    // kind fills the template's slot, so "* one" and "* two" keep the sample bullets out.
    const struct {
        const char* name;
        const char* text;
        QStringList templates;
        const char* expected;
    } cases[] = {
        {"title on plain text appends the title", "Hello there", {"title"}, "Hello there\n# Presentation Title\n"},
        {"title replaces the bullets template's lines", "Hi", {"title+bullets", "title"},
         "Hi\n\n\n# Presentation Title\n"},
        {"the user's own lines of each kind are kept", "Hi\n## My point\n* one\n* two\n", {"title+bullets"},
         "Hi\n## My point\n* one\n* two\n"},
        {"an own image line takes the first image slot", "Hi\n! mine.png\n", {"pictures"},
         "Hi\n! mine.png\n\n! sunset.webp\n"},
        {"a line that only mentions a placeholder text stays", "Hi\n# Slide Titles that sell\n", {"title"},
         "Hi\n# Slide Titles that sell\n"},
        {"a deeper heading holding the title's text is not cut", "Hi\n## Presentation Title\n", {"clear"},
         "Hi\n"},
        {"a placeholder as last line without a line break stays", "Hi\n# Presentation Title", {"clear"},
         "Hi\n# Presentation Title"},
        {"teleprompter lines mentioning placeholders stay", "Slide Title is what I say\n", {"clear"},
         "Slide Title is what I say\n"},
        {"sample picture lines of earlier templates go", "Hi", {"pictures", "title"},
         "Hi\n\n\n# Presentation Title\n"},
        {"the video background's bullet is the user's afterwards", "Hi", {"movie-background", "clear"},
         "Hi\n\n* Slide bullet item\n"},
    };
    for (const auto& c : cases) {
        // Called by hand to give each row a new document and card. Otherwise text, slide and media
        // of one row would carry over into the next.
        SetUp();
        card->setText(QString::fromUtf8(c.text));
        for (const auto& id : c.templates) apply(id);
        EXPECT_EQ(card->text().toStdString(), std::string(c.expected)) << c.name;
        // The card remembers the template applied last, even when applying it added no line.
        EXPECT_EQ(card->templateId.get(), c.templates.back()) << c.name;
    }
}

TEST_F(SlideTemplateTest, ApplyingSetsTheLayoutAndGivesASlideToACardWithout)
{
    // A card may have no slide at all. Applying has to create one before it can set the layout,
    // and the second template then changes the layout of that slide.
    card->slide = nullptr;
    apply(QStringLiteral("title"));
    ASSERT_TRUE(card->slide.get());
    EXPECT_EQ(card->slide.get()->layout.get(), SlideLayout::lowerThird);
    apply(QStringLiteral("background"));
    EXPECT_EQ(card->slide.get()->layout.get(), SlideLayout::center);
}

TEST_F(SlideTemplateTest, PicturesAreCopiedIntoTheDocumentWithoutReplacingItsOwnFiles)
{
    // Put in place before applying, under the name of one of the template's own pictures, so that
    // the copy meets a file that's already there.
    doc->container()->setChild(QStringLiteral("sunset.webp"), FileWrapper::regularFile("the user's own sunset"));
    // The user's picture takes the first slot, so no line names "global-news.webp". The file is
    // copied into the document all the same.
    card->setText(QStringLiteral("Hi\n! mine.png\n"));
    apply(QStringLiteral("pictures"));
    const auto& media = doc->container();
    ASSERT_TRUE(media->child(QStringLiteral("global-news.webp")));
    EXPECT_EQ(media->child(QStringLiteral("global-news.webp"))->contents(),
              SlideTemplate::sampleDocument().container()->child(QStringLiteral("global-news.webp"))->contents());
    // The user's bytes win over the sample of the same name, and the line "! sunset.webp" then
    // shows the user's picture.
    EXPECT_EQ(media->child(QStringLiteral("sunset.webp"))->contents(), QByteArray("the user's own sunset"));
}

TEST_F(SlideTemplateTest, SampleBackgroundsAndMoviesAreClearedButOwnOnesStay)
{
    apply(QStringLiteral("background+title"));
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QStringLiteral("ocean.webp"));
    EXPECT_TRUE(doc->container()->child(QStringLiteral("ocean.webp")));
    // "title" has no background of its own. "ocean.webp" is taken off the slide because it's one
    // of the sample files.
    apply(QStringLiteral("title"));
    EXPECT_FALSE(card->slide.get()->backgroundImageFilename.get());

    // The same template is applied again, now over a background that isn't a sample, and has to
    // leave it alone.
    card->slide.get()->backgroundImageFilename = QStringLiteral("holiday.jpg");
    apply(QStringLiteral("title"));
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QStringLiteral("holiday.jpg"));

    apply(QStringLiteral("movie"));
    ASSERT_TRUE(card->slide.get()->mediaItem.get());
    EXPECT_TRUE(doc->container()->child(QStringLiteral("edinburgh.mov")));
    // Even "clear", which adds nothing, removes a sample movie from the slide.
    apply(QStringLiteral("clear"));
    EXPECT_FALSE(card->slide.get()->mediaItem.get());
}

TEST_F(SlideTemplateTest, CardsGetTheirOwnMovieItem)
{
    const auto list = SlideTemplate::builtIn(SlideDesign::defaultDesign());
    const auto other = std::make_shared<Card>(QStringLiteral("Second"));
    // One template object is applied to two cards. If apply handed out the template's own movie
    // item, both cards and the template would share it.
    list[10].apply(*doc, card);
    list[10].apply(*doc, other);
    const auto mine = card->slide.get()->mediaItem.get();
    ASSERT_TRUE(mine);
    EXPECT_NE(mine, other->slide.get()->mediaItem.get());
    EXPECT_NE(mine, list[10].mediaItem);
    // Changing one card's volume shows that the items are separate in content too: the other card
    // keeps the template's 0.3.
    mine->volume = 1.0f;
    EXPECT_FLOAT_EQ(other->slide.get()->mediaItem.get()->volume.get(), 0.3f);
    EXPECT_FLOAT_EQ(mine->volume.get(), 1.0f);
}

TEST_F(SlideTemplateTest, ShareTemplatesSetWhatTheCardShares)
{
    apply(QStringLiteral("display"));
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("default-desktop"));

    // Two triggers are set so that the single one left afterwards proves the list was replaced and
    // not added to.
    card->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl("https://a.example"))),
                                       Trigger(std::make_shared<URLTrigger>(QUrl("https://b.example")))};
    apply(QStringLiteral("share-website"));
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("default-browser"));
    ASSERT_TRUE(card->triggers.get());
    ASSERT_EQ(card->triggers.get()->size(), 1u);
    // Compared as JSON, so it's the content of the two triggers that has to match and not the
    // object they hold.
    EXPECT_EQ(card->triggers.get()->front().toJson(), Trigger(std::make_shared<URLTrigger>(SlideTemplate::productWebsite())).toJson());
}

TEST_F(SlideTemplateTest, SecondCameraTakesTheFirstSourceThatIsNotTheMainCamera)
{
    auto& sources = VideoSourcesState::shared();
    const auto main = SourceSelection::captureDevice(QStringLiteral("Built-in Camera"));
    const auto desk = SourceSelection::captureDevice(QStringLiteral("Desk Camera"));
    sources.mainCamera = main;
    // With the main camera as the only source there is no second one, so the card's old camera
    // name has to be cleared and not kept.
    sources.videoSources = {main};
    card->cameraSourceName = QStringLiteral("Old");
    apply(QStringLiteral("second-camera"));
    EXPECT_FALSE(card->cameraSourceName.get());

    // The main camera stands first in the list, so simply taking the first source would give the
    // wrong name.
    sources.videoSources = {main, desk};
    apply(QStringLiteral("second-camera"));
    EXPECT_EQ(card->cameraSourceName.get(), QStringLiteral("Desk Camera"));
    // This state outlives the test, so it's emptied for the tests that follow. The checks above
    // are all EXPECT, which doesn't leave the test early, so these lines are reached even when one
    // fails.
    sources.videoSources = {};
    sources.mainCamera = SourceSelection::none();
}

TEST_F(SlideTemplateTest, AppAndWindowTemplatesAskTheScreenCaptureForItsPicker)
{
    ScreenCapture capture(false);
    // Installed so that the templates find this capture, which they aren't passed. The spy then
    // records what they ask it for.
    ScreenCaptureState::install(&capture);
    QSignalSpy requests(&capture, &ScreenCapture::contentPickerRequested);
    apply(QStringLiteral("share-window"));
    apply(QStringLiteral("app"));
    // Taken out before the first ASSERT. A failing ASSERT returns at once, and the installed
    // pointer would then outlive the local capture.
    ScreenCaptureState::install(nullptr);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0][0].value<ScreenCapture::ShareType>(), ScreenCapture::ShareType::window);
    EXPECT_EQ(requests[1][0].value<ScreenCapture::ShareType>(), ScreenCapture::ShareType::app);
    // Stands in for the user's choice in the picker, which comes only after apply has returned.
    // The name still has to find its way to the card.
    capture.applyPickedName(QStringLiteral("Window: Editor"));
    // The picked name reaches the card through the event loop, so posted events are delivered
    // before the card is read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("Window: Editor"));
}

TEST_F(SlideTemplateTest, AFolderTheInstallationLacksIsReportedAsNotFound)
{
    try {
        BundleDirectory::fileWrapper(QStringLiteral("no-such-folder"));
        FAIL() << "no error";
    } catch (const BundleDirectory::NotFound& error) {
        EXPECT_STREQ(error.what(), "Directory not found in bundle.");
        EXPECT_EQ(BundleDirectory::NotFound::code, 404);
    }
    // A name that climbs out of its folder with ".." gives no path, and here that's an empty
    // result and not an exception.
    EXPECT_FALSE(BundleDirectory::path(QStringLiteral("../sample_content")));
}

} // namespace
} // namespace vantle
