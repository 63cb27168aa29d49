// The deck editor window's layout decisions: what the editor column shows, the initial
// selection, the card list width kept per window, the sidebar and the Teleprompter button.
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditor.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/editor/window/WindowSceneStorage.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/WindowState.h"

#include "app/model/CardCopies.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QListWidget>

#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace vantle {
namespace {

using test::spinEvents;
using test::spinUntil;
using MainArea = DeckEditorWindow::MainArea;

// Adds a cleanup step to the window fixture, because some tests below write to the shared Settings
// and Presentation objects, which outlive a single test.
class DeckEditorWindowTest : public test::EditorWindowFixture {
protected:
    void TearDown() override
    {
        // Both resets come before the base teardown. Left in place, demo mode or a presented
        // document would carry over into the next test and change which main area its window
        // shows.
        Settings::shared().demoMode = false;
        Presentation::shared().latestDoc = nullptr;
        EditorWindowFixture::TearDown();
    }
};

// chooseMainArea is called on the class, so the rule is checked without a window. A presented
// document with a current card outside demo mode wins even over an empty selection; otherwise the
// selection decides between the editor and the empty area. With all four flags true, demo mode
// rules out the preview and the empty selection then gives empty.
TEST(DeckEditorWindowChoice, LivePreviewOnlyForThisPresentedDocumentWithACurrentCardOutsideDemoMode)
{
    // The fields stand in the order of chooseMainArea's parameters. The rows are filled by
    // position and four of the values are bools, so swapping two of them would still compile.
    const struct {
        bool presentedHere, currentCard, demoMode, selectionEmpty;
        MainArea area;
    } cases[] = {
        {true, true, false, false, MainArea::livePreview},  {true, true, false, true, MainArea::livePreview},
        {false, true, false, false, MainArea::deckEditor},  // another document is presented
        {true, false, false, false, MainArea::deckEditor},  // presented, but no card matches
        {true, true, true, false, MainArea::deckEditor},    // demo mode keeps the editor
        {false, false, false, true, MainArea::empty},       {true, true, true, true, MainArea::empty},
    };
    // The flags are streamed in argument order, so a failure message tells which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(DeckEditorWindow::chooseMainArea(c.presentedHere, c.currentCard, c.demoMode, c.selectionEmpty), c.area)
            << c.presentedHere << c.currentCard << c.demoMode << c.selectionEmpty;
}

TEST_F(DeckEditorWindowTest, OpensOnTheFirstCardAndEditsTheFirstSelectedCardInListOrder)
{
    auto doc = document({QStringLiteral("# One"), QStringLiteral("# Two"), QStringLiteral("# Three"), QStringLiteral("# Four")});
    DocumentWindow* window = openActive(doc);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    const auto& cards = doc->script()->cards();
    // Shared pointers compare by identity, so this asks for the script's own first card and not
    // for one with equal text.
    EXPECT_EQ(editor->windowState().selectedCards.get(), std::vector<std::shared_ptr<Card>>{cards[0]});
    ASSERT_EQ(editor->mainArea(), MainArea::deckEditor);
    EXPECT_EQ(editor->deckEditor()->title(), QStringLiteral("Card 1"));

    // A selection made in reverse still edits the topmost selected card.
    editor->windowState().selectedCards = std::vector<std::shared_ptr<Card>>{cards[3], cards[1]};
    // The events run until the editor has followed the selection; the title is read only after
    // that. Of cards[3] and cards[1] the lower index wins, and titles count from one, hence "Card
    // 2".
    ASSERT_TRUE(spinUntil([&] { return editor->editedCard() == cards[1]; }));
    EXPECT_EQ(editor->deckEditor()->title(), QStringLiteral("Card 2"));
    editor->windowState().selectedCards = std::vector<std::shared_ptr<Card>>{cards[3]};
    ASSERT_TRUE(spinUntil([&] { return editor->editedCard() == cards[3]; }));
    EXPECT_EQ(editor->deckEditor()->title(), QStringLiteral("Card 4"));

    // An empty vector is a valid selection. It takes the editor away rather than leaving the last
    // edited card on show, so deckEditor() is null afterwards.
    editor->windowState().selectedCards = std::vector<std::shared_ptr<Card>>{};
    ASSERT_TRUE(spinUntil([&] { return editor->mainArea() == MainArea::empty; }));
    EXPECT_EQ(editor->deckEditor(), nullptr) << "an empty selection leaves the black area";
}

TEST_F(DeckEditorWindowTest, AnEmptyScriptSelectsNothingAndShowsTheEmptyArea)
{
    // The script is built directly and holds no cards, unlike one from newDocument(), which starts
    // with one. The initial selection must therefore cope with having no first card.
    DocumentWindow* window = openActive(std::make_shared<TarquelleDoc>(std::make_shared<Script>(), TarquelleDoc::defaultConfiguration()));
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->windowState().selectedCards.get().empty());
    EXPECT_EQ(editor->mainArea(), MainArea::empty);
}

// The most common colour of a picture, and its lightest pixel's lightness.
std::pair<QColor, int> groundAndLightest(const QImage& picture)
{
    // Pixels are counted by exact value, so two nearly equal shades count as different colours.
    // With 90 dark pixels and 10 light ones, the dark shade is returned as the ground and the
    // light one gives the lightness.
    QHash<QRgb, int> counts;
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ++counts[pixel];
            // Lightness runs from 0 for black to 255 for white, the scale on which the thresholds
            // in the test below are set.
            lightest = std::max(lightest, QColor(pixel).lightness());
        }
    // Zero is only a starting key: if no pixel has that value its count reads as 0, and the first
    // entry visited replaces it. On a tie the entry visited first stays, and QHash promises no
    // order. An empty picture yields black and 0.
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground)) ground = it.key();
    return {QColor(ground), lightest};
}

TEST_F(DeckEditorWindowTest, TheDarkPartsOfTheWindowDrawNoLightBars)
{
    Script::CardList cards;
    // So many cards make the list much taller than the 700 pixel window, which gives the scroll
    // bar a handle to draw.
    for (int i = 0; i < 200; ++i) cards.push_back(std::make_shared<Card>(QStringLiteral("Card %1").arg(i)));
    DocumentWindow* window =
        openActive(std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration()));
    window->resize(1100, 700);
    // The new size has to be laid out before the scroll range is read and the widgets are grabbed.
    spinEvents();
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    auto* list = editor->findChild<DeckCardList*>();
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->findChild<QScrollArea*>()->verticalScrollBar();
    // With a maximum of 0 there would be nothing to scroll, and the handle check below would mean
    // nothing.
    ASSERT_GT(bar->maximum(), 0) << "two hundred cards scroll, under a short handle";
    auto* divider = editor->findChild<QFrame*>(QStringLiteral("navigationDivider"));
    ASSERT_NE(divider, nullptr);

    // The scroll bar's groove is as dark as the cards' ground, its handle stands out from it;
    // the divider beside the navigation bar is a dim line on the black column.
    const auto [groove, barLightest] = groundAndLightest(bar->grab().toImage());
    EXPECT_LT(groove.lightness(), 80) << qPrintable(groove.name());
    // The difference is relative to the groove: with a groove at 30, the handle needs a pixel
    // lighter than 70.
    EXPECT_GT(barLightest - groove.lightness(), 40) << "the handle must show";
    const auto [column, dividerLightest] = groundAndLightest(divider->grab().toImage());
    // Two bounds hold the line between invisible and glaring: darker than mid-grey, yet lighter
    // than the column it is drawn on.
    EXPECT_LT(dividerLightest, 128) << "no white bar beside Start";
    EXPECT_GT(dividerLightest, column.lightness()) << "the divider still shows";
    // Nor is the splitter handle between the list and the column a light band.
    auto* splitter = editor->findChild<QSplitter*>(QStringLiteral("deckSplitter"));
    ASSERT_NE(splitter, nullptr);
    // indexOf gives -1 when the list is not a direct pane of this splitter, and the handle number
    // below would then be wrong.
    const int listIndex = splitter->indexOf(list);
    ASSERT_GE(listIndex, 0);
    // QSplitter numbers a handle after the pane to its right, so the one following the list is
    // listIndex + 1: a list at index 1 has handle 2 on its far side.
    const QColor handle = groundAndLightest(splitter->handle(listIndex + 1)->grab().toImage()).first;
    EXPECT_LT(handle.lightness(), 80) << qPrintable(handle.name());
}

TEST_F(DeckEditorWindowTest, TheLivePreviewTakesOverWhileThisDocumentIsPresentedUnlessInDemoMode)
{
    auto doc = document({QStringLiteral("# One"), QStringLiteral("# Two")});
    DocumentWindow* window = openActive(doc);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    auto other = document({QStringLiteral("# Elsewhere")});

    Presentation::shared().latestDoc = other;
    other->script()->selectCard(other->script()->cards().front()->id());
    // The expected area is the one already showing, so there is no change to wait for. Running the
    // events gives a mistaken switch to the preview the chance to appear.
    spinEvents();
    EXPECT_EQ(editor->mainArea(), MainArea::deckEditor) << "another document is the presented one";

    // Going live with a card of its own makes this window's document the presented one.
    doc->script()->selectCard(doc->script()->cards().back()->id());
    ASSERT_TRUE(spinUntil([&] { return editor->mainArea() == MainArea::livePreview; }));
    EXPECT_EQ(Presentation::shared().latestDoc.get(), doc);
    EXPECT_EQ(editor->deckEditor(), nullptr);
    // Demo mode is switched on and off with the current card untouched. The preview has to give
    // way and come back by itself, without another selectCard call.
    Settings::shared().demoMode = true;
    ASSERT_TRUE(spinUntil([&] { return editor->mainArea() == MainArea::deckEditor; }));
    Settings::shared().demoMode = false;
    ASSERT_TRUE(spinUntil([&] { return editor->mainArea() == MainArea::livePreview; }));
    // Without a current card there is nothing live to preview. The selection in the list is still
    // there, so the area falls back to the editor and not to empty.
    doc->script()->selectCard(std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return editor->mainArea() == MainArea::deckEditor; }));
}

TEST_F(DeckEditorWindowTest, TheListWidthHasALowerBoundOnlyAndIsKeptForEachWindowOnItsOwn)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    auto first = document({QStringLiteral("# One")});
    auto second = document({QStringLiteral("# Other")});
    const QString firstPath = temp.filePath(QStringLiteral("First.vantle"));
    const QString secondPath = temp.filePath(QStringLiteral("Second.vantle"));
    // Both documents are written to disk first because openDocument takes a path, and the same
    // path is used again at the end to find the kept width.
    first->write(firstPath, TarquelleDoc::ContentType::package);
    second->write(secondPath, TarquelleDoc::ContentType::package);

    QString error;
    DocumentWindow* a = DocumentController::shared().openDocument(firstPath, &error);
    DocumentWindow* b = DocumentController::shared().openDocument(secondPath, &error);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->resize(1280, 800);
    b->resize(1280, 800);
    spinEvents();
    DeckEditorWindow* ea = editorOf(a);
    DeckEditorWindow* eb = editorOf(b);
    EXPECT_EQ(ea->listWidth(), DeckEditorWindow::defaultListWidth);
    // listWidth() is the width the window keeps, cardList()->width() the one the layout gives.
    // They agree here because 1280 pixels have room for 480.
    EXPECT_EQ(ea->cardList()->width(), 480);

    // Dragged far left it stops at 240; far right it has no limit, and the editor column
    // keeps its room while the window is narrower than the list.
    ea->setListWidth(ea->listWidth() - 1000);
    EXPECT_EQ(ea->listWidth(), DeckEditorWindow::minimumListWidth);
    EXPECT_EQ(ea->cardList()->width(), 240);
    // The kept width and the shown one part here: 5000 is stored as asked, while the list on
    // screen gets at most the window's width less the editor's minimum.
    eb->setListWidth(5000);
    EXPECT_EQ(eb->listWidth(), 5000);
    EXPECT_LE(eb->cardList()->width(), eb->width() - DeckEditorWindow::minimumEditorWidth);
    EXPECT_GE(eb->findChild<QWidget*>(QStringLiteral("editorColumn"))->width(), DeckEditorWindow::minimumEditorWidth);
    b->resize(1500, 800);
    spinEvents();
    EXPECT_EQ(eb->listWidth(), 5000) << "a narrow window does not shorten the width it keeps";
    // 1280 less the editor's minimum was the most the list could have before the resize. Exceeding
    // it shows that the extra room went to the list.
    EXPECT_GT(eb->cardList()->width(), 1280 - DeckEditorWindow::minimumEditorWidth) << "a wider window shows more of it";
    // This is the last width set on the second window, so 600, not 5000, is what must come back on
    // reopening.
    eb->setListWidth(600);
    EXPECT_EQ(ea->listWidth(), 240) << "each window has its own width";

    // The splitter handle is the user's way to drag it.
    auto* splitter = ea->findChild<QSplitter*>(QStringLiteral("deckSplitter"));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->handleWidth(), DeckEditorWindow::handleWidth);
    // The sizes add up to the window's 1280 pixels and give the list 100, below its minimum of
    // 240. setSizes does not emit splitterMoved, so the signal is sent by hand to reach whatever
    // follows a drag.
    splitter->setSizes({0, 100, 1180});   // as a drag past the minimum would
    emit splitter->splitterMoved(100, 2);
    EXPECT_GE(ea->listWidth(), DeckEditorWindow::minimumListWidth);

    // Reopened, each document's window restores its own width.
    for (DocumentWindow* window : {a, b}) {
        // Clearing the modified mark keeps close() from putting up the save question, which would
        // block the test in a modal box.
        window->setWindowModified(false);
        window->close();
    }
    // Closed windows are deleted later, and that deletion is a posted event. Sending it here
    // removes them before the path is opened again, so the width has to come from storage and not
    // from a window still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spinEvents();
    DocumentWindow* again = DocumentController::shared().openDocument(secondPath, &error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(editorOf(again)->listWidth(), 600);
    EXPECT_FALSE(editorOf(again)->showingSidebar()) << "the sidebar is not restored";
}

// Documents that were never saved have no path to tell their widths apart, so one window's width
// must not leak into another's.
TEST_F(DeckEditorWindowTest, WindowsOfUnsavedDocumentsKeepTheirListWidthsApart)
{
    DocumentWindow* a = openActive(document({QStringLiteral("# One")}));
    DocumentWindow* b = openActive(document({QStringLiteral("# Two")}));
    for (DocumentWindow* window : {a, b}) window->resize(1280, 800);
    spinEvents();
    editorOf(a)->setListWidth(700);
    EXPECT_EQ(editorOf(a)->listWidth(), 700);
    EXPECT_EQ(editorOf(b)->listWidth(), DeckEditorWindow::defaultListWidth);
    editorOf(b)->setListWidth(300);
    EXPECT_EQ(editorOf(a)->listWidth(), 700);
    // A later new window starts at the default, whatever the others were set to.
    DocumentWindow* c = openActive(document({QStringLiteral("# Three")}));
    // The other two windows are still open at 700 and 300, so neither the last width set nor the
    // first may serve as the default.
    EXPECT_EQ(editorOf(c)->listWidth(), DeckEditorWindow::defaultListWidth);
}

TEST_F(DeckEditorWindowTest, AWindowSavedUnderANameKeepsItsListWidthUnderThatName)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    DocumentWindow* window = openActive(document({QStringLiteral("# One")}));
    window->resize(1280, 800);
    spinEvents();
    // The width is set while the document has no file name yet. It must be found under the path
    // that saveTo gives it afterwards.
    editorOf(window)->setListWidth(320);
    const QString path = temp.filePath(QStringLiteral("Named.vantle"));
    QString error;
    ASSERT_TRUE(window->saveTo(path, &error)) << error.toStdString();
    // No modified mark needs clearing here, since a successful save leaves the window unmodified
    // and close() asks nothing.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spinEvents();
    DocumentWindow* again = DocumentController::shared().openDocument(path, &error);
    ASSERT_NE(again, nullptr) << error.toStdString();
    EXPECT_EQ(editorOf(again)->listWidth(), 320);
}

TEST_F(DeckEditorWindowTest, TheSidebarToggleShowsTheCardsSharingTheSelection)
{
    auto doc = document({QStringLiteral("# One"), QStringLiteral("# Two")});
    DocumentWindow* window = openActive(doc);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->showingSidebar());
    EXPECT_EQ(editor->sidebarToggle()->text(), QStringLiteral("Show Sidebar"));
    EXPECT_TRUE(window->findChildren<QToolBar*>().contains(editor->toolbar())) << "the toolbar is the window's";
    editor->sidebarToggle()->trigger();
    EXPECT_TRUE(editor->showingSidebar());
    EXPECT_EQ(editor->sidebarToggle()->text(), QStringLiteral("Hide Sidebar")) << "it names what a click does";
    auto* sidebar = qobject_cast<QListWidget*>(editor->sidebar());
    ASSERT_NE(sidebar, nullptr);
    // The list is given time to fill, since item(0) and item(1) are used next and would be null
    // without rows.
    ASSERT_TRUE(spinUntil([&] { return sidebar->count() == 2; }));
    // The second row is selected before the first is deselected, so the shared selection does not
    // pass through empty, which would take the editor down in between.
    sidebar->item(1)->setSelected(true);
    sidebar->item(0)->setSelected(false);
    ASSERT_TRUE(spinUntil([&] { return editor->editedCard() == doc->script()->cards()[1]; }));
    editor->sidebarToggle()->trigger();
    EXPECT_FALSE(editor->showingSidebar());
    EXPECT_EQ(editor->sidebarToggle()->text(), QStringLiteral("Show Sidebar"));
}

TEST_F(DeckEditorWindowTest, EditMenuCopyAndPasteActOnTheSelectedCardsOutsideTheCardText)
{
    auto doc = document({QStringLiteral("# One"), QStringLiteral("# Two")});
    DocumentWindow* window = openActive(doc);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    QMenu* edit = menuTitled(window, QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    // Menu texts may carry an & before the shortcut letter, so "&Copy" is compared as "Copy".
    // text() returns a copy, and the menu keeps its own label.
    const auto action = [edit](const QString& title) -> QAction* {
        for (QAction* a : edit->actions())
            if (a->text().remove(u'&') == title) return a;
        return nullptr;
    };
    // The second card is chosen, not the initially selected first, so that the pasted text shows
    // which card was copied.
    editor->windowState().selectedCards = std::vector<std::shared_ptr<Card>>{doc->script()->cards()[1]};
    // The keyboard focus is in the window but in no card's text.
    editor->cardList()->scrollArea()->setFocus();
    spinEvents();
    // The focus must lie inside the editor window for this case to be the one tested; with it
    // elsewhere, Copy and Paste could act on something else.
    ASSERT_TRUE(editor->isAncestorOf(QApplication::focusWidget()));
    // Emptied first, so the card format found below can only have come from this Copy.
    QGuiApplication::clipboard()->clear();
    action(QStringLiteral("Copy"))->trigger();
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(CardCopies::cardMimeType));
    action(QStringLiteral("Paste"))->trigger();
    ASSERT_TRUE(spinUntil([&] { return doc->script()->cards().size() == 3; }));
    QStringList texts;
    for (const auto& card : doc->script()->cards()) texts.append(card->text());
    // Three cards alone would also fit a copy of the wrong one; two cards reading "# Two" prove
    // that the selected card was pasted.
    EXPECT_EQ(texts.count(QStringLiteral("# Two")), 2) << texts.join(u'|').toStdString();
    // One undo must take back the whole paste, from three cards to two.
    doc->undoManager()->undo();
    EXPECT_EQ(doc->script()->cards().size(), 2u);
}

// The toolbar button opens and closes the teleprompter window as the View menu's item and
// its shortcut do (both toggle the shared window state), whoever opened it, and shows
// highlighted while the window is open.
TEST_F(DeckEditorWindowTest, TeleprompterButtonTogglesTheTeleprompterAsTheMenuItemDoes)
{
    DocumentWindow* window = openActive(document({QStringLiteral("# One")}));
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    // The toolbar makes its own widget for an action. The cast yields null if that widget is not a
    // ToolbarButton, whose highlight is checked below.
    auto* button = qobject_cast<ToolbarButton*>(editor->toolbar()->widgetForAction(editor->teleprompterAction()));
    ASSERT_NE(button, nullptr);
    WindowState& state = WindowState::shared();
    // The window state is shared by the whole process, and the steps count on starting from
    // closed: the first toggle has to open.
    ASSERT_FALSE(state.teleprompterWindowVisible.get());
    EXPECT_FALSE(button->highlighted());

    const auto pressButton = [&] { button->click(); };
    const auto chooseMenuItem = [&] { state.toggleTeleprompterWindow(); };
    // Each step starts from the state the one before it left, so their order matters. The pairs
    // cover button then button, menu then button, and button then menu.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool open;
    } steps[] = {{"button opens", pressButton, true},       {"button closes", pressButton, false},
                 {"menu opens", chooseMenuItem, true},      {"button closes what the menu opened", pressButton, false},
                 {"button opens again", pressButton, true}, {"menu closes what the button opened", chooseMenuItem, false}};
    for (const Step& step : steps) {
        step.act();
        spinEvents();
        EXPECT_EQ(state.teleprompterWindowVisible.get(), step.open) << step.what;
        // The controller must exist exactly while the window is open, so closing has to drop it
        // and not merely hide the window.
        EXPECT_EQ(state.teleprompterWindowController() != nullptr, step.open) << step.what;
        // A failed EXPECT does not end the test, so the pointer is checked again before it is
        // used.
        if (step.open && state.teleprompterWindowController()) {
            EXPECT_TRUE(state.teleprompterWindowController()->window()->isVisible()) << step.what;
        }
        EXPECT_EQ(button->highlighted(), step.open) << step.what;
    }
    // Passing false asks for closed outright. A plain toggle would reopen the window after the
    // last step, and the shared state would go on to the next test.
    state.toggleTeleprompterWindow(false);
    spinEvents();
}

} // namespace
} // namespace vantle
