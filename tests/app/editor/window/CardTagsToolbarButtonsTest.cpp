// The "Slide Content" buttons of a card: each inserts its line after the line holding the
// caret (the teleprompter line at the caret itself) with the placeholder selected, in one
// undo step whose redo inserts it again; "Image" copies the sample picture in once.
#include "app/editor/window/CardTagsToolbarButtons.h"
#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/DocumentSnapshot.h"

#include <QAbstractButton>
#include <QImage>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class CardTagsToolbarButtonsTest : public ::testing::Test {
protected:
    // Builds a new card, document and undo history on each call, so one test can run many cases
    // without steps left over from the last. The buttons get the address of selection: what they
    // select after an insertion shows up in that member, and the caret given here is what they
    // start from.
    void make(const QString& text, TextRange caret)
    {
        card = std::make_shared<Card>(text);
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                  TarquelleDoc::defaultConfiguration());
        selection = caret;
        closed = 0;
        buttons = std::make_unique<CardTagsToolbarButtons>(
            document, EditedCard{Binding<TextRange>::to(&selection), QRect(), card}, [this] { ++closed; },
            document->undoManager());
    }
    void click(const QString& title)
    {
        // A missing button ends only this helper, not the calling test, which goes on to its own
        // checks and is already marked as failed.
        QAbstractButton* button = buttons->button(title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        button->click();
    }
    // Location and length count UTF-16 units, as QString does, so an emoji outside the basic plane
    // takes two.
    QString selected() const { return card->text().mid(selection.location, selection.length); }

    std::shared_ptr<Card> card;
    std::shared_ptr<TarquelleDoc> document;
    TextRange selection;
    int closed = 0;
    std::unique_ptr<CardTagsToolbarButtons> buttons;
};

TEST_F(CardTagsToolbarButtonsTest, EachButtonInsertsItsLineWithThePlaceholderSelected)
{
    struct Case {
        const char* what;
        QString text;
        TextRange caret;
        QString button;
        QString result;
        QString selected;
    };
    // The caret is a location and a length. For "abc\ndef" with the caret at 1, its line ends at
    // 3, and "\n* Bullet\n" goes in there; the line feed already in the text follows the new one,
    // hence the empty line before "def". An empty card gets no leading line feed. In the emoji
    // case the caret at 1 lies between the two units of the emoji, and the line still ends at 3.
    const Case cases[] = {
        {"a bullet in an empty card", "", {0, 0}, "Bullet", "* Bullet\n", "Bullet"},
        {"a bullet goes under the caret's line", "abc\ndef", {1, 0}, "Bullet", "abc\n* Bullet\n\ndef", "Bullet"},
        {"at the end of a text ending in a line feed", "abc\n", {4, 0}, "Footnote", "abc\n\n^ Footnote\n", "Footnote"},
        {"a quote selects the word Quotation", "abc", {3, 0}, "Quote", "abc\n> Quotation ~ Attribution\n",
         "Quotation"},
        {"a subtitle", "abc", {0, 0}, "Subtitle", "abc\n## Subtitle\n", "Subtitle"},
        {"a paragraph", "abc", {0, 0}, "Paragraph", "abc\n### Paragraph\n", "Paragraph"},
        {"a title goes first", "abc", {2, 0}, "Title", "# Title\nabc", "Title"},
        {"a title after a hash that is no title", "#abc", {0, 0}, "Title", "# Title\n#abc", "Title"},
        {"teleprompter text at the caret, before the selected words", "one two", {4, 3}, "Teleprompter Text",
         "one \nThis text will appear in your teleprompter\ntwo", "This text will appear in your teleprompter"},
        {"a caret past the end counts as the end", "abc", {40, 0}, "Bullet", "abc\n* Bullet\n", "Bullet"},
        {"emoji count as the units they take", "😀x\ny", {1, 0}, "Bullet", "😀x\n* Bullet\n\ny", "Bullet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.text, c.caret);
        click(c.button);
        EXPECT_EQ(card->text(), c.result);
        EXPECT_EQ(selected(), c.selected);
        // Checked before undo and redo, so it counts the one insertion only.
        EXPECT_EQ(closed, 1) << "the panel closes after an insertion";

        UndoManager* undo = document->undoManager();
        undo->undo();
        EXPECT_EQ(card->text(), c.text) << "one undo step";
        // The document is new for each case, so an empty history after one undo proves that text
        // and line feeds went in as a single step.
        EXPECT_FALSE(undo->canUndo());
        undo->redo();
        EXPECT_EQ(card->text(), c.result);
        // A second undo shows that the redo put its own step back on the history.
        undo->undo();
        EXPECT_EQ(card->text(), c.text);
    }
}

TEST_F(CardTagsToolbarButtonsTest, TitleSelectsAnExistingTitleAndChangesNothing)
{
    // The caret at 8 lies inside the title, which starts at 2, after "# ", and is 8 long. The
    // button selects those 8 characters; as nothing is inserted, the panel stays open and no undo
    // step appears.
    make(QStringLiteral("# My title\nwords"), {8, 0});
    click(QStringLiteral("Title"));
    EXPECT_EQ(card->text(), QStringLiteral("# My title\nwords"));
    EXPECT_EQ(selected(), QStringLiteral("My title"));
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(CardTagsToolbarButtonsTest, ImageCopiesTheSamplePictureOnceAndPutsTheCaretAfterItsLine)
{
    make(QStringLiteral("abc"), {0, 0});
    const QString name = CardTagsToolbarButtons::sampleImageName();
    EXPECT_TRUE(name.endsWith(QLatin1String(".jpg")));
    EXPECT_FALSE(QImage::fromData(CardTagsToolbarButtons::sampleImageData()).isNull()) << "a real picture";

    click(QStringLiteral("Image"));
    const QString once = QStringLiteral("abc\n! ") + name + u'\n';
    EXPECT_EQ(card->text(), once);
    // Unlike the other buttons, this one leaves no placeholder selected: the range is empty and
    // stands at the very end, after the line feed.
    EXPECT_EQ(selection, (TextRange{int(once.size()), 0}));
    click(QStringLiteral("Image"));
    // The second press starts from the caret the first one left, on the empty last line, so the
    // line feed that leads the insertion makes an empty line between the two pictures.
    EXPECT_EQ(card->text(), once + QStringLiteral("\n! ") + name + u'\n');
    QStringList media;
    for (const auto& [file, child] : document->container()->children()) media << file;
    EXPECT_EQ(media, QStringList{name}) << "one copy for both lines";
    // Both lines name the same file, so the card counts it twice while the package holds it once.
    EXPECT_EQ(card->mediaFilenames().count(name), 2);
}

TEST_F(CardTagsToolbarButtonsTest, TheButtonsComeInTheirOrder)
{
    make(QString(), {});
    QStringList titles;
    // Only direct children are taken, in the order the panel holds them as children; the check is
    // on that order, not on positions on the screen.
    for (auto* button : buttons->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        titles << button->text();
    EXPECT_EQ(titles, (QStringList{"Teleprompter Text", "Title", "Image", "Bullet", "Quote", "Footnote", "Subtitle",
                                   "Paragraph"}));
}

} // namespace
} // namespace vantle::test
