// Cut, Copy and Paste of cards as the Edit menu runs them on a card list: cards copied in
// one open document paste into another with their pictures, cut cards leave and come back
// with undo, and through the desktop's clipboard cards reach a plain-text editor of
// another process as their text, while text copied there pastes as cards.
#include "app/editor/window/CardEditActions.h"
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "app/model/Slide.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/DisplayChild.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Makes one card per string in the given order, so the row numbers used in the tests are indexes
// into texts.
std::shared_ptr<TarquelleDoc> makeDocument(const QStringList& texts)
{
    Script::CardList cards;
    for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

// One open document with its card list's edit actions and selection.
struct OpenDocument {
    // The lambda reads the selection member through this whenever it is called, so a later
    // select() needs no notice to the actions. It holds this object's address, so an OpenDocument
    // must stay where it was built. The selection is declared last and is constructed after the
    // actions, so the lambda may run only once construction is over.
    explicit OpenDocument(const QStringList& texts)
        : document(makeDocument(texts)), host(std::make_unique<QWidget>()),
          actions(new CardEditActions(document, [this] { return selection; }, host.get()))
    {
    }
    // Rows count from zero and must exist in the script, as they are not checked. Cards are kept
    // in the order given, and an empty list clears the selection.
    void select(std::initializer_list<int> rows)
    {
        selection.clear();
        for (int row : rows) selection.push_back(document->script()->cards()[size_t(row)]);
    }
    std::shared_ptr<TarquelleDoc> document;
    std::unique_ptr<QWidget> host;
    // Not deleted here. The actions are built on host, so use the pointer only while host lives.
    CardEditActions* actions;
    Script::CardList selection;
};

// Call this right after the change under test: the state on entry counts as the result that redo
// must restore. The second round shows that a redone change can be undone again. It ends on a
// redo, so the test goes on with the change in place.
void expectUndoRedo(TarquelleDoc& document, const DocumentSnapshot& before)
{
    const DocumentSnapshot after = DocumentSnapshot::of(document);
    UndoManager* undo = document.undoManager();
    for (int round = 0; round < 2; ++round) {
        // A failed ASSERT leaves only this helper, and the calling test carries on after it.
        ASSERT_TRUE(undo->canUndo());
        undo->undo();
        EXPECT_EQ(DocumentSnapshot::of(document).script, before.script) << "undo, round " << round;
        ASSERT_TRUE(undo->canRedo());
        undo->redo();
        EXPECT_EQ(DocumentSnapshot::of(document).script, after.script) << "redo, round " << round;
    }
}

class CardClipboardTest : public ::testing::Test {
protected:
    // Gives card "Two" a picture in both places it needs: the file name on the slide and the bytes
    // in the document's container. A paste into another document has to bring over both.
    void SetUp() override
    {
        const auto& cards = a.document->script()->cards();
        cards[1]->slide.set(std::make_shared<Slide>());
        cards[1]->slide.get()->backgroundImageFilename.set(QStringLiteral("photo.png"));
        a.document->container()->setChild(QStringLiteral("photo.png"), FileWrapper::regularFile("picture bytes"));
    }
    // The clipboard belongs to the application and outlives the fixture, so content left on it
    // would reach the next test.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // GoogleTest builds a new fixture for each test, so both documents start with these cards and
    // no change leaks between tests.
    OpenDocument a{{"One", "Two", "Three"}};
    OpenDocument b{{"X", "Y"}};
};

TEST_F(CardClipboardTest, CardsCopiedInOneDocumentPasteIntoAnotherWithTheirPictures)
{
    a.select({1, 2});
    a.actions->copy();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_TRUE(clipboard->hasFormat(CardCopies::cardMimeType));
    // The text is each card's markdown with a blank line between cards. "Two" has a slide, so its
    // markdown is asked of the card instead of being written out here.
    EXPECT_EQ(clipboard->text(), a.document->script()->cards()[1]->markdownText() + QStringLiteral("\n\nThree"));
    EXPECT_EQ(cardTexts(*a.document), (QStringList{"One", "Two", "Three"})) << "copying changes nothing";

    // Row 1 is "Y", and the pasted cards land in front of the selected card: X, Y becomes X, Two,
    // Three, Y. The tests that select nothing expect them at the end.
    b.select({1});
    const auto before = DocumentSnapshot::of(*b.document);
    b.actions->paste();
    EXPECT_EQ(cardTexts(*b.document), (QStringList{"X", "Two", "Three", "Y"}));
    const auto& pasted = b.document->script()->cards();
    EXPECT_NE(pasted[1]->id(), a.document->script()->cards()[1]->id());
    // Looks the picture up by the name the pasted slide holds, not by "photo.png", so the check
    // stays right if a paste stores the file under another name.
    const auto picture = b.document->container()->child(pasted[1]->slide.get()->backgroundImageFilename.get().value());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->contents(), QByteArray("picture bytes"));
    expectUndoRedo(*b.document, before);

    // The document holds 2 + 2 = 4 cards here, and a second paste of two makes 6.
    b.actions->paste();
    EXPECT_EQ(b.document->script()->cards().size(), 6u) << "the clipboard pastes again";
}

TEST_F(CardClipboardTest, CutCardsLeaveWithOneUndoStepAndPasteElsewhere)
{
    // The two rows are not neighbours, yet the helper undoes just once per round, so that one step
    // must bring both cards back to their own places around "Two".
    a.select({0, 2});
    const auto before = DocumentSnapshot::of(*a.document);
    a.actions->cut();
    EXPECT_EQ(cardTexts(*a.document), QStringList{"Two"});
    expectUndoRedo(*a.document, before);

    // The rounds above end with the cut redone, and undoing and redoing must have left the
    // clipboard with the cut cards.
    b.select({});
    b.actions->paste();
    EXPECT_EQ(cardTexts(*b.document), (QStringList{"X", "Y", "One", "Three"}));
}

TEST_F(CardClipboardTest, ClipboardContentThatCannotBeUsedIsReportedAndChangesNothing)
{
    // This object never goes on the clipboard, so the test owns and frees it.
    std::unique_ptr<QMimeData> copied(CardPasteboard::mimeData(*a.document, a.document->script()->cards()));
    Json newer = json::parse(copied->data(CardCopies::cardMimeType));
    // Only the entry at index 1 is changed and the others stay as written, so the case expects the
    // whole paste to be refused, not just the one card left out.
    newer[1]["card"]["version"] = 7;
    struct Case {
        const char* what;
        QByteArray cardData;
        QString text;
        QStringList pasted;   // empty: refused with a message
    };
    // The first and last cases mark the difference: card data that reads but is too new is refused
    // even with text at hand, while data that does not read as cards gives way to the text. With
    // no text to fall back on, unreadable data is refused too.
    const Case cases[] = {
        {"cards of a newer format, even with text beside them", json::dump(newer), "their text", {}},
        {"card data that does not read, alone", "{\"originalID\"", QString(), {}},
        {"card data that does not read leaves its text to paste", "[1, 2]", "Fallback", {"X", "Y", "Fallback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document per case keeps the cards and undo steps of one paste out of the next.
        OpenDocument target{{"X", "Y"}};
        // Not deleted here, because setMimeData() hands the object over to the clipboard.
        auto* data = new QMimeData;
        data->setData(CardCopies::cardMimeType, c.cardData);
        if (!c.text.isEmpty()) data->setText(c.text);
        QGuiApplication::clipboard()->setMimeData(data);
        // A spy records only signals sent after it is made, so it has to exist before paste().
        QSignalSpy failures(target.actions, &CardEditActions::pasteFailed);
        const auto before = DocumentSnapshot::of(*target.document);
        target.actions->paste();
        if (c.pasted.isEmpty()) {
            ASSERT_EQ(failures.count(), 1);
            EXPECT_FALSE(failures[0][0].toString().isEmpty());
            // Compares whole snapshots, where expectUndoRedo looks at the script part alone: a
            // refused paste may change nothing that a snapshot records.
            EXPECT_EQ(DocumentSnapshot::of(*target.document), before);
            EXPECT_FALSE(target.document->undoManager()->canUndo());
            // The message box must still exist below host when paste() returns. A box that blocked
            // until it was closed would stall the test.
            auto* box = target.host->findChild<QMessageBox*>();
            ASSERT_NE(box, nullptr) << "the user is told";
            EXPECT_EQ(box->text(), failures[0][0].toString());
        } else {
            EXPECT_EQ(failures.count(), 0);
            EXPECT_EQ(cardTexts(*target.document), c.pasted);
        }
    }
}

TEST_F(CardClipboardTest, TheEditMenuFindsTheCardListsActionsFromItsFocusedChild)
{
    auto* child = new QLineEdit(a.host.get());
    EXPECT_EQ(CardEditActions::find(child), a.actions);
    EXPECT_EQ(CardEditActions::find(a.host.get()), a.actions);
    // Has no parent, so a search upwards from it cannot reach the host of the card list.
    QWidget elsewhere;
    EXPECT_EQ(CardEditActions::find(&elsewhere), nullptr);
    a.select({});
    EXPECT_FALSE(a.actions->canCopy());
    a.select({0});
    EXPECT_TRUE(a.actions->canCopy());
    // The same actions object answers before and after, so canPaste() has to follow the
    // clipboard's present content.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(a.actions->canPaste());
    a.actions->copy();
    EXPECT_TRUE(a.actions->canPaste());
}

// The same through the desktop's clipboard, with a plain-text editor of another process
// at the other end. The test process runs offscreen, whose clipboard is its own, so each
// of these tests runs again in a child process on the X display.
class SystemClipboardTest : public CardClipboardTest {
protected:
    // The editor of another process, on the same display.
    void startEditor()
    {
        // Starts from this process's environment so that the editor finds the same display, and
        // sets only the platform plugin itself.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(VANTLE_PLAIN_TEXT_EDITOR), QStringList());
        ASSERT_TRUE(editor.waitForStarted(10000));
    }
    // Sends one line and reads one line back. Text inside a command or an answer travels as
    // base64, since a line break in it would end the line early. After a timeout the check fails
    // and whatever was read is returned, often nothing, so the caller's own check fails as well.
    QByteArray ask(const QByteArray& command)
    {
        editor.write(command + '\n');
        // The editor answers once it is done; the clipboard's owner here must go on
        // serving it meanwhile, so the event loop runs while waiting.
        EXPECT_TRUE(spinUntil([&] { return editor.canReadLine(); }, 30000)) << command.toStdString();
        return editor.readLine().trimmed();
    }
    void TearDown() override
    {
        // Closing the write channel gives the editor the end of its input, which is its cue to
        // quit; it is killed if it has not done so in 5 seconds. A test that never started an
        // editor skips this.
        if (editor.state() != QProcess::NotRunning) {
            editor.closeWriteChannel();
            if (!editor.waitForFinished(5000)) editor.kill();
        }
        CardClipboardTest::TearDown();
    }

    QProcess editor;
};

// In the parent, the test has run in the child (or was skipped) once this returns.
#define RUN_ON_DISPLAY()                             \
    do {                                             \
        bool handled = false;                        \
        vantle::test::runInDisplayChild(handled);    \
        if (handled) return;                         \
    } while (false)

TEST_F(SystemClipboardTest, CopiedCardsPasteIntoAPlainTextEditorAsTheirText)
{
    // Has to come before startEditor(), so that the parent process returns without starting an
    // editor. Being a macro, its return leaves the test body itself.
    RUN_ON_DISPLAY();
    startEditor();
    // The single line break inside the second card must survive as it is, while a blank line
    // separates the two cards.
    OpenDocument plain{{"First card", "Second card\n* a bullet"}};
    plain.select({0, 1});
    plain.actions->copy();
    const QByteArray answer = ask("paste");
    // The answer is "text " and then base64, so mid(5) drops exactly that prefix.
    ASSERT_TRUE(answer.startsWith("text ")) << answer.toStdString();
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(answer.mid(5))),
              QStringLiteral("First card\n\nSecond card\n* a bullet"));
}

TEST_F(SystemClipboardTest, TextCopiedInAPlainTextEditorPastesAsCardsAndUndoTakesThemBack)
{
    RUN_ON_DISPLAY();
    startEditor();
    // The editor's answer does not mean that this process has heard of the new clipboard owner, as
    // that news arrives through the event loop. Hence the wait for the text itself before pasting.
    ASSERT_EQ(ask("copy " + QByteArray("Alpha\n\nBeta\nmore").toBase64()), QByteArray("copied"));
    // The clipboard now belongs to the other process.
    ASSERT_TRUE(spinUntil([] { return QGuiApplication::clipboard()->text() == QLatin1String("Alpha\n\nBeta\nmore"); }));
    b.select({});
    const auto before = DocumentSnapshot::of(*b.document);
    // The blank line divides the text into two cards, and the single line break stays inside the
    // second: "Alpha" and "Beta\nmore".
    b.actions->paste();
    EXPECT_EQ(cardTexts(*b.document), (QStringList{"X", "Y", "Alpha", "Beta\nmore"}));
    expectUndoRedo(*b.document, before);
}

TEST_F(SystemClipboardTest, CardsCopiedInOneDocumentPasteInAnotherThroughTheDesktopClipboard)
{
    RUN_ON_DISPLAY();
    a.select({1});
    a.actions->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(CardCopies::cardMimeType));
    b.select({});
    b.actions->paste();
    EXPECT_EQ(cardTexts(*b.document), (QStringList{"X", "Y", "Two"}));
    // The picture has to come along with the card here too, and is found under the name it had in
    // the first document.
    EXPECT_NE(b.document->container()->child(QStringLiteral("photo.png")), nullptr);
}

} // namespace
} // namespace vantle::test
