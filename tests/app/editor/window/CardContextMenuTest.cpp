// The context menu of a card row: its items follow the menu card and the selection, and
// each action works on the card the menu was opened on (or on the selection holding it),
// with an undo that gives the script back exactly and a redo that makes the change again.
#include "app/editor/window/CardContextMenu.h"
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

using Item = CardContextMenu::Item;

class CardContextMenuTest : public ::testing::Test {
protected:
    // Also called by hand from a test that loops over cases, so it must reset everything. The
    // selection is cleared because it would otherwise hold cards of the previous document.
    void SetUp() override
    {
        Script::CardList cards;
        for (const char* text : {"A", "B", "C"}) cards.push_back(std::make_shared<Card>(QString::fromUtf8(text)));
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        state = std::make_unique<DocumentWindowState>(document, std::nullopt);
        selection.clear();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // Reads the script as it is now, so a row can mean another card after a change: once row 1 of
    // A, B, C is duplicated, "C" is at row 3.
    std::shared_ptr<Card> card(int index) const { return document->script()->cards()[size_t(index)]; }
    void select(std::initializer_list<int> rows)
    {
        selection.clear();
        for (int row : rows) selection.push_back(card(row));
    }
    // Tests ask for a new menu after each change to the cards or the copied video. The binding
    // points at the fixture's selection member, so a menu must not outlive the fixture. Without a
    // windowState the fixture's own window is used.
    std::unique_ptr<CardContextMenu> menuOn(int row, DocumentWindowState* windowState = nullptr)
    {
        return std::make_unique<CardContextMenu>(document, card(row), Binding<Script::CardList>::to(&selection),
                                                 windowState ? windowState : state.get(), document->undoManager());
    }
    // Writes separators as "--", so one list comparison covers the items, their order and their
    // grouping.
    static QStringList titles(const CardContextMenu& menu)
    {
        QStringList out;
        for (QAction* action : menu.actions()) out << (action->isSeparator() ? QStringLiteral("--") : action->text());
        return out;
    }
    // Takes the state on entry as the changed one, so it must directly follow the action. Each
    // round undoes a single step, which therefore has to take back the whole action.
    void expectUndoRedo(const DocumentSnapshot& before)
    {
        const auto after = DocumentSnapshot::of(*document);
        UndoManager* undo = document->undoManager();
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo->canUndo());
            undo->undo();
            EXPECT_EQ(DocumentSnapshot::of(*document).script, before.script) << "undo, round " << round;
            ASSERT_TRUE(undo->canRedo());
            undo->redo();
            EXPECT_EQ(DocumentSnapshot::of(*document).script, after.script) << "redo, round " << round;
        }
    }
    // Only the description of a movie, with no file put into the document. The 0.5 is what the
    // paste test later expects as the volume.
    static std::shared_ptr<MediaItem> movie(const QString& name)
    {
        return std::make_shared<MediaItem>(name, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                           std::nullopt, false, MediaTime::zero(), MediaItemFollowAction::pause, 0.5f,
                                           1.0f, 1.0f);
    }

    std::shared_ptr<TarquelleDoc> document;
    std::unique_ptr<DocumentWindowState> state;
    Script::CardList selection;
};

TEST_F(CardContextMenuTest, TheCardItemsCountTheSelectionOnlyWhenItHoldsTheMenuCard)
{
    struct Case {
        const char* what;
        std::vector<int> selected;
        const char* copy;
        const char* duplicate;
        const char* remove;
    };
    // The second row is the telling one: two cards are selected, but the menu card 0 is not among
    // them, so the titles stay singular. The last row lists the cards out of order, which must not
    // affect the count.
    const Case cases[] = {
        {"no selection", {}, "Copy Card", "Duplicate Card", "Delete Card"},
        {"a selection without the menu card", {1, 2}, "Copy Card", "Duplicate Card", "Delete Card"},
        {"the menu card alone, in the singular", {0}, "Copy Card", "Duplicate Card", "Delete Card"},
        {"two cards with the menu card", {0, 2}, "Copy 2 Cards", "Duplicate 2 Cards", "Delete 2 Cards"},
        {"three cards with the menu card", {2, 0, 1}, "Copy 3 Cards", "Duplicate 3 Cards", "Delete 3 Cards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selection.clear();
        for (int row : c.selected) selection.push_back(card(row));
        const auto menu = menuOn(0);
        // Comparing the full list also shows that no video item appears for a card without a
        // slide.
        EXPECT_EQ(titles(*menu), (QStringList{"Insert Card Before", "Insert Card After", "--", c.copy, c.duplicate,
                                              c.remove, "--", "Paste Image", "Add Slide", "--", "Copy Deep Link"}));
        EXPECT_EQ(menu->action(Item::copy)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        EXPECT_EQ(menu->action(Item::duplicate)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        EXPECT_TRUE(menu->action(Item::remove)->shortcut().isEmpty());
    }
}

TEST_F(CardContextMenuTest, VideoAndSlideItemsFollowTheMenuCardAndTheWindowsCopiedVideo)
{
    // A second window on the same document, used to show that a copied video is kept by the window
    // state and not by the document.
    DocumentWindowState otherWindow(document, std::nullopt);
    const auto slide = std::make_shared<Slide>();
    card(1)->slide.set(slide);
    EXPECT_EQ(menuOn(1)->action(Item::copyVideo), nullptr) << "a slide without a movie";
    EXPECT_EQ(menuOn(1)->action(Item::slide)->text(), QStringLiteral("Remove Slide from Card"));

    slide->mediaItem.set(movie(QStringLiteral("clip.mp4")));
    auto menu = menuOn(1);
    ASSERT_NE(menu->action(Item::copyVideo), nullptr);
    // The card has a slide and could take a video, so the item is missing only because this window
    // has not copied one.
    EXPECT_EQ(menu->action(Item::pasteVideo), nullptr) << "nothing copied yet";
    menu->action(Item::copyVideo)->trigger();
    ASSERT_TRUE(state->copiedVideo.get());

    EXPECT_EQ(menuOn(0)->action(Item::pasteVideo), nullptr) << "a card without a slide takes no video";
    // Set before the snapshot is taken, so undoing the paste must lead back to an empty slide and
    // not to a card without one.
    card(2)->slide.set(std::make_shared<Slide>());
    EXPECT_EQ(menuOn(2, &otherWindow)->action(Item::pasteVideo), nullptr) << "the copy belongs to its window";

    const auto before = DocumentSnapshot::of(*document);
    menuOn(2)->action(Item::pasteVideo)->trigger();
    const auto pasted = card(2)->slide.get()->mediaItem.get();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->filename.get(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(pasted->volume.get(), 0.5f);
    // Compares pointers: if both slides shared one media item, a later change to one would show on
    // the other.
    EXPECT_NE(pasted, slide->mediaItem.get()) << "an object of its own";
    expectUndoRedo(before);
}

TEST_F(CardContextMenuTest, EachActionWorksOnTheCardTheMenuWasOpenedOn)
{
    struct Case {
        const char* what;
        int menuCard;
        std::vector<int> selected;
        Item item;
        QStringList texts;
    };
    // Where another card is selected, the action must still hit the menu card. Duplicating A and C
    // puts both copies as one block in front of the original C, giving A, B, A, C, C. Adding a
    // slide leaves the texts alone, so there the undo check is what requires a step to be
    // recorded.
    const Case cases[] = {
        {"insert before", 1, {2}, Item::insertBefore, {"A", "", "B", "C"}},
        {"insert after", 1, {2}, Item::insertAfter, {"A", "B", "", "C"}},
        {"insert after the last card", 2, {}, Item::insertAfter, {"A", "B", "C", ""}},
        {"duplicate with another card selected", 1, {2}, Item::duplicate, {"A", "B", "B", "C"}},
        {"duplicate the first card", 0, {}, Item::duplicate, {"A", "A", "B", "C"}},
        {"delete with another card selected", 1, {2}, Item::remove, {"A", "C"}},
        {"duplicate a selection holding the menu card", 2, {0, 2}, Item::duplicate, {"A", "B", "A", "C", "C"}},
        {"delete a selection holding the menu card", 2, {0, 2}, Item::remove, {"B"}},
        {"add a slide", 0, {}, Item::slide, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp once per test, not per case. Calling it again gives each case a
        // new document with A, B, C and an undo history of its own.
        SetUp();
        selection.clear();
        for (int row : c.selected) selection.push_back(card(row));
        // A copy of the list of pointers, which also keeps the cards alive. In the delete cases
        // the selection is expected to go on holding cards that have left the script.
        const auto selectedBefore = selection;
        const auto before = DocumentSnapshot::of(*document);
        // The temporary menu lives until the end of this statement, so it is still there while
        // trigger() runs the action.
        menuOn(c.menuCard)->action(c.item)->trigger();
        EXPECT_EQ(cardTexts(*document), c.texts);
        EXPECT_EQ(selection, selectedBefore) << "the selection is left as it was";
        expectUndoRedo(before);
    }
}

TEST_F(CardContextMenuTest, DuplicatesAreNewCardsWithTheSameContent)
{
    card(1)->setText(QStringLiteral("# Title\nSpoken words"));
    menuOn(1)->action(Item::duplicate)->trigger();
    const auto copy = card(1);
    // The copy and its original now sit at rows 1 and 2. They must differ in id, as cards are
    // looked up by it.
    EXPECT_NE(copy->id(), card(2)->id());
    Json a = copy->toJson(), b = card(2)->toJson();
    // The id is the one field allowed to differ, so it is taken out of both before everything else
    // is compared.
    a.erase("id");
    b.erase("id");
    EXPECT_EQ(a, b);
}

TEST_F(CardContextMenuTest, RemovingTheSlideCanBeUndoneWithItsMovie)
{
    const auto slide = std::make_shared<Slide>();
    slide->mediaItem.set(movie(QStringLiteral("clip.mp4")));
    card(0)->slide.set(slide);
    // The same item removes a slide or adds one, depending on whether the card has one when the
    // menu is made.
    menuOn(0)->action(Item::slide)->trigger();
    EXPECT_EQ(card(0)->slide.get(), nullptr);
    EXPECT_EQ(menuOn(0)->action(Item::slide)->text(), QStringLiteral("Add Slide"));
    document->undoManager()->undo();
    // Undo must put back the very same slide object, not an equal one, and so its movie comes back
    // with it.
    EXPECT_EQ(card(0)->slide.get(), slide);
    EXPECT_EQ(slide->mediaItem.get()->filename.get(), QStringLiteral("clip.mp4"));
}

TEST_F(CardContextMenuTest, CopyPutsTheMenuCardOrTheSelectionOnTheClipboard)
{
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::vector<int> copied;
    };
    // The menu is opened on row 1. With rows 0 and 2 selected only row 1 is copied; with rows 0
    // and 1 selected both are, in that order. Copying leaves the document alone, so the cases can
    // share one.
    const Case cases[] = {
        {"a selection without the menu card", {0, 2}, {1}},
        {"a selection with it", {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selection.clear();
        for (int row : c.selected) selection.push_back(card(row));
        menuOn(1)->action(Item::copy)->trigger();
        // Reads the clipboard back the way a paste would, and the original id in each record tells
        // which card it came from.
        const auto read = CardPasteboard::read(QGuiApplication::clipboard()->mimeData());
        ASSERT_TRUE(read.records);
        // Has to be an ASSERT, because the loop below indexes the records by the expected count.
        ASSERT_EQ(read.records->size(), c.copied.size());
        for (size_t i = 0; i < c.copied.size(); ++i)
            EXPECT_EQ((*read.records)[i]->originalID(), card(c.copied[i])->id());
    }
}

TEST_F(CardContextMenuTest, CopyDeepLinkLeavesOnlyTheLinkOnTheClipboard)
{
    menuOn(2)->action(Item::copyDeepLink)->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The list must match exactly: card data left beside the text would make a later paste insert
    // a card instead of the link.
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    const QString link = data->text();
    EXPECT_EQ(link, QStringLiteral("vantle://card/") + card(2)->id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(link.size(), 14 + 36);
    // Only the id is in capitals. Raising the whole link and then restoring the prefix must give
    // the same link again.
    EXPECT_EQ(link, link.toUpper().replace(QStringLiteral("VANTLE://CARD/"), QStringLiteral("vantle://card/")));
}

TEST_F(CardContextMenuTest, PasteImageMakesTheClipboardPictureTheSlidePicture)
{
    auto* text = new QMimeData;
    text->setText(QStringLiteral("only words"));
    QGuiApplication::clipboard()->setMimeData(text);
    // Serves both halves of the test: the text attempt must leave the document equal to it, and
    // undoing the real paste must lead back to its script.
    const auto before = DocumentSnapshot::of(*document);
    menuOn(1)->action(Item::pasteImage)->trigger();
    EXPECT_EQ(DocumentSnapshot::of(*document), before) << "text is no picture";

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(picture);
    // Card 1 has no slide yet, so pasting has to make one as well as set its picture, and a single
    // undo has to take back both.
    menuOn(1)->action(Item::pasteImage)->trigger();
    ASSERT_NE(card(1)->slide.get(), nullptr);
    const auto name = card(1)->slide.get()->backgroundImageFilename.get();
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->startsWith(QStringLiteral("Pasted Image "))) << name->toStdString();
    // The name on the slide is not enough, since the picture itself must be stored in the
    // container under that name.
    EXPECT_NE(document->container()->child(*name), nullptr);
    expectUndoRedo(before);
}

TEST_F(CardContextMenuTest, DeletingTheCurrentCardMakesTheNextOneCurrent)
{
    document->script()->selectCard(card(1)->id());
    // Read before the deletion, because afterwards only rows 0 and 1 remain and card(2) would be
    // out of range.
    const QUuid next = card(2)->id();
    menuOn(1)->action(Item::remove)->trigger();
    EXPECT_EQ(document->script()->currentCardId.get(), next);
}

} // namespace
} // namespace vantle::test
