// The image lozenges of a card's edit zone: their popover actions with undo and redo, and
// pictures (or other files) dropped on them.
#include "EditZoneFixture.h"

#include "app/editor/cards/BackgroundImageButton.h"
#include "app/editor/cards/InlineCardImageButton.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/window/OpenPanel.h"

#include <QDropEvent>
#include <QPushButton>
#include <QTest>

namespace vantle::test {
namespace {

// The fixture gives each test a document with one card and its edit zone. Tests act on a lozenge,
// call settle() where the zone has to catch up, then compare the card's text, the slide and the
// package. Drops go through real Qt drag events, so the lozenge's own handlers decide what is
// accepted.
class InlineCardImageButtonTest : public EditZoneFixture {
protected:
    // The chooser is shared by the whole program, and one test installs a lambda that holds
    // references to its own locals. It has to be emptied before those locals could be called from
    // a later test.
    void TearDown() override { OpenPanel::setChooser({}); }

    // Delivers a drag of `urls` to the lozenge: whether it was accepted, and the drop.
    bool drop(QWidget* target, const QList<QUrl>& urls)
    {
        // Both events keep only a pointer to this data, so it has to live until the second
        // sendEvent() has returned.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Qt sends a drop only to a widget that accepted the drag's entry, so a refusal ends here.
        // False therefore means refused at either stage.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        settle();
        return dropped.isAccepted();
    }
};

TEST_F(InlineCardImageButtonTest, OneLozengePerImageLineInTextOrder)
{
    open("Hello\n! a.png\nMiddle\n! b.png\n! a.png\n");
    QStringList names;
    // The text holds image lines only and the slide has no movie, so the unchecked cast finds an
    // image lozenge each time.
    for (auto* l : zone->lozenges()) names << qobject_cast<InlineCardImageButton*>(l)->filename();
    // "a.png" stands on two lines and gets two lozenges: equal names are not merged.
    EXPECT_EQ(names, QStringList({"a.png", "b.png", "a.png"}));
    EXPECT_EQ(lozenge<InlineCardImageButton>()->text(), "a.png");
}

TEST_F(InlineCardImageButtonTest, PopoverActionsAreUndoableAndRemoveEveryImageLineOfTheFile)
{
    struct Case {
        const char* name;
        std::function<void(InlineCardImageButton&)> act;
        QString text;
        std::optional<QString> background;
    };
    // Both "! a.png" lines go or change together, though the action is called on one lozenge. "Say
    // a.png" stays, because the name there is not at the head of an image line. No background is
    // expected where the action does not set one.
    const Case cases[] = {
        {"remove", [](InlineCardImageButton& b) { b.remove(); }, "Say a.png\nEnd\n", std::nullopt},
        {"move to background", [](InlineCardImageButton& b) { b.moveToBackground(); }, "Say a.png\nEnd\n",
         QString("a.png")},
        {"replace", [this](InlineCardImageButton& b) { b.replaceWith(picture("c.png", Qt::blue)); },
         "! c.png\nSay a.png\n! c.png\nEnd\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("! a.png\nSay a.png\n! a.png\nEnd\n");
        // The third argument puts the picture into the package as well. This comes before the
        // snapshot, so the file counts as part of the starting state.
        picture("a.png", Qt::red, true);
        const DocumentSnapshot before = snapshot();
        c.act(*lozenge<InlineCardImageButton>());
        settle();
        EXPECT_EQ(card->text(), c.text);
        EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), c.background);
        const DocumentSnapshot after = snapshot();
        if (c.background) {
            // Only the text is undone: the background keeps the moved picture.
            doc->undoManager()->undo();
            settle();
            EXPECT_EQ(card->text(), "! a.png\nSay a.png\n! a.png\nEnd\n");
            EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), c.background);
            doc->undoManager()->redo();
            settle();
            EXPECT_EQ(snapshot(), after);
        } else {
            // Undo takes back the text; a file that joined the "Media" folder stays there.
            DocumentSnapshot restored = before;
            // Media is the one part allowed to differ after undo: with "replace", c.png is in
            // `after` but not in `before`. Everything else in the snapshot has to match `before`
            // again.
            restored.media = after.media;
            expectUndoRedo(restored, after);
        }
    }
}

TEST_F(InlineCardImageButtonTest, RemoveFromItsOwnPopoverDropsTheLozengeAndUndoBringsItBack)
{
    open("Intro\n! a.png\n");
    auto* button = lozenge<InlineCardImageButton>();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isEditing());
    QPushButton* remove = nullptr;
    // The button is found by its label, so a changed caption ends in the assertion below and not
    // in a null click.
    for (auto* b : button->popover()->findChildren<QPushButton*>())
        if (b->text() == "Remove") remove = b;
    ASSERT_NE(remove, nullptr);
    // The click takes away the lozenge whose popover holds the clicked button. `button` and
    // `remove` are not used after this; the checks ask the zone for its lozenges afresh.
    remove->click();
    settle();
    EXPECT_EQ(card->text(), "Intro\n");
    EXPECT_TRUE(zone->lozenges().isEmpty());
    doc->undoManager()->undo();
    settle();
    ASSERT_EQ(zone->lozenges().size(), 1);
    EXPECT_EQ(lozenge<InlineCardImageButton>()->filename(), "a.png");
}

TEST_F(InlineCardImageButtonTest, AnImageLineWithoutLineFeedAtTheEndIsLeftAlone)
{
    open("Intro\n! a.png");
    ASSERT_NE(lozenge<InlineCardImageButton>(), nullptr);
    // Removal takes a line together with its line feed. This last line has none, so the text stays
    // and no undo step is recorded.
    lozenge<InlineCardImageButton>()->remove();
    EXPECT_EQ(card->text(), "Intro\n! a.png");
    EXPECT_FALSE(doc->undoManager()->canUndo());
    // Setting the background does not depend on the text edit: the slide takes the name even for a
    // line that removal leaves alone.
    lozenge<InlineCardImageButton>()->moveToBackground();
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QString("a.png"));
}

TEST_F(InlineCardImageButtonTest, ReplaceAsksForAPictureAndACancelledChoiceChangesNothing)
{
    open("! a.png\n");
    // The chooser reads this by reference at each call. Empty stands for a cancelled panel; the
    // second click finds the URL assigned in between.
    std::optional<QUrl> answer;
    QStringList offered;
    OpenPanel::setChooser([&](QWidget*, const QStringList& extensions, bool, OpenPanel::Answer reply) {
        offered = extensions;
        reply(answer);
    });
    auto* button = lozenge<InlineCardImageButton>();
    button->setEditing(true);
    // Looked up again for each click, so no button pointer is kept from one choice to the next.
    auto replaceButton = [&] {
        for (auto* b : button->popover()->findChildren<QPushButton*>())
            if (b->text() == "Replace...") return b;
        return static_cast<QPushButton*>(nullptr);
    };
    const DocumentSnapshot before = snapshot();
    replaceButton()->click();
    // Shows that the chooser was really asked; without it, an unchanged snapshot could also mean
    // that the click did nothing.
    EXPECT_TRUE(offered.contains("png"));
    EXPECT_EQ(snapshot(), before);
    answer = picture("new.png");
    replaceButton()->click();
    settle();
    EXPECT_EQ(card->text(), "! new.png\n");
    EXPECT_TRUE(doc->container()->child("new.png"));
}

TEST_F(InlineCardImageButtonTest, DroppedPicturesReplaceOnlyTheImageLine)
{
    open("! a.png\nSay a.png\n");
    const QUrl first = picture("B.PNG", Qt::green);
    const QUrl second = picture("c.png", Qt::blue);
    // The text file in the middle is skipped without spoiling the drop, and the extension of B.PNG
    // counts in capitals too. The order of the URLs decides which picture takes the line.
    ASSERT_TRUE(drop(lozenge<InlineCardImageButton>(), {first, textFile("notes.txt"), second}));
    // Both pictures join the folder; the first takes the line, the spoken name stays.
    EXPECT_EQ(card->text(), "! B.PNG\nSay a.png\n");
    EXPECT_TRUE(doc->container()->child("B.PNG"));
    EXPECT_TRUE(doc->container()->child("c.png"));
    EXPECT_FALSE(doc->container()->child("notes.txt"));
}

TEST_F(InlineCardImageButtonTest, ADropOfFilesThatAreNoPicturesIsRefusedAndChangesNothing)
{
    open("! a.png\n");
    const DocumentSnapshot before = snapshot();
    QTemporaryDir folder;
    // Four ways to be no picture: a text file, a name with ".png" before its last extension, a
    // picture name with no file behind it, and a folder.
    EXPECT_FALSE(drop(lozenge<InlineCardImageButton>(), {textFile("notes.txt"), textFile("fake.png.txt"),
                                                         QUrl::fromLocalFile(files.filePath("absent.png")),
                                                         QUrl::fromLocalFile(folder.path())}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

TEST_F(InlineCardImageButtonTest, APictureWhoseNameIsTakenIsStoredUnderANewNameThatTheTextNames)
{
    open("! a.png\n");
    picture("a.png", Qt::red, true);
    picture("photo.png", Qt::red, true);
    // Read before the drop, so the later comparison is with the bytes the package held at first.
    const QByteArray older = doc->container()->child("photo.png")->contents();
    // The dropped file has the stored one's name but another colour, so the two differ in content.
    ASSERT_TRUE(drop(lozenge<InlineCardImageButton>(), {picture("photo.png", Qt::yellow)}));
    EXPECT_EQ(doc->container()->child("photo.png")->contents(), older);
    // The number goes between the stem and the extension: "photo.png" is taken, so the new file
    // becomes "photo 2.png". The line has to carry that stored name, or it would show the older
    // picture.
    ASSERT_EQ(card->text(), "! photo 2.png\n");
    EXPECT_NE(doc->container()->child("photo 2.png")->contents(), older);
}

} // namespace
} // namespace vantle::test
