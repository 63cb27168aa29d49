// Edit › Paste in a document window as a user meets it: whatever the clipboard holds
// (copied cards with their pictures, rich text, plain text, a picture) becomes cards of
// the window's script next to the selected card, and Edit › Undo takes the paste back.
#include "tests/app/shell/views/AppFixture.h"

#include "app/model/CardCopies.h"
#include "app/model/CardCopy.h"
#include "app/model/Slide.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/DocViewWrapper.h"
#include "platform/core/FileWrapper.h"
#include "tests/support/MenuText.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>

#include <functional>

namespace vantle::test {
namespace {

// Runs Paste, Copy, Cut and Undo through a real window's menu bar and compares the script with the
// card list afterwards. A test opens a window with a chosen row and the focus in the list, fills
// the clipboard, then triggers the menu item by its text. Where the paste lands depends on the
// selected row, and what it does depends on the focused widget, so both are set before the menu is
// used. The clipboard is shared by the whole process and is emptied after each test.
class DocViewWrapperTest : public AppFixture {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        AppFixture::TearDown();
    }

    // A window on a script of `texts` with the card of row `selected` chosen in its list
    // (none for -1), the list holding the keyboard focus as after a click into it.
    DocumentWindow* openWith(const QStringList& texts, int selected)
    {
        DocumentWindow* window = openActive(document(texts));
        QListWidget* list = window->content()->cardList();
        list->setFocus();
        if (selected >= 0) list->setCurrentRow(selected);
        // Lets the events queued by opening, focusing and selecting run before a test looks up
        // menu items, whose enabled state is checked.
        spinEvents();
        return window;
    }
    // Fails when the item is missing or disabled. A failed ASSERT leaves only this function, not
    // the test that called it, so the checks after the call still run.
    static void choose(DocumentWindow* window, const QString& item)
    {
        QAction* action = findAction(menusOf(window->menuBar()), item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        action->trigger();
    }
    // Reads the script itself, while rows() reads the list widget; comparing both shows a script
    // change that the list did not follow.
    static QStringList texts(DocumentWindow* window)
    {
        QStringList out;
        for (const auto& card : window->document()->script()->cards()) out << card->text();
        return out;
    }
    static QStringList rows(DocumentWindow* window)
    {
        QStringList out;
        QListWidget* list = window->content()->cardList();
        for (int row = 0; row < list->count(); ++row) out << list->item(row)->text();
        return out;
    }
    // Records of cards copied from another document, one of them with a picture.
    static QMimeData* copiedCards()
    {
        const auto source = document({QStringLiteral("# Copied title"), QStringLiteral("Second copy")});
        const auto& cards = source->script()->cards();
        // The picture's name is kept on the slide, so the card needs a slide before the name can
        // be set.
        cards[0]->slide.set(std::make_shared<Slide>());
        cards[0]->slide.get()->backgroundImageFilename.set(QStringLiteral("photo.png"));
        // Stored under the same name the slide refers to; that name is the only tie between the
        // card and the bytes.
        source->container()->setChild(QStringLiteral("photo.png"), FileWrapper::regularFile("picture bytes"));
        return new CardCopies(CardCopy::copies(cards, *source));
    }
};

// The caller hands the object on to the clipboard, which takes ownership in setMimeData(), so
// nothing here deletes it.
QMimeData* withText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

TEST_F(DocViewWrapperTest, PasteTurnsTheClipboardIntoCardsAndUndoTakesItBack)
{
    struct Case {
        const char* what;
        QStringList script;
        int selected;   // row, or -1
        // A maker instead of a ready object, because the clipboard takes over what it is given;
        // the data is created only when its case runs.
        std::function<QMimeData*()> clipboard;
        QStringList pasted;
    };
    // The last column is the whole script after the paste. With row 1 of One and Two selected, the
    // two copies take rows 1 and 2 and Two moves to row 3. In the plain text case the run of four
    // line breaks separates two cards without an empty one between them, while the single break
    // before "more" stays inside its card.
    const Case cases[] = {
        {"copied cards go in front of the selected card", {"One", "Two"}, 1, copiedCards,
         {"One", "# Copied title", "Second copy", "Two"}},
        {"without a selection they go to the end", {"One", "Two"}, -1, copiedCards,
         {"One", "Two", "# Copied title", "Second copy"}},
        {"they replace a lone empty card", {""}, -1, copiedCards, {"# Copied title", "Second copy"}},
        {"plain text: a card per paragraph", {"One"}, -1, [] { return withText("Alpha\n\n\n\nBeta\nmore"); },
         {"One", "Alpha", "Beta\nmore"}},
        {"card data that does not read pastes the text beside it", {"One"}, 0,
         [] {
             // Both formats are present, and the records under the card type cannot be read, so
             // the text has to be used. Row 0 is selected, which puts it in front of One.
             QMimeData* data = withText("Fallback");
             data->setData(CardCopies::cardMimeType, "[{\"originalID\": 3}]");
             return data;
         },
         {"Fallback", "One"}},
        {"rich text wins over its plain form", {"One"}, -1,
         [] {
             // The two forms differ in wording, so the resulting card tells which one was read.
             QMimeData* data = withText("plain form");
             data->setHtml("<p>Rich <b>line</b></p>");
             return data;
         },
         {"One", "Rich line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentWindow* window = openWith(c.script, c.selected);
        QGuiApplication::clipboard()->setMimeData(c.clipboard());
        choose(window, QStringLiteral("Paste"));
        EXPECT_EQ(texts(window), c.pasted) << texts(window).join(u'|').toStdString();
        EXPECT_EQ(rows(window), c.pasted) << "the list shows the pasted cards";

        choose(window, QStringLiteral("Undo"));
        EXPECT_EQ(texts(window), c.script) << "one undo takes the whole paste back: " << texts(window).join(u'|').toStdString();
        // Closes the window as an unmodified one, so that the next case starts with its own
        // window.
        window->setWindowModified(false);
        window->close();
    }
}

TEST_F(DocViewWrapperTest, PastedCardsBringTheirPicturesAlong)
{
    DocumentWindow* window = openWith({QStringLiteral("One")}, -1);
    QGuiApplication::clipboard()->setMimeData(copiedCards());
    choose(window, QStringLiteral("Paste"));
    const auto& cards = window->document()->script()->cards();
    // Guards the access to cards[1] below: nothing was selected, so the copies follow One and the
    // first of them, the one with the picture, has index 1.
    ASSERT_EQ(cards.size(), 3u);
    const auto picture = window->document()->container()->child(QStringLiteral("photo.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->contents(), QByteArray("picture bytes"));
    EXPECT_EQ(cards[1]->slide.get()->backgroundImageFilename.get(), QStringLiteral("photo.png"));
}

TEST_F(DocViewWrapperTest, APastedPictureBecomesTheSelectedCardsSlidePicture)
{
    DocumentWindow* window = openWith({QStringLiteral("One"), QStringLiteral("Two")}, 1);
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    choose(window, QStringLiteral("Paste"));
    const auto& cards = window->document()->script()->cards();
    // The picture goes to the existing card's slide; no card is added for it.
    ASSERT_EQ(cards.size(), 2u);
    ASSERT_NE(cards[1]->slide.get(), nullptr);
    const auto name = cards[1]->slide.get()->backgroundImageFilename.get();
    ASSERT_TRUE(name.has_value());
    // Only the start of the generated name is fixed here. The full name is then used to find the
    // stored file, so slide and container must agree on it.
    EXPECT_TRUE(name->startsWith(QStringLiteral("Pasted Image ")));
    EXPECT_NE(window->document()->container()->child(*name), nullptr);

    choose(window, QStringLiteral("Undo"));
    const auto& slide = window->document()->script()->cards()[1]->slide.get();
    // Undo may leave the card without a slide or with a slide that names no picture; either is
    // accepted.
    EXPECT_TRUE(!slide || !slide->backgroundImageFilename.get()) << "the card shows no picture again";
}

TEST_F(DocViewWrapperTest, PasteInATextFieldStaysText)
{
    DocumentWindow* window = openWith({QStringLiteral("One")}, 0);
    auto* field = new QLineEdit(window->content());
    // A widget has to be shown before it can take the keyboard focus, and the focus decides
    // whether Paste goes to the field or to the script.
    field->show();
    field->setFocus();
    spinEvents();
    QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
    choose(window, QStringLiteral("Paste"));
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    EXPECT_EQ(texts(window), QStringList{QStringLiteral("One")});
}

TEST_F(DocViewWrapperTest, CopyAndCutPutTheSelectedCardOnTheClipboardForAnotherWindow)
{
    DocumentWindow* first = openWith({QStringLiteral("One"), QStringLiteral("Two")}, 1);
    choose(first, QStringLiteral("Copy"));
    // The copy is offered in two forms, as card records for another window and as the card's plain
    // text.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(CardCopies::cardMimeType));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Two"));
    EXPECT_EQ(texts(first), (QStringList{"One", "Two"}));

    // Copy leaves the selection alone, so Cut acts on the same card.
    choose(first, QStringLiteral("Cut"));
    EXPECT_EQ(texts(first), QStringList{QStringLiteral("One")});

    DocumentWindow* second = openWith({QStringLiteral("Other")}, -1);
    choose(second, QStringLiteral("Paste"));
    EXPECT_EQ(texts(second), (QStringList{"Other", "Two"}));

    // Opening the second window made that one active, so the first window and its list get the
    // focus back before Undo is chosen there.
    activate(first);
    first->content()->cardList()->setFocus();
    choose(first, QStringLiteral("Undo"));
    EXPECT_EQ(texts(first), (QStringList{"One", "Two"})) << "undo brings the cut card back";
}

} // namespace
} // namespace vantle::test
