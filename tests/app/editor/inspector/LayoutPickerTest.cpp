/*
 * Drives the template grid, and the button that opens it, over a document with one card, and
 * checks what a choice does to the card, the open flag and the undo stack. The fixture's document,
 * card and flag are made anew for each test, and the grids built here write to them through a
 * binding and shared pointers. A choice arrives either as a mouse click on a tile or as a direct
 * call to select(). The sample content and the default layout are static, so they outlast a single
 * test.
 */
#include "app/editor/inspector/LayoutPicker.h"
#include "app/editor/inspector/LayoutPickerContent.h"
#include "app/editor/inspector/TemplateTile.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/URLTrigger.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/inspector/TemplateSampleContent.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class LayoutPickerTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Every test then sees the same sample
    // document, so one that swaps a member must put the old one back.
    static void SetUpTestSuite() { test::useBuiltSampleContent(); }

    void SetUp() override
    {
        doc = TarquelleDoc::fromText(QStringLiteral("Welcome to the show"));
        card = doc->script()->cards().front();
        // The tests dereference the card's slide without checking it, so there must be one.
        if (!card->slide.get()) card->slide = std::make_shared<Slide>();
        // Starts open, so that a tile's click closing the grid shows as a change to false.
        open = true;
    }

    // The grid keeps a binding to this fixture's flag and must not outlive it. With a null undo
    // manager a choice is still applied but leaves no undo step.
    std::unique_ptr<LayoutPickerContent> content(UndoManager* undo)
    {
        return std::make_unique<LayoutPickerContent>(Binding<bool>::to(&open), doc, card,
                                                     SlideTemplate::builtIn(doc->configuration()->slideDesign.get()),
                                                     LayoutPickerContent::previewSize(), undo);
    }

    // Gives null for an id no tile has. The callers dereference the result at once, so they must
    // pass the id of a built-in template.
    static TemplateTile* tile(LayoutPickerContent& content, const QString& id)
    {
        for (TemplateTile* t : content.tiles())
            if (t->slideTemplate().id == id) return t;
        return nullptr;
    }

    std::shared_ptr<TarquelleDoc> doc;
    std::shared_ptr<Card> card;
    bool open = false;
};

TEST_F(LayoutPickerTest, TheGridHasFiveRowsOfThreeAndARowOfTwo)
{
    auto grid = content(doc->undoManager());
    grid->show();
    ASSERT_EQ(grid->tiles().size(), 17);
    QMap<int, QStringList> rows;
    // Tiles of one row share their y once show() has laid them out. QMap sorts by key, so the last
    // entry is the bottom row: 5 x 3 + 2 = 17.
    for (TemplateTile* t : grid->tiles()) rows[t->y()].append(t->slideTemplate().id);
    ASSERT_EQ(rows.size(), 6);
    for (auto it = rows.begin(); it != std::prev(rows.end()); ++it) EXPECT_EQ(it->size(), 3);
    EXPECT_EQ(rows.last(), (QStringList{"share-website", "second-camera"}));
    EXPECT_EQ(grid->focusedItemId(), QStringLiteral("clear"));
    // Focus starts on the first tile each time the grid is shown.
    grid->tiles().last()->setFocus();
    EXPECT_EQ(grid->focusedItemId(), QStringLiteral("second-camera"));
    grid->hide();
    grid->show();
    EXPECT_EQ(grid->focusedItemId(), QStringLiteral("clear"));
}

TEST_F(LayoutPickerTest, ClickingATileAppliesItClosesAndSetsTheDefaultLayout)
{
    auto grid = content(doc->undoManager());
    grid->show();
    // Differs from the layout the title template brings, so the last check can tell that the click
    // changed it.
    Slide::setDefaultLayout(SlideLayout::left);
    QTest::mouseClick(tile(*grid, "title"), Qt::LeftButton);
    EXPECT_FALSE(open);
    EXPECT_EQ(card->templateId.get(), QStringLiteral("title"));
    // The template's heading is added on a line of its own and the text already there stays.
    EXPECT_EQ(card->text(), QStringLiteral("Welcome to the show\n# Presentation Title\n"));
    EXPECT_EQ(Slide::defaultLayout(), SlideLayout::lowerThird);
}

TEST_F(LayoutPickerTest, OneUndoBringsBackEverythingATemplateChanged)
{
    UndoManager* undo = doc->undoManager();
    // Text, layout, shared source and two triggers are all set beforehand, so an undo that forgets
    // one of them shows up in the JSON comparison.
    card->setText(QStringLiteral("Welcome\n# Slide Title\n* My own point\n"));
    card->slide.get()->layout = SlideLayout::right;
    card->sharedSourceName = QStringLiteral("Display 1920 x 1080");
    card->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl("https://a.example"))),
                                       Trigger(std::make_shared<URLTrigger>(QUrl("https://b.example")))};
    const Json before = card->toJson();
    const int steps = undo->undoCount();

    auto grid = content(undo);
    // Counting from 0, index 15 follows five full rows of three, which makes it the first template
    // of the short last row.
    grid->select(SlideTemplate::builtIn(SlideDesign::defaultDesign())[15]);   // "Share Website"
    EXPECT_EQ(card->triggers.get()->size(), 1u);
    // The choice changes several properties, yet they must be grouped into a single step.
    EXPECT_EQ(undo->undoCount(), steps + 1);

    undo->undo();
    EXPECT_EQ(card->toJson(), before);
    EXPECT_EQ(card->text(), QStringLiteral("Welcome\n# Slide Title\n* My own point\n"));
    undo->redo();
    EXPECT_EQ(card->templateId.get(), QStringLiteral("share-website"));
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("default-browser"));
    // Undoing again after the redo shows that redoing registers the way back as completely as the
    // first choice did.
    undo->undo();
    EXPECT_EQ(card->toJson(), before);
}

TEST_F(LayoutPickerTest, WithoutAnUndoManagerAChoiceIsAppliedAndNothingRegistered)
{
    const int steps = doc->undoManager()->undoCount();
    auto grid = content(nullptr);
    grid->select(SlideTemplate::builtIn(SlideDesign::defaultDesign())[1]);
    EXPECT_EQ(card->templateId.get(), QStringLiteral("title"));
    EXPECT_EQ(doc->undoManager()->undoCount(), steps);
}

TEST_F(LayoutPickerTest, TheButtonNamesTheTemplateOrElseTheLayout)
{
    // A known id decides the name, while the symbol follows the layout: "title" on a left layout
    // reads "Title" with the left-half symbol. A missing, empty or unknown id falls back to the
    // layout's name. The last layout has no name, so the text is empty and the symbol the plain
    // one.
    const struct {
        std::optional<QString> templateId;
        SlideLayout layout;
        QString name;
        QString symbol;
    } cases[] = {
        {QStringLiteral("title"), SlideLayout::left, "Title", "rectangle.lefthalf.inset.filled"},
        {std::nullopt, SlideLayout::center, "Big Fact", "rectangle.center.inset.filled"},
        {QString(), SlideLayout::right, "Over The Shoulder Right", "rectangle.righthalf.inset.filled"},
        {QStringLiteral("gone"), SlideLayout::upperThird, "Upper Third", "rectangle.topthird.inset.filled"},
        {std::nullopt, SlideLayout::fullScreenEphemeral, "", "rectangle.inset.filled"},
    };
    for (const auto& c : cases) {
        card->templateId = c.templateId;
        card->slide.get()->layout = c.layout;
        LayoutPicker picker(doc, card, card->slide.get());
        EXPECT_EQ(picker.currentName(), c.name);
        EXPECT_EQ(picker.currentSymbolName(), c.symbol);
    }
}

TEST_F(LayoutPickerTest, AfterUndoingTheFirstTemplateTheButtonShowsTheLayoutName)
{
    // Set before the template is chosen, as this is the layout whose name must return after the
    // undo.
    card->slide.get()->layout = SlideLayout::left;
    LayoutPicker picker(doc, card, card->slide.get());
    picker.show();
    picker.click();
    ASSERT_TRUE(picker.isOpen());
    ASSERT_TRUE(picker.content());
    QTest::mouseClick(tile(*picker.content(), "background"), Qt::LeftButton);
    // Lets events still pending after the click run before the button's state is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(picker.currentName(), QStringLiteral("Photo"));
    doc->undoManager()->undo();
    EXPECT_EQ(picker.currentName(), QStringLiteral("Over The Shoulder Left"));
    // The id is absent again, not merely an empty string.
    EXPECT_FALSE(card->templateId.get());
}

TEST_F(LayoutPickerTest, OnlyTheCurrentTemplatesTileIsMarkedAndTilesDrawTheirPreview)
{
    card->templateId = QStringLiteral("pictures");
    auto grid = content(nullptr);
    grid->show();
    QStringList marked;
    for (TemplateTile* t : grid->tiles())
        if (t->isCurrent()) marked.append(t->slideTemplate().id);
    EXPECT_EQ(marked, QStringList{"pictures"});

    // The sample picture lies over the brand gradient where the slide leaves it free.
    const QImage photo = tile(*grid, "background")->preview();
    // The empty template's preview is the baseline that the photo and title previews must differ
    // from.
    const QImage plain = tile(*grid, "clear")->preview();
    ASSERT_FALSE(photo.isNull());
    EXPECT_NE(photo, plain);
    EXPECT_EQ(tile(*grid, "background")->samplePictureName(), QStringLiteral("mountains.webp"));
    EXPECT_EQ(tile(*grid, "movie")->samplePictureName(), QStringLiteral("edinburgh.mov"));
    EXPECT_EQ(tile(*grid, "display")->samplePictureName(), QStringLiteral("share-display.webp"));
    EXPECT_FALSE(tile(*grid, "title")->samplePictureName());
    // The title's slide text is drawn: the tile differs from the empty template's.
    EXPECT_NE(tile(*grid, "title")->preview(), plain);
}

TEST_F(LayoutPickerTest, ABrokenSampleFileGivesATileWithoutItsPictureAndTheChoiceStillApplies)
{
    const auto& samples = SlideTemplate::sampleDocument().container();
    const auto good = samples->child(QStringLiteral("mountains.webp"));
    ASSERT_TRUE(good);
    samples->setChild(QStringLiteral("mountains.webp"), FileWrapper::regularFile("RIFF\x10\0\0\0WEBPVP8 broken"));
    auto grid = content(doc->undoManager());
    const QImage preview = tile(*grid, "background")->preview();
    EXPECT_FALSE(preview.isNull());
    grid->select(tile(*grid, "background")->slideTemplate());
    // Put back before the checks, since the sample document is shared with the other tests.
    samples->setChild(QStringLiteral("mountains.webp"), good);
    // The slide names the picture even though its sample could not be drawn.
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QStringLiteral("mountains.webp"));
    EXPECT_EQ(card->text(), QStringLiteral("Welcome to the show"));
}

} // namespace
} // namespace vantle
