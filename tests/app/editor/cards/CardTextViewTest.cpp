// Images into card text: a pasted image (PNG or TIFF, stored as PNG) or a dropped image
// file lands in the document's "Media" folder under a free, safe name and the card gets
// an image line naming exactly that file at the caret or drop point, as one edit; pasted
// text stays text; a drop of another file leaves the text alone and goes to the import.
#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/PastedImage.h"
#include "app/editor/cards/TextViewEditor.h"
#include "app/shell/FontScale.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/editor/window/CardListFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace vantle::test {
namespace {

QByteArray imageBytes(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool isPNG(const QByteArray& bytes)
{
    return bytes.startsWith("\x89PNG");
}

TEST(PastedImageTest, NamesComeFromTheHtmlSourceOrTheDateAndAreSafePNGNames)
{
    const QDateTime now(QDate(2026, 12, 20), QTime(1, 2, 3));
    struct Case {
        const char* name;
        QByteArray html;
        QString expected;
    };
    const Case cases[] = {
        {"screenshot", {}, "pasted-2026-12-20 01-02-03.png"},
        {"web image", R"(<p><img src="https://example.com/pics/x.png" alt=""></p>)", "x.png"},
        {"jpeg source stored as png", R"(<img src="https://example.com/a/photo.JPG">)", "photo.png"},
        {"traversal in the source", R"(<img src="file:///tmp/../../.bashrc">)", ""},
        {"no img tag", "<b>bold</b>", "pasted-2026-12-20 01-02-03.png"},
        {"invalid UTF-8", "<img src=\"\xff\xfe.png\">", "pasted-2026-12-20 01-02-03.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pasted = PastedImage::fromBytes(imageBytes("PNG"), c.html, now);
        ASSERT_TRUE(pasted);
        EXPECT_TRUE(isPNG(pasted->png));
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(pasted->preferredName, c.expected);
        } else {
            EXPECT_FALSE(pasted->preferredName.contains(QLatin1Char('/')));
            EXPECT_FALSE(pasted->preferredName.startsWith(QLatin1Char('.')));
            EXPECT_TRUE(pasted->preferredName.endsWith(QStringLiteral(".png")));
        }
    }
    EXPECT_FALSE(PastedImage::fromBytes("not an image", {}, now));
    EXPECT_FALSE(PastedImage::fromBytes({}, {}, now));
    const auto tiff = PastedImage::fromBytes(imageBytes("TIFF"), {}, now);
    ASSERT_TRUE(tiff);
    EXPECT_TRUE(isPNG(tiff->png)) << "stored as PNG whatever arrived";
}

// The text flows around the edit zone line by line: the lines beside it end left of it,
// the lines below it (of the same paragraph too) use the whole width, and a zone taken
// away gives the width back.
TEST(CardTextViewLayoutTest, LinesBesideTheExclusionAreaEndLeftOfItAndLinesBelowItUseTheWholeWidth)
{
    CardTextView view;
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    const QString words = QString(QStringLiteral("spoken words ")).repeated(12);
    view.setPlainText(words + QStringLiteral("\nshort\n") + words);
    const QRectF zone(250, 0, 150, 30);
    view.setExclusionRect(zone);
    EXPECT_EQ(view.exclusionRect(), zone);

    // Every line of the text, in the view's coordinates.
    const auto lines = [&] {
        (void)view.document()->documentLayout()->documentSize();   // lays the whole text out
        std::vector<QRectF> rects;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                rects.push_back(QRectF(line.naturalTextRect()).translated(block.layout()->position()));
            }
        return rects;
    };
    const QTextBlock first = view.document()->begin();
    ASSERT_GT(first.layout()->lineCount(), 2) << "the first paragraph wraps below the zone";
    int beside = 0;
    int below = 0;
    for (const QRectF& line : lines()) {
        if (line.top() < zone.bottom()) {
            ++beside;
            EXPECT_LE(line.right(), zone.left()) << "a line beside the zone at " << line.top();
            EXPECT_GT(line.right(), zone.left() / 2) << "and it fills its room";
        } else if (line.width() > zone.left()) {
            ++below;
        }
    }
    EXPECT_GT(beside, 0);
    EXPECT_GT(below, 1) << "lines of the first paragraph and of the last one below the zone take the whole width";

    view.setExclusionRect({});
    EXPECT_GT(lines().front().right(), zone.left());
    EXPECT_EQ(view.toPlainText(), words + QStringLiteral("\nshort\n") + words);
}

// Clicks find the text as it is laid out around the zone: a click on a line below the
// zone puts the caret where it was clicked, and the caret is drawn on that line.
TEST(CardTextViewLayoutTest, ClicksAndTheCaretFindTheTextLaidOutAroundTheZone)
{
    CardTextView view;
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    const QString words = QString(QStringLiteral("spoken words ")).repeated(12);
    view.setPlainText(words);
    view.setExclusionRect(QRectF(250, 0, 150, 30));
    (void)view.document()->documentLayout()->documentSize();
    const QTextLayout* layout = view.document()->begin().layout();
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    ASSERT_GT(last.y() + layout->position().y(), 30);
    const QPointF inLast = layout->position() + QPointF(last.cursorToX(last.textStart() + 3), last.y() + last.height() / 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, inLast.toPoint());
    EXPECT_NEAR(view.textCursor().position(), last.textStart() + 3, 1);
    const QRect caret = view.cursorRect();
    EXPECT_NEAR(caret.center().y(), inLast.y(), last.height() / 2) << "the caret stands on that line";
}

// The View menu's text size is for the script: the typed text, the text shown before the
// change and the text typed after it all take the scaled size, and the words stay as they were.
TEST(CardTextViewLayoutTest, ScriptTextFollowsTheWindowTextScale)
{
    FontScale::reset();
    CardTextView view;
    view.setPlainText(QStringLiteral("first line\nsecond line"));
    view.configureAppearance();
    const auto sizeAt = [&](int position) {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        return cursor.charFormat().font().pointSizeF();
    };
    const qreal base = sizeAt(3);
    ASSERT_GT(base, 0);

    FontScale::set(2.0);
    EXPECT_DOUBLE_EQ(sizeAt(3), base * 2);
    EXPECT_DOUBLE_EQ(sizeAt(15), base * 2) << "every paragraph, not only the first";
    EXPECT_DOUBLE_EQ(view.document()->defaultFont().pointSizeF(), base * 2);
    view.moveCursor(QTextCursor::End);
    view.insertPlainText(QStringLiteral(" typed"));
    EXPECT_DOUBLE_EQ(sizeAt(int(view.toPlainText().size()) - 1), base * 2);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("first line\nsecond line typed"));

    FontScale::reset();
    EXPECT_DOUBLE_EQ(sizeAt(3), base);
}

// Return opens a paragraph wherever the caret is, on an empty line too (every line has the
// card text look, which QTextEdit would otherwise reset instead), replaces a selection,
// and the new paragraph keeps that look.
TEST(CardTextViewTypingTest, ReturnOpensAParagraphEvenOnAnEmptyLine)
{
    struct Case {
        const char* name;
        QString text;
        int start, end;   // the selection before Return
        QString expected;
    };
    const Case cases[] = {
        {"empty text", "", 0, 0, "\n"},
        {"empty last line", "abc\n", 4, 4, "abc\n\n"},
        {"empty line between", "abc\n\ndef", 4, 4, "abc\n\n\ndef"},
        {"end of a line", "abc", 3, 3, "abc\n"},
        {"inside a line", "abc", 1, 1, "a\nbc"},
        {"selection", "abcd", 1, 3, "a\nd"},
    };
    CardTextView view;
    view.resize(400, 300);
    view.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setPlainText(c.text);
        view.configureAppearance();
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(c.start);
        cursor.setPosition(c.end, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(view.toPlainText(), c.expected);
        EXPECT_EQ(view.textCursor().position(), c.start + 1);
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            EXPECT_EQ(block.blockFormat().lineHeight(), 130) << "paragraph " << block.blockNumber();
    }
}

class CardTextViewTest : public CardListFixture {
protected:
    void SetUp() override { CardTextEditorInstaller::install(); }
    void TearDown() override
    {
        window.reset();
        CardTextEditorInstaller::uninstall();
    }
    CardTextView* viewOf(size_t index)
    {
        state->moveFocus(DeckCardListField::markdown(card(index)), DeckCardListField::Reason::any);
        spinEvents();
        auto* editor = qobject_cast<TextViewEditor*>(list->rowFor(card(index)->id())->editor()->textEditor());
        return editor ? editor->textView() : nullptr;
    }
    void paste(CardTextView* view, QMimeData* data)
    {
        QApplication::clipboard()->setMimeData(data);
        spinEvents();
        view->paste();
    }
};

TEST_F(CardTextViewTest, PastedImagesBecomeMediaFilesAndImageLinesAtTheCaret)
{
    open({"Say 🚀 this"});
    CardTextView* view = viewOf(0);
    ASSERT_TRUE(view);
    const int caret = int(QStringLiteral("Say 🚀").size());
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(caret);
    view->setTextCursor(cursor);
    int writes = 0;
    card(0)->sinkText(list, [&](const QString&) { ++writes; });

    auto* first = new QMimeData;
    first->setData(QStringLiteral("image/png"), imageBytes("PNG"));
    first->setHtml(QStringLiteral(R"(<img src="https://example.com/x.png">)"));
    paste(view, first);
    EXPECT_EQ(card(0)->text(), QStringLiteral("Say 🚀\n! x.png\n this"));
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(doc->container()->child(QStringLiteral("x.png")));
    EXPECT_TRUE(isPNG(doc->container()->child(QStringLiteral("x.png"))->contents()));

    // The same name again: a second file, and the line names the second one.
    auto* second = new QMimeData;
    second->setData(QStringLiteral("image/png"), imageBytes("PNG"));
    second->setHtml(QStringLiteral(R"(<img src="https://example.com/x.png">)"));
    cursor.setPosition(0);
    view->setTextCursor(cursor);
    paste(view, second);
    EXPECT_TRUE(card(0)->text().startsWith(QStringLiteral("\n! x 2.png\n")));
    EXPECT_TRUE(doc->container()->child(QStringLiteral("x 2.png")));

    // Text pastes as text.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("plain"));
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
    paste(view, text);
    EXPECT_TRUE(card(0)->text().endsWith(QStringLiteral(" thisplain")));
    undo.undo();
    EXPECT_TRUE(card(0)->text().endsWith(QStringLiteral(" this")));
}

TEST_F(CardTextViewTest, DroppedImageFilesBecomeImageLinesAtTheDropPoint)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("A.PNG"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imageBytes("PNG"));
    }
    const QString other = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("words");
    }
    open({"🚀🚀"});
    CardTextView* view = viewOf(0);
    ASSERT_TRUE(view);

    // Dropped right of the first emoji: the line goes in between, no emoji is split.
    const QPoint between = view->cursorRect(QTextCursor(view->document())).center() +
                           QPoint(QFontMetrics(view->font()).horizontalAdvance(QStringLiteral("🚀")), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    QDragEnterEvent enter(between, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "files are copied, never moved";
    QDropEvent drop(QPointF(between), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QString withoutLine = card(0)->text();
    withoutLine.remove(QStringLiteral("\n! A.PNG\n"));
    EXPECT_NE(withoutLine, card(0)->text());
    EXPECT_EQ(withoutLine, QStringLiteral("🚀🚀"));
    EXPECT_TRUE(doc->container()->child(QStringLiteral("A.PNG")));

    // Another kind of file goes to the import, not into the text.
    const QString before = card(0)->text();
    EXPECT_TRUE(dropURLs(view->viewport(), {QUrl::fromLocalFile(other)}));
    spinEvents();
    EXPECT_EQ(card(0)->text(), before);
    EXPECT_FALSE(doc->container()->child(QStringLiteral("notes.txt")) &&
                 card(0)->text().contains(QStringLiteral("notes.txt")));

}

TEST_F(CardTextViewTest, ADroppedImageThatCannotBeOpenedIsRefusedAndChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.png")));
    open({"Words"});
    CardTextView* view = viewOf(0);
    ASSERT_TRUE(view);
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"a picture that is not there", folder.filePath(QStringLiteral("gone.png"))},
        {"a folder named like a picture", folder.filePath(QStringLiteral("folder.png"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList membersBefore = [&] {
            QStringList names;
            for (const auto& [name, child] : doc->container()->children()) names << name;
            return names;
        }();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.path)});
        const QPoint at = view->cursorRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted()) << "a picture's name: taken while it hovers";
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        spinEvents();
        EXPECT_FALSE(drop.isAccepted()) << "nothing was added, so the drop is not taken";
        EXPECT_EQ(card(0)->text(), QStringLiteral("Words"));
        QStringList membersAfter;
        for (const auto& [name, child] : doc->container()->children()) membersAfter << name;
        EXPECT_EQ(membersAfter, membersBefore);
        EXPECT_FALSE(undo.canUndo());
    }
}

} // namespace
} // namespace vantle::test
