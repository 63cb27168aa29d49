// Editing several selected cards at once: the shared values the controls show, their
// dimming, writes into every card and one undo step that gives each card its own value back.
#include "tests/app/editor/inspector/panel/InspectorFixture.h"

#include "app/editor/inspector/SegmentedControl.h"
#include "app/editor/inspector/panel/InspectorCardEditor.h"
#include "app/editor/inspector/panel/MultiCardEditor.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace vantle {
namespace {

using test::spinEvents;

// Covers editing several cards together, from the values computed over a selection to the controls
// that show and write them. Cards are built here by layout, where no layout means no slide, and
// are then opened in a window whose content widget is the editor under test. A control shows a
// value when the cards agree and is dimmed to half opacity when they don't. Writes go through the
// controls or the editor's write methods, and the document's undo manager and the cards themselves
// show the result.
std::shared_ptr<Card> cardWith(std::optional<SlideLayout> layout)
{
    auto card = std::make_shared<Card>(QStringLiteral("# Card"));
    if (!layout) card->slide = nullptr;
    else if (card->slide.get()) card->slide.get()->layout = *layout;
    else card->slide = std::make_shared<Slide>();
    if (layout) card->slide.get()->layout = *layout;
    return card;
}

// A card without a slide gives an empty optional, so having no slide compares as different from
// every real layout.
std::optional<SlideLayout> layoutOf(const Card& card)
{
    return card.slide.get() ? std::optional<SlideLayout>(card.slide.get()->layout.get()) : std::nullopt;
}

class MultiCardEditorTest : public test::InspectorFixture {
protected:
    // Selects every card it puts into the document. The result is null when the column shows
    // something other than the editor for several cards, so each caller asserts on it first. The
    // document and window are kept in members, so that a test can reach the undo manager and
    // change the selection afterwards.
    MultiCardEditor* open(const std::vector<std::shared_ptr<Card>>& cards)
    {
        doc_ = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        editor_ = openInspector(doc_, InspectorTab::card, cards);
        InspectorView* view = inspectorOf(editor_);
        return view ? qobject_cast<MultiCardEditor*>(view->contentWidget()) : nullptr;
    }
    std::shared_ptr<TarquelleDoc> doc_;
    DeckEditorWindow* editor_ = nullptr;
};

// Both functions are static and work on plain cards, so this test needs no window. An empty common
// layout has two meanings, which the distinct count tells apart: left and right give 2, while two
// slideless cards agree on having none and give 1.
TEST(MultiCardEditorValues, CommonLayoutAndDimmingFollowTheDistinctValues)
{
    using L = SlideLayout;
    const struct {
        const char* what;
        std::vector<std::optional<L>> layouts;
        std::optional<L> common;
        size_t distinct;
    } cases[] = {
        {"same", {L::left, L::left}, L::left, 1},
        {"different", {L::left, L::right}, std::nullopt, 2},
        {"one without a slide", {L::left, std::nullopt}, std::nullopt, 2},
        {"none has a slide", {std::nullopt, std::nullopt}, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Card>> cards;
        for (const auto& layout : c.layouts) cards.push_back(cardWith(layout));
        EXPECT_EQ(MultiCardEditor::commonLayout(cards), c.common);
        EXPECT_EQ(MultiCardEditor::distinctLayouts(cards), c.distinct);
    }
}

TEST_F(MultiCardEditorTest, TheLayoutPickerShowsTheSharedLayoutAndWritesOnlyCardsWithASlide)
{
    const auto a = cardWith(SlideLayout::left);
    const auto b = cardWith(SlideLayout::right);
    const auto bare = cardWith(std::nullopt);
    MultiCardEditor* multi = open({a, b, bare});
    ASSERT_NE(multi, nullptr);
    SegmentedControl* picker = multi->layoutPicker();
    // Left, right and no slide are three distinct values, so no segment is selected and the picker
    // is dimmed.
    EXPECT_EQ(picker->selected(), -1);
    EXPECT_EQ(MultiCardEditor::opacity(picker), 0.5);

    const int center = 3;
    // Ties the index to the layout it should stand for. If the order of the offered layouts
    // changes, the test stops here instead of clicking another segment.
    ASSERT_EQ(InspectorCardEditor::offeredLayouts()[center], SlideLayout::center);
    picker->segment(center)->click();
    spinEvents();
    EXPECT_EQ(layoutOf(*a), SlideLayout::center);
    EXPECT_EQ(layoutOf(*b), SlideLayout::center);
    EXPECT_EQ(bare->slide.get(), nullptr) << "a card without a slide is left alone";
    EXPECT_EQ(picker->selected(), -1) << "the slideless card still counts as a value of its own";

    // Leaving the slideless card out of the selection removes the odd value, so center is now
    // shared and the picker is no longer dimmed. The editor is fetched again because a new
    // selection can bring a new content widget.
    editor_->windowState().selectedCards = std::vector<std::shared_ptr<Card>>{a, b};
    settle(editor_);
    multi = qobject_cast<MultiCardEditor*>(inspectorOf(editor_)->contentWidget());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->layoutPicker()->selected(), center);
    EXPECT_EQ(MultiCardEditor::opacity(multi->layoutPicker()), 1.0);
}

TEST_F(MultiCardEditorTest, EachChangeIsOneUndoStepThatGivesEveryCardItsOwnValueBack)
{
    const auto a = cardWith(SlideLayout::left);
    const auto b = cardWith(SlideLayout::right);
    const auto c = cardWith(SlideLayout::upperThird);
    // The cards start with mixed values on purpose. An undo that wrote one common value into all
    // of them would then fail the comparison with the earlier snapshot.
    a->sharedSourceName = QStringLiteral("Display 1920 x 1080");
    b->sharedSourceName = QStringLiteral("Firefox");
    a->cameraSourceName = QStringLiteral("Desk camera");
    a->pictureInPicture = true;
    b->pictureInPicture = false;
    c->pictureInPicture = true;
    MultiCardEditor* multi = open({a, b, c});
    ASSERT_NE(multi, nullptr);
    UndoManager& undo = *doc_->undoManager();

    // Holds every value the changes below can touch, one entry per card in the order a, b, c. The
    // defaulted comparison covers all five lists, so a change that disturbs another property on
    // its way back is noticed too.
    struct Snapshot {
        std::vector<std::optional<SlideLayout>> layouts;
        std::vector<std::optional<QString>> shared, cameras;
        std::vector<bool> pip, demo;
        bool operator==(const Snapshot&) const = default;
    };
    const auto snapshot = [&] {
        Snapshot s;
        for (const auto& card : {a, b, c}) {
            s.layouts.push_back(layoutOf(*card));
            s.shared.push_back(card->sharedSourceName.get());
            s.cameras.push_back(card->cameraSourceName.get());
            s.pip.push_back(card->pictureInPicture.get());
            s.demo.push_back(card->demoMode.get());
        }
        return s;
    };

    // Each row pairs an edit with a check on cards whose value had to change. Picture in picture
    // looks at b, the one card that had it off: the mixed toggle shows off, so a click turns it on
    // for all three.
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool()> applied;
    } changes[] = {
        {"layout", [&] { multi->layoutPicker()->segment(3)->click(); },
         [&] { return layoutOf(*a) == SlideLayout::center && layoutOf(*c) == SlideLayout::center; }},
        {"shared source", [&] { multi->writeSharedSource(QStringLiteral("Terminal")); },
         [&] { return b->sharedSourceName.get() == QStringLiteral("Terminal"); }},
        {"camera", [&] { multi->writeCameraSource(std::nullopt); }, [&] { return !a->cameraSourceName.get(); }},
        {"picture in picture", [&] { multi->pictureInPictureToggle()->click(); }, [&] { return b->pictureInPicture.get(); }},
        {"demo mode", [&] { multi->demoModeToggle()->click(); }, [&] { return a->demoMode.get() && c->demoMode.get(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const Snapshot before = snapshot();
        const int steps = undo.undoCount();
        change.change();
        spinEvents();
        ASSERT_TRUE(change.applied());
        const Snapshot after = snapshot();
        // The count is taken relative to the one before the edit, since the earlier rows have left
        // their own steps on the same undo manager.
        EXPECT_EQ(undo.undoCount(), steps + 1) << "one step for all cards";
        undo.undo();
        spinEvents();
        EXPECT_TRUE(snapshot() == before) << "each card has its own old value again";
        // The redo also leaves the edit in place, so the next row starts from the changed cards.
        undo.redo();
        spinEvents();
        EXPECT_TRUE(snapshot() == after);
    }
}

TEST_F(MultiCardEditorTest, TheSharedSourceLabelNamesTheSharedValueOrSaysTheyDiffer)
{
    const QString display = QStringLiteral("Display 1920 x 1080");
    // A missing name counts as a value. Two displays and one empty name are therefore reported as
    // differing, while three empty names agree and give an empty label.
    const struct {
        const char* what;
        std::vector<std::optional<QString>> names;
        QString label;
    } cases[] = {
        {"two of three share a display", {display, display, std::nullopt}, MultiCardEditor::multipleValuesText},
        {"none shares anything", {std::nullopt, std::nullopt, std::nullopt}, QString()},
        {"all share the display", {display, display, display}, display},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Card>> cards;
        for (const auto& name : c.names) {
            cards.push_back(cardWith(SlideLayout::left));
            cards.back()->sharedSourceName = name;
        }
        MultiCardEditor* multi = open(cards);
        ASSERT_NE(multi, nullptr);
        EXPECT_EQ(multi->sharedSourceMenuButton()->text(), c.label);
        // Every round opens a new document in a new window and overwrites window_, so the old
        // window is closed while the pointer to it is still at hand.
        window_->close();
        spinEvents();
    }
}

TEST_F(MultiCardEditorTest, TogglesShowOffDimmedWhileTheCardsDisagreeAndEachDimsOnItsOwn)
{
    const auto a = cardWith(SlideLayout::left);
    const auto b = cardWith(SlideLayout::left);
    a->pictureInPicture = true;
    b->pictureInPicture = false;
    MultiCardEditor* multi = open({a, b});
    ASSERT_NE(multi, nullptr);
    EXPECT_FALSE(multi->pictureInPictureToggle()->isChecked());
    EXPECT_EQ(MultiCardEditor::opacity(multi->pictureInPictureToggle()), 0.5);
    EXPECT_EQ(MultiCardEditor::opacity(multi->demoModeToggle()), 1.0);

    // The toggle shows off while the cards are split between on and off, so one click means on for
    // both. They then agree, and the dimming goes away.
    multi->pictureInPictureToggle()->click();
    spinEvents();
    EXPECT_TRUE(a->pictureInPicture.get());
    EXPECT_TRUE(b->pictureInPicture.get());
    EXPECT_TRUE(multi->pictureInPictureToggle()->isChecked());
    EXPECT_EQ(MultiCardEditor::opacity(multi->pictureInPictureToggle()), 1.0);
    EXPECT_EQ(MultiCardEditor::opacity(multi->demoModeToggle()), 1.0);

    // The click above may have left a step of its own, so the count is compared with this value
    // and not with zero.
    const int steps = doc_->undoManager()->undoCount();
    multi->deleteAllButton()->click();
    spinEvents();
    EXPECT_EQ(doc_->undoManager()->undoCount(), steps) << "Delete All does nothing";
    EXPECT_EQ(doc_->script()->cards().size(), 2u);
}

TEST_F(MultiCardEditorTest, TheSharedSourceSelectorAppliesAtOnceOnlyWhenTheLiveCardIsSelected)
{
    const auto a = cardWith(SlideLayout::left);
    const auto b = cardWith(SlideLayout::left);
    const auto other = cardWith(SlideLayout::left);
    // The document is built here instead of through open(), which would select all the cards. This
    // one needs a third card that stays outside the selection.
    doc_ = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{a, b, other}),
                                          TarquelleDoc::defaultConfiguration());
    editor_ = openInspector(doc_, InspectorTab::card, {a, b});
    auto* multi = qobject_cast<MultiCardEditor*>(inspectorOf(editor_)->contentWidget());
    ASSERT_NE(multi, nullptr);
    EXPECT_FALSE(multi->appliesSharedSourceNow()) << "nothing is presented";
}

} // namespace
} // namespace vantle
