// The background lozenge: present exactly while the slide names a background, its edits
// undoable, pictures dropped on it becoming the background.
#include "EditZoneFixture.h"

#include "app/editor/cards/BackgroundImageButton.h"
#include "app/editor/cards/LozengePopover.h"

#include <QComboBox>
#include <QDropEvent>

namespace vantle::test {
namespace {

// Every test here starts from a card whose slide already names a background, because the lozenge
// under test does not exist without one.
class BackgroundImageButtonTest : public EditZoneFixture {
protected:
    void openWithBackground()
    {
        // The pictures are made before the slide names one of them, and settling comes last so
        // that the lozenge is there when a test looks it up.
        open("Text\n");
        picture("back.png", Qt::red, true);
        picture("other.png", Qt::blue, true);
        card->slide.get()->backgroundImageFilename = QString("back.png");
        settle();
    }
};

TEST_F(BackgroundImageButtonTest, EditsAreUndoableAndTheLozengeFollowsTheBackground)
{
    struct Case {
        const char* name;
        std::function<void(BackgroundImageButton&)> act;
        // No value means the slide ends without a background, and the lozenge is then expected to
        // be gone as well.
        std::optional<QString> background;
        Slide::ContentMode mode;
    };
    const Case cases[] = {
        {"remove", [](BackgroundImageButton& b) { b.remove(); }, std::nullopt, Slide::ContentMode::fit},
        {"pick", [](BackgroundImageButton& b) { b.chooseDocumentImage("other.png"); }, QString("other.png"),
         Slide::ContentMode::fit},
        {"fill", [](BackgroundImageButton& b) { b.setFill(true); }, QString("back.png"), Slide::ContentMode::fill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own document, so neither the edit nor the undo steps of one case
        // reach the next.
        openWithBackground();
        // Starting from fit makes "fill" a real change, and lets the other two cases show that
        // removing or picking a picture leaves the mode alone.
        card->slide.get()->backgroundMode = Slide::ContentMode::fit;
        auto* button = lozenge<BackgroundImageButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "back.png");
        // Taken after the setup, so undoing has to bring back the background and its mode, not the
        // bare document.
        const DocumentSnapshot before = snapshot();
        c.act(*button);
        settle();
        EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), c.background);
        EXPECT_EQ(card->slide.get()->backgroundMode.get(), c.mode);
        EXPECT_EQ(lozenge<BackgroundImageButton>() != nullptr, c.background.has_value());
        expectUndoRedo(before, snapshot());
        // This undo starts from the edited state, so it relies on expectUndoRedo leaving the edit
        // applied.
        doc->undoManager()->undo();
        settle();
        // The lozenge is looked up afresh: in the "remove" case the earlier one went away with the
        // background, so the old pointer must not be used.
        ASSERT_NE(lozenge<BackgroundImageButton>(), nullptr);
        EXPECT_EQ(lozenge<BackgroundImageButton>()->text(), "back.png");
    }
}

TEST_F(BackgroundImageButtonTest, PopoverOffersTheDocumentsPicturesOnly)
{
    openWithBackground();
    // A movie beside the two pictures shows that the list is filtered; the comparison below fails
    // if clip.mov is offered, and also if the order differs.
    doc->container()->setChild("clip.mov", FileWrapper::regularFile("movie"));
    auto* button = lozenge<BackgroundImageButton>();
    button->setEditing(true);
    auto* picker = button->popover()->findChild<QComboBox*>("documentImages");
    ASSERT_NE(picker, nullptr);
    QStringList offered;
    for (int i = 0; i < picker->count(); ++i) offered << picker->itemText(i);
    EXPECT_EQ(offered, QStringList({"back.png", "other.png"}));
    EXPECT_EQ(picker->currentText(), "back.png");
    EXPECT_NE(button->popover()->findChild<QWidget*>("preview"), nullptr);
}

TEST_F(BackgroundImageButtonTest, ADroppedPictureBecomesTheBackgroundAndOtherFilesAreRefused)
{
    openWithBackground();
    auto* button = lozenge<BackgroundImageButton>();
    QMimeData text;
    // The name looks like a picture's, but this test never creates the file, so the drag has to be
    // refused as soon as it enters.
    text.setUrls({QUrl::fromLocalFile(files.filePath("missing.png"))});
    QDragEnterEvent refused(button->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData data;
    data.setUrls({picture("new.jpg")});
    QDragEnterEvent accepted(button->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &accepted);
    // Qt creates drag events as ignored, so this holds only if something accepted the event while
    // sendEvent ran.
    EXPECT_TRUE(accepted.isAccepted());
    QDropEvent dropped(button->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &dropped);
    // The name shown on the lozenge is read only after settling, and from a fresh lookup, since
    // the edit zone may have been rebuilt for the new background.
    settle();
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QString("new.jpg"));
    EXPECT_EQ(lozenge<BackgroundImageButton>()->text(), "new.jpg");
}

} // namespace
} // namespace vantle::test
