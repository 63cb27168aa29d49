// What a user sees in a document window of the running program: the View menu's text size
// reaches the card text but not the window's controls; the Card menu is the selected
// card's however it was selected; the card text flows around the edit zone; the slide
// layout chip stays inside the preview; the layout chooser opens without marking a tile;
// the sidebar's numbers stand beside the thumbnails; the divider beside the navigation
// goes with the recording controls, and the toolbar keeps its place as a recording starts.
// On a private PipeWire this process joins.
#include "tests/app/main/OpenedWindows.h"
#include "tests/app/main/RunningProgram.h"

#include "app/editor/cards/CardEditZoneView.h"
#include "app/editor/cards/CardTextView.h"
#include "app/editor/inspector/LayoutPicker.h"
#include "app/editor/inspector/TemplateTile.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/DeckEditor.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/SidebarCardPreview.h"
#include "app/editor/window/SlidePreviewBox.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/FontScale.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentWindowState.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class DocumentWindowLookWiringTest : public test::AudioSessionSuite {};

CardTextView* textViewOf(DeckCardList& list, const std::shared_ptr<Card>& card)
{
    CardRow* row = list.body()->ensureRow(card->id());
    return row ? row->findChild<CardTextView*>() : nullptr;
}

// The titles of the menu bar's Card menu as it opens.
QStringList cardMenuTitles(QWidget* window)
{
    for (QAction* action : window->findChild<QMenuBar*>()->actions()) {
        if (!action->menu() || action->text().remove(u'&') != QStringLiteral("Card")) continue;
        emit action->menu()->aboutToShow();
        QStringList titles;
        for (QAction* item : action->menu()->actions())
            if (!item->isSeparator()) titles.append(item->text().remove(u'&'));
        return titles;
    }
    return {};
}

QAction* cardMenuLayoutItem(QWidget* window, const QString& title)
{
    QAction* layout = test::menuItem(window->findChild<QMenuBar*>(), QStringLiteral("Card"), QStringLiteral("Layout"));
    if (!layout || !layout->menu()) return nullptr;
    for (QAction* item : layout->menu()->actions())
        if (item->text() == title) return item;
    return nullptr;
}

// View › Increase Text Size twice makes the card text 120 % of its size; the action bar,
// the window root and the layout chip keep theirs, so "Add Layout..." stays whole.
TEST_F(DocumentWindowLookWiringTest, TheTextSizeCommandsScaleTheCardTextButNotTheWindowsControls)
{
    FontScale::reset();
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("# Hello\n\nSecond card"));
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    auto* menuBar = window->findChild<QMenuBar*>();
    QAction* increase = test::menuItem(menuBar, QStringLiteral("View"), QStringLiteral("Increase Text Size"));
    QAction* reset = test::menuItem(menuBar, QStringLiteral("View"), QStringLiteral("Reset Text Size"));
    ASSERT_TRUE(increase && reset);
    CardTextView* text = textViewOf(*list, list->document()->script()->cards()[0]);
    ASSERT_NE(text, nullptr);
    QToolButton* addLayout = list->addLayoutButton();
    ASSERT_NE(addLayout, nullptr);
    auto* root = window->findChild<DocumentWindowRoot*>();
    const double textSize = text->font().pointSizeF();
    const double buttonSize = addLayout->font().pointSizeF();
    const double rootSize = root->font().pointSizeF();
    const QSize buttonHint = addLayout->sizeHint();

    increase->trigger();
    increase->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return std::abs(text->font().pointSizeF() - textSize * 1.2) < 0.01; }))
        << text->font().pointSizeF() << " for " << textSize;
    EXPECT_DOUBLE_EQ(addLayout->font().pointSizeF(), buttonSize);
    EXPECT_EQ(addLayout->sizeHint(), buttonHint) << "the action bar's buttons keep their room";
    EXPECT_DOUBLE_EQ(root->font().pointSizeF(), rootSize);
    const auto* slide = root->deckEditorWindow()->deckEditor()->findChild<SlidePreviewBox*>();
    ASSERT_TRUE(slide && slide->cornerWidget());
    EXPECT_DOUBLE_EQ(slide->cornerWidget()->font().pointSizeF(), rootSize) << "the layout chip";

    reset->trigger();
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(text->font().pointSizeF() - textSize) < 0.01; }));
}

// The Card menu holds the selected card's Layout and Dark Text whether the caret is in the
// card's text or the card was selected by a click on its margin, and its layouts act on
// that card.
TEST_F(DocumentWindowLookWiringTest, TheCardMenuIsTheSelectedCardsHoweverItWasSelected)
{
    const SlideLayout defaultBefore = Slide::defaultLayout();
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("# One\n\n## Two\n* a point"));
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    DocumentWindowState& state = list->windowState();
    const auto cards = list->document()->script()->cards();
    ASSERT_EQ(cards.size(), 2u);
    const auto& second = cards[1];
    ASSERT_TRUE(cards[0]->slide.get() && second->slide.get());
    const SlideLayout firstLayout = cards[0]->slide.get()->layout.get();

    struct Way {
        const char* name;
        std::function<void()> select;
        SlideLayout choice;
    };
    const Way ways[] = {
        {"a click on the card's margin",
         [&] {
             CardRow* row = list->body()->ensureRow(second->id());
             QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, row->height() / 2));
         },
         SlideLayout::center},
        {"the caret in the card's text",
         [&] {
             CardTextView* text = textViewOf(*list, second);
             QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
         },
         SlideLayout::upperThird},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Start from the other card, selected by its margin.
        CardRow* first = list->body()->ensureRow(cards[0]->id());
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(2, first->height() / 2));
        ASSERT_TRUE(test::spinUntil([&] { return state.selectedCards.get() == std::vector<std::shared_ptr<Card>>{cards[0]}; }));

        way.select();
        ASSERT_TRUE(test::spinUntil([&] { return state.selectedCards.get() == std::vector<std::shared_ptr<Card>>{second}; }));
        test::spinEvents();
        const QStringList titles = cardMenuTitles(window);
        ASSERT_GE(titles.size(), 2);
        EXPECT_EQ(titles.mid(0, 2), QStringList({QStringLiteral("Layout"), QStringLiteral("Dark Text")}));
        const QString current = LayoutPicker::layoutDisplayName(second->slide.get()->layout.get());
        QAction* checked = cardMenuLayoutItem(window, current);
        ASSERT_NE(checked, nullptr);
        EXPECT_TRUE(checked->isChecked()) << "the selected card's layout is checked";

        QAction* choice = cardMenuLayoutItem(window, LayoutPicker::layoutDisplayName(way.choice));
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(choice->isEnabled());
        choice->trigger();
        EXPECT_EQ(second->slide.get()->layout.get(), way.choice);
        EXPECT_TRUE(window->isWindowModified());
    }
    EXPECT_EQ(cards[0]->slide.get()->layout.get(), firstLayout) << "the other card kept its layout";
    Slide::setDefaultLayout(defaultBefore);
}

// A card whose edit zone holds the camera picker: the lines beside the zone end left of
// it, the lines below it take the card's whole width.
TEST_F(DocumentWindowLookWiringTest, TheCardTextFlowsAroundTheEditZoneOfACardWithACamera)
{
    test::RunningProgram program;
    const QString words = QString(QStringLiteral("spoken words ")).repeated(30);
    DocumentWindow* window = program.openNewDocument(
        [words] {
            auto doc = TarquelleDoc::fromText(QStringLiteral("# Welcome\n") + words);
            doc->script()->cards()[0]->cameraSourceName = QStringLiteral("Camera");
            return doc;
        },
        true);
    ASSERT_NE(window, nullptr);
    window->resize(1200, 800);
    DeckCardList* list = window->findChild<DocumentWindowRoot*>()->deckEditorWindow()->cardList();
    const auto card = list->document()->script()->cards()[0];
    CardRow* row = list->body()->ensureRow(card->id());
    CardTextView* text = textViewOf(*list, card);
    ASSERT_TRUE(row && text && row->editZone());
    ASSERT_TRUE(test::spinUntil([&] { return row->editZone()->isVisible() && row->editZone()->width() > 0; }));
    test::spinEvents();

    const QRect zone(text->viewport()->mapFrom(row, row->editZone()->geometry().topLeft()), row->editZone()->size());
    ASSERT_GT(zone.left(), text->viewport()->width() / 3) << "the zone stands at the trailing edge";
    (void)text->document()->documentLayout()->documentSize();
    int beside = 0;
    int wide = 0;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QRectF line = layout->lineAt(i).naturalTextRect().translated(layout->position());
            if (line.top() < zone.bottom() && line.bottom() > zone.top()) {
                ++beside;
                EXPECT_LE(line.right(), zone.left()) << "a line under the zone at " << line.top();
            } else if (line.right() > zone.left()) {
                ++wide;
            }
        }
    }
    EXPECT_GT(beside, 0);
    EXPECT_GT(wide, 0) << "no line below the zone took the card's width";
    EXPECT_GE(row->height(), row->editZone()->geometry().bottom()) << "the row holds its zone";
}

// The deck editor's slide layout chip stays inside the preview's column however short
// the window makes the preview.
TEST_F(DocumentWindowLookWiringTest, TheSlideLayoutChipStaysInsideThePreview)
{
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("## Over the shoulder\n* a point"));
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    DeckEditorWindow* editor = window->findChild<DocumentWindowRoot*>()->deckEditorWindow();
    ASSERT_TRUE(test::spinUntil([&] { return editor->deckEditor() != nullptr; }));
    auto* box = editor->deckEditor()->findChild<SlidePreviewBox*>();
    ASSERT_TRUE(box && box->cornerWidget());
    for (const QSize size : {QSize(1400, 900), QSize(900, 420), QSize(800, 240), QSize(800, 200)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        test::spinEvents();
        const QRect chip = box->cornerWidget()->geometry();
        EXPECT_GE(chip.left(), 0) << "the chip reaches under the card list";
        EXPECT_LE(chip.right(), box->width() - 1);
        EXPECT_GE(chip.top(), box->boxRect().top());
    }
}

// The layout chooser opens with no tile marked but the card's template; the focus ring
// shows once the keyboard moves the focus.
TEST_F(DocumentWindowLookWiringTest, TheLayoutChooserMarksOnlyTheCardsTemplate)
{
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("## Two\n* a point"));
    ASSERT_NE(list, nullptr);
    DeckEditorWindow* editor = list->window()->findChild<DocumentWindowRoot*>()->deckEditorWindow();
    ASSERT_TRUE(test::spinUntil([&] { return editor->deckEditor() != nullptr; }));
    auto* chip = qobject_cast<LayoutPicker*>(editor->deckEditor()->findChild<SlidePreviewBox*>()->cornerWidget());
    ASSERT_NE(chip, nullptr);
    chip->click();
    QList<TemplateTile*> tiles;
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* popup = QApplication::activePopupWidget();
        tiles = popup ? popup->findChildren<TemplateTile*>() : QList<TemplateTile*>();
        return !tiles.isEmpty() && tiles.first()->hasFocus();
    }));
    for (TemplateTile* tile : tiles) {
        EXPECT_FALSE(tile->showsFocusRing()) << tile->slideTemplate().name.toStdString();
        EXPECT_FALSE(tile->isCurrent()) << "a card without a template has no current tile";
    }

    QTest::keyClick(tiles.first(), Qt::Key_Tab);
    ASSERT_TRUE(test::spinUntil([&] { return tiles[1]->hasFocus(); }));
    for (TemplateTile* tile : tiles) EXPECT_EQ(tile->showsFocusRing(), tile == tiles[1]) << tile->slideTemplate().name.toStdString();
    QApplication::activePopupWidget()->close();
}

// With the sidebar shown, each card's number stands left of its thumbnail: the face is
// drawn as it is without a number.
TEST_F(DocumentWindowLookWiringTest, TheSidebarsNumbersStandBesideTheThumbnails)
{
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("## What we will cover\n* one\n* two\n\n# Second"));
    ASSERT_NE(list, nullptr);
    DeckEditorWindow* editor = list->window()->findChild<DocumentWindowRoot*>()->deckEditorWindow();
    editor->sidebarToggle()->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return editor->showingSidebar(); }));
    QList<SidebarCardPreview*> previews;
    ASSERT_TRUE(test::spinUntil([&] {
        previews = editor->sidebar()->findChildren<SidebarCardPreview*>();
        return previews.size() == 2 && previews.first()->isVisible() && previews.first()->width() > 0;
    }));
    const auto& doc = *list->document();
    for (SidebarCardPreview* preview : previews) {
        const QRectF face = preview->previewRect();
        EXPECT_GE(face.left(), SidebarCardPreview::numberGutter);
        const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QImage bare(shown.size(), QImage::Format_ARGB32);
        bare.setDevicePixelRatio(shown.devicePixelRatio());
        bare.fill(Qt::transparent);
        {
            QPainter painter(&bare);
            const auto card = doc.script()->cards()[size_t(previews.indexOf(preview))];
            SidebarCardPreview::paint(painter, face, doc, *card, false);
        }
        // Inside the face, away from its rounded corners.
        const qreal ratio = shown.devicePixelRatio();
        const QRect inside = QRectF(face.adjusted(6, 6, -6, -6).topLeft() * ratio, face.adjusted(6, 6, -6, -6).size() * ratio).toRect();
        int differing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor a = shown.pixelColor(x, y), b = bare.pixelColor(x, y);
                differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
            }
        EXPECT_LT(differing, inside.width() * inside.height() / 200) << "something is drawn over the face";
    }
}

// The divider beside the navigation bar shows with the recording controls only; when a
// recording is being made, the window toolbar's items keep their places.
TEST_F(DocumentWindowLookWiringTest, TheDividerGoesWithTheRecordingControlsAndTheToolbarKeepsItsPlace)
{
    Settings& settings = Settings::shared();
    const bool allowedBefore = settings.allowRecording.get();
    settings.allowRecording.set(false);
    test::RunningProgram program;
    DeckCardList* list = program.openActiveCardList(QStringLiteral("# One"));
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    auto* divider = window->findChild<QWidget*>(QStringLiteral("navigationDivider"));
    ASSERT_NE(divider, nullptr);
    EXPECT_FALSE(divider->isVisible()) << "a divider with nothing beside it";
    settings.allowRecording.set(true);
    EXPECT_TRUE(test::spinUntil([&] { return divider->isVisible(); }));

    DeckEditorWindow* editor = window->findChild<DocumentWindowRoot*>()->deckEditorWindow();
    QWidget* teleprompter = editor->toolbar()->widgetForAction(editor->teleprompterAction());
    ASSERT_NE(teleprompter, nullptr);
    test::spinEvents();
    const QPoint place = teleprompter->mapTo(window, QPoint());
    // A recorder that is still being made, as the recording service takes its time; each
    // of the window's Record buttons starts one.
    std::function<void(std::shared_ptr<Recorder>)> pending;
    AppState::setRecorderFactory([&pending](std::function<void(std::shared_ptr<Recorder>)> made) { pending = std::move(made); });
    int pressed = 0;
    for (QAbstractButton* record : window->findChildren<QAbstractButton*>()) {
        if (record->text() != QStringLiteral("Record") || !record->isVisible() || !record->isEnabled()) continue;
        record->click();
        ++pressed;
        test::spinEvents();
        EXPECT_EQ(teleprompter->mapTo(window, QPoint()), place) << "the toolbar moved as the recording started";
    }
    EXPECT_GT(pressed, 0) << "no Record button to press";
    AppState::setRecorderFactory({});
    settings.allowRecording.set(allowedBefore);
}

} // namespace
} // namespace vantle
