// The card list's action bar: where "Add Card" puts the new card and who gets focus,
// undo and redo of the insertion (compared as whole card lists), the keyboard shortcuts,
// "Add Layout..." and "Generate...", "Add Media..." over several files (one that does not
// go in, or goes in as it was, neither stops the others nor passes unsaid), and the bar's
// style at the widths where it changes.
#include "tests/app/editor/window/CardListFixture.h"

#include "app/editor/inspector/LayoutPickerContent.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/MediaItem.h"
#include "platform/core/FileWrapper.h"
#include "platform/media/MovieTranscoder.h"
#include "tests/platform/media/FileSizeLimit.h"
#include "tests/platform/media/GeneratedMovies.h"
#include "tests/support/Prerequisites.h"
#include "app/editor/inspector/TemplateTile.h"

#include <QAction>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QToolButton>

namespace vantle::test {
namespace {

class ActionBarTest : public CardListFixture {
protected:
    struct Notice {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
    };
    // The one message "Add Media..." shows once every chosen file was tried, closed again.
    Notice takeNotice()
    {
        // EXPECT is used here because ASSERT needs a function that returns nothing. The two
        // minutes leave room for a movie to be re-encoded before the message comes.
        QMessageBox* box = nullptr;
        EXPECT_TRUE(spinUntil(
            [&] {
                box = list->findChild<QMessageBox*>();
                return box && box->isVisible();
            },
            120000));
        // The empty notice has no icon and no text, so the caller's own comparisons fail too
        // instead of reading a null box.
        if (!box) return {};
        // Copied out before closing, since the box is expected to be gone after the events that
        // follow.
        const Notice notice{box->icon(), box->text()};
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Add Media..."));
        box->close();
        spinEvents();
        // Fails both when the closed box lingers and when a second one has come up behind it.
        EXPECT_FALSE(list->findChild<QMessageBox*>()) << "one message for the whole run";
        return notice;
    }
};

TEST_F(ActionBarTest, AddCardGoesAfterTheFocusedElseTheSelectedElseTheLastCard)
{
    struct Case {
        const char* name;
        std::optional<int> focused;
        std::optional<int> selected;
        int expectedIndex;
    };
    // The first case sets focus and selection to different cards on purpose: focus on 0 puts the
    // new card at 1, where following the selection of 2 would put it at 3.
    const Case cases[] = {
        {"focused wins over selected", 0, 2, 1},
        {"selected without focus", std::nullopt, 1, 2},
        {"neither: after the last", std::nullopt, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({"A", "B", "C"});
        // Focus first: focusing a card selects it.
        state->focus = c.focused ? std::optional(DeckCardListField::markdown(card(size_t(*c.focused)))) : std::nullopt;
        state->selectedCards = c.selected ? std::vector{card(size_t(*c.selected))} : std::vector<std::shared_ptr<Card>>{};

        list->addCardButton()->click();

        ASSERT_EQ(script().cards().size(), 4u);
        const auto added = card(size_t(c.expectedIndex));
        EXPECT_TRUE(added->text().isEmpty());
        ASSERT_TRUE(added->slide.get());
        EXPECT_EQ(focusedId(), added->id());
        // The reason sets this focus change apart from one made by a click, which carries a
        // different value.
        EXPECT_EQ(state->focusChangeReason, DeckCardListField::Reason::added);
        // The new card's editor holds the keyboard focus.
        ASSERT_TRUE(list->rowFor(added->id()));
        EXPECT_TRUE(list->rowFor(added->id())->editor()->textEditor()->hasEditorFocus());
    }
}

TEST_F(ActionBarTest, UndoRestoresTheExactCardsAndRedoInsertsAFreshCardThatUndoesAgain)
{
    open({"A", "B", "C"});
    const auto before = ids();
    state->focus = DeckCardListField::markdown(card(0));

    list->addCardButton()->click();
    // Remembered to show later that redo makes another card and does not bring this one back.
    const QUuid first = card(1)->id();
    ASSERT_EQ(script().cards().size(), 4u);

    undo.undo();
    EXPECT_EQ(ids(), before);
    ASSERT_TRUE(undo.canRedo());

    // The redo runs the insertion against the state at redo time: after the focused card.
    state->focus = DeckCardListField::markdown(card(2));
    // The first insertion followed card 0 and landed at index 1. With the focus now on card 2 the
    // redo lands at index 3, so it cannot be replaying a stored position.
    undo.redo();
    ASSERT_EQ(script().cards().size(), 4u);
    EXPECT_NE(card(3)->id(), first);
    EXPECT_TRUE(card(3)->text().isEmpty());
    EXPECT_EQ(focusedId(), card(3)->id());

    // The redone insertion is itself undoable.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(ids(), before);
}

TEST_F(ActionBarTest, AnEmptyScriptGetsItsFirstCardAndUndoEmptiesItAgain)
{
    open({});
    list->addCardButton()->click();
    ASSERT_EQ(script().cards().size(), 1u);
    EXPECT_EQ(focusedId(), card(0)->id());
    // Slides come with the first card and go with it on undo, so the answer must change both ways.
    EXPECT_TRUE(script().hasSlides());
    undo.undo();
    EXPECT_TRUE(script().cards().empty());
    EXPECT_FALSE(script().hasSlides());
}

TEST_F(ActionBarTest, ShortcutsAddACardAddALayoutCardAndToggleGeneration)
{
    open({"A", "B"});
    QSignalSpy layouts(list, &DeckCardList::layoutPickerRequested);
    QSignalSpy generation(list, &DeckCardList::textGenerationRequested);
    QWidget* editor = list->rowFor(card(0)->id())->editor()->textEditor();
    state->focus = DeckCardListField::markdown(card(0));
    spinEvents();
    // The keyboard focus may sit on a child of the text editor, so either counts. Keys go to the
    // widget that really has the focus, as typed ones would.
    ASSERT_TRUE(editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
    QWidget* target = QApplication::focusWidget();

    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(script().cards().size(), 3u);
    // The new card follows the focused card 0, so it has index 1 and now holds the focus itself.
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_EQ(card(0)->text(), QStringLiteral("A"));   // the editor did not take the key

    // The template grid opens for a card that joins the script only with a choice; Escape
    // closes it and adds nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(script().cards().size(), 3u);
    ASSERT_EQ(layouts.count(), 1);
    // The signal carries the card that waits for a layout. It is not in the script yet, which is
    // why the count stays at 3 while the grid is open.
    const auto pending = layouts.at(0).at(0).value<std::shared_ptr<Card>>();
    ASSERT_TRUE(pending);
    EXPECT_TRUE(list->pickingNewCardLayout());
    EXPECT_EQ(list->cardForLayout(), pending);
    auto* grid = QApplication::activePopupWidget();
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    spinEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(list->pickingNewCardLayout());
    EXPECT_EQ(script().cards().size(), 3u) << "Escape adds no card";
    EXPECT_FALSE(list->cardForLayout());
    // Focus goes back to the window the popover left.
    list->window()->activateWindow();
    spinEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);

    // Two key combinations lead to the same toggle. The first opens the prompt and the second
    // closes it, so two requests are counted and no prompt is left. The focus widget is asked for
    // again each time, because the prompt may have moved the focus.
    for (auto modifiers : {Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier,
                           Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, modifiers);
    }
    EXPECT_EQ(generation.count(), 2);
    EXPECT_FALSE(list->promptingTextGeneration());   // toggled open, then closed
    EXPECT_EQ(script().cards().size(), 3u);
}

// A chosen layout inserts the card, laid out, after the focused card as one undoable change;
// undo takes it out and redo brings back that same card.
TEST_F(ActionBarTest, ChoosingALayoutInsertsTheLaidOutCardAsOneUndoStep)
{
    open({"A", "B"});
    state->focus = DeckCardListField::markdown(card(0));
    spinEvents();
    // A copy of the list with its shared pointers, so the comparison after undo is about the same
    // card objects in the same order, not about equal texts.
    const Script::CardList before = script().cards();
    list->addLayoutButton()->click();
    ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* picker = QApplication::activePopupWidget()->findChild<LayoutPickerContent*>();
    ASSERT_TRUE(picker);
    ASSERT_FALSE(picker->tiles().isEmpty());
    // Read before the click, because choosing a tile closes the popup and the tiles may go with
    // it.
    const QString chosenId = picker->tiles().first()->slideTemplate().id;
    // Opening the picker alone must not touch the script.
    EXPECT_EQ(script().cards().size(), 2u);
    picker->tiles().first()->click();
    ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    ASSERT_EQ(script().cards().size(), 3u);
    const auto added = card(1);
    EXPECT_EQ(added->templateId.get(), std::optional<QString>(chosenId));
    EXPECT_TRUE(added->slide.get());
    EXPECT_EQ(focusedId(), added->id());
    EXPECT_FALSE(list->pickingNewCardLayout());

    undo.undo();
    EXPECT_EQ(script().cards(), before);
    ASSERT_TRUE(undo.canRedo());
    undo.redo();
    ASSERT_EQ(script().cards().size(), 3u);
    // The same object comes back here, unlike the redo of "Add Card", which makes a new card: the
    // chosen layout belongs to this card and must not be lost.
    EXPECT_EQ(card(1), added);
}

TEST_F(ActionBarTest, AddMediaAddsACardPerFileInOrderAndGoesOnPastAFailure)
{
    open({"A"});
    QStringList asked;
    QStringList extensions;
    // Stands in for the file dialog. The adder below is replaced as well, so no file is read and
    // the paths need not exist.
    list->setMediaChooser([&](const QStringList& allowed) {
        extensions = allowed;
        return std::vector<QUrl>{QUrl::fromLocalFile("/m/one.png"), QUrl::fromLocalFile("/m/two.mov"),
                                 QUrl::fromLocalFile("/m/three.jpg")};
    });
    list->setMediaCardAdder([&](const QUrl& url) {
        asked << url.fileName();
        // A plain false gives no reason, so the message for this file ends after "was not added"
        // with no colon and cause.
        if (url.fileName() == QStringLiteral("two.mov")) return false;
        script().insertNewCard(nullptr)->setText(url.fileName());
        return true;
    });
    list->addMediaButton()->click();

    EXPECT_EQ(asked, (QStringList{"one.png", "two.mov", "three.jpg"}));
    // One card to begin with and two of three files added; the refused one leaves no gap between
    // its neighbours.
    ASSERT_EQ(script().cards().size(), 3u);
    EXPECT_EQ(card(1)->text(), QStringLiteral("one.png"));
    EXPECT_EQ(card(2)->text(), QStringLiteral("three.jpg"));
    EXPECT_EQ(extensions, (QStringList{"png", "jpg", "jpeg", "tiff", "webp", "heic", "mov", "mp4", "m4v", "webm"}));
    const Notice notice = takeNotice();
    EXPECT_EQ(notice.icon, QMessageBox::Warning);
    EXPECT_EQ(notice.text, QStringLiteral("“two.mov” was not added."));
}

TEST_F(ActionBarTest, AddMediaTellsWhatWasNotAddedAndWhyAndImportsTheOthers)
{
    open({"A"});
    QTemporaryDir folder;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // Only the first and third pictures are written; the path of the second chosen file stays
    // without a file, which makes it fail between two that work.
    const QString first = folder.filePath(QStringLiteral("first.png")), third = folder.filePath(QStringLiteral("third.png"));
    ASSERT_TRUE(picture.save(first) && picture.save(third));
    list->setMediaChooser([&](const QStringList&) {
        return std::vector<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(folder.filePath("missing.png")),
                                 QUrl::fromLocalFile(third)};
    });
    LogCapture log;
    list->addMediaButton()->click();
    // Taking the notice first is also the wait for the whole run: it comes only when every file
    // has been tried, so the checks below see the final state.
    const Notice notice = takeNotice();
    // Both pictures came in with a card of their own at the end (a picture names no slot,
    // so only the package has it); the unreadable file got its card but nothing in it,
    // and the user learns which file it was and why.
    ASSERT_EQ(script().cards().size(), 4u);
    EXPECT_TRUE(doc->container()->child(QStringLiteral("first.png")));
    EXPECT_TRUE(doc->container()->child(QStringLiteral("third.png")));
    EXPECT_EQ(notice.icon, QMessageBox::Warning);
    EXPECT_EQ(notice.text, QStringLiteral("“missing.png” was not added: The file “missing.png” could not be read."));
    // The log holds the same sentence the user saw, after a fixed prefix.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Add media failed: ") + notice.text));
}

TEST_F(ActionBarTest, AddMediaTellsAMovieWentInAsItWasAndImportsTheOthers)
{
    VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("ffmpeg")}));
    GeneratedMovies movies;
    QString error;
    ASSERT_TRUE(movies.makePatternMovie(QStringLiteral("talk.mp4"), &error)) << error.toStdString();
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString second = movies.path(QStringLiteral("second.png")), third = movies.path(QStringLiteral("third.png"));
    ASSERT_TRUE(picture.save(second) && picture.save(third));
    QFile original(movies.path(QStringLiteral("talk.mp4")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Read before the import, to be compared byte by byte with what ends up in the package.
    const QByteArray movieBytes = original.readAll();

    open({"A"});
    // The converter is set for the class, not for this list, so it must be taken back before the
    // test ends.
    MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
    list->setMediaChooser([&](const QStringList&) {
        return std::vector<QUrl>{QUrl::fromLocalFile(movies.path(QStringLiteral("talk.mp4"))),
                                 QUrl::fromLocalFile(second), QUrl::fromLocalFile(third)};
    });
    // Declared outside the block because the limit has to end with the block while the notice is
    // still needed after it.
    Notice notice;
    {
        // The converted movie cannot be written, as on a full disk.
        FileSizeLimit full(16 * 1024);
        // The notice is awaited while the limit of 16384 bytes is still in force. Leaving the
        // block right after the click could lift the limit before the converter writes, and the
        // movie would then be re-encoded after all.
        list->addMediaButton()->click();
        notice = takeNotice();
    }
    // Comes ahead of the assertions below, since one of them failing would leave the test with the
    // converter still set for later ones.
    MediaIngestion::setMovieConverter(nullptr);

    ASSERT_EQ(script().cards().size(), 4u);
    ASSERT_TRUE(card(1)->slide.get() && card(1)->slide.get()->mediaItem.get());
    EXPECT_EQ(card(1)->slide.get()->mediaItem.get()->filename.get(), QStringLiteral("talk.mp4"));
    const auto member = doc->container()->child(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->contents(), movieBytes) << "the movie as it was chosen";
    EXPECT_TRUE(doc->container()->child(QStringLiteral("second.png")));
    EXPECT_TRUE(doc->container()->child(QStringLiteral("third.png")));

    // The icon tells the two outcomes apart: a warning when a file is left out, plain information
    // when all went in but one was not re-encoded.
    EXPECT_EQ(notice.icon, QMessageBox::Information) << "every file went in";
    // The cause between the fixed opening and the fixed last line comes from the conversion, so
    // only the two ends are compared.
    EXPECT_TRUE(notice.text.startsWith(
        QStringLiteral("“talk.mp4” was added as it was, because it could not be re-encoded: ")))
        << notice.text.toStdString();
    EXPECT_TRUE(notice.text.endsWith(u'\n' + MediaIngestion::reencodeFailedText)) << notice.text.toStdString();
}

TEST_F(ActionBarTest, TheBarShowsSymbolsOnlyBelow340AndTheCaptionFontBelow400)
{
    open({"A"});
    EXPECT_EQ(list->addCardButton()->text(), QStringLiteral("Add Card"));
    EXPECT_EQ(list->addLayoutButton()->text(), QStringLiteral("Add Layout..."));
    EXPECT_EQ(list->addMediaButton()->text(), QStringLiteral("Add Media..."));
    EXPECT_EQ(list->generateButton()->text(), QStringLiteral("Generate..."));
    // The list's own font is the measure: a caption font is taken to be any smaller size, so the
    // test does not depend on the font of the machine.
    const qreal body = list->font().pointSizeF();
    struct Case {
        int width;
        bool iconOnly;
        bool caption;
        bool compactRows;
    };
    // The widths stand on both sides of each limit. At 339 only the symbols show, in the normal
    // size; from 340 to 399 the text is there in the smaller font; at 400 the font is normal again
    // and the rows stop being compact.
    for (const Case& c : {Case{339, true, false, true}, Case{340, false, true, true}, Case{399, false, true, true},
                          Case{400, false, false, false}}) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 600);
        spinEvents();
        // The limits are about the list's width while the test resizes the window, so both must
        // agree or the case checks the wrong width.
        ASSERT_EQ(list->width(), c.width);
        EXPECT_EQ(list->actionBarIconOnly(), c.iconOnly);
        for (QToolButton* button : {list->addCardButton(), list->addLayoutButton(), list->addMediaButton(),
                                    list->generateButton()}) {
            // A button without an icon has nothing to show as a symbol, so its style is left out
            // of the check; its font is still compared.
            if (!button->icon().isNull()) {
                // Comparing two truth values checks both directions: symbols only below the limit,
                // and some other style from 340 on.
                EXPECT_EQ(button->toolButtonStyle() == Qt::ToolButtonIconOnly, c.iconOnly) << button->text().toStdString();
            }
            EXPECT_EQ(button->font().pointSizeF() < body, c.caption) << button->text().toStdString();
        }
        EXPECT_EQ(list->isCompact(), c.compactRows);
    }
}

} // namespace
} // namespace vantle::test
