// The music popover of a card: the action buttons that make or switch the cue, the cross
// that removes it, and the editor rows each kind of cue shows, with the music file added
// to the document's media folder.
#include "app/editor/cards/MusicEditor.h"
#include "app/editor/cards/MusicPanel.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/MusicControl.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;
using Action = MusicControl::Action;

namespace {

// Drives the music popover against a one-card document and reads the result back from the card,
// not from the panel. A click on an action button writes the cue on the card, and the panel then
// offers the editor whose rows and sliders the tests check. The tests loop over the same action
// list the panel is built with. What is shared between tests is the file chooser, so it is reset
// after each one.
class MusicPanelTest : public ::testing::Test {
protected:
    // The chooser belongs to OpenPanel itself, not to a panel object. A lambda left there would
    // keep references to locals of a test that has ended.
    void TearDown() override { OpenPanel::setChooser({}); }
    std::shared_ptr<Card> card() const { return document.card(0); }
    // Null while the card has no cue. A copy of the pointer is returned, so two results compare
    // equal only if the card still holds the same cue object.
    std::shared_ptr<MusicControl> cue() const { return card()->musicControl.get(); }

    // Must stay above the panel: members are built in declaration order, and the panel's
    // initialiser reads this document.
    PanelDocument document{1};
    MusicPanel panel{document.doc, document.card(0), MusicPanel::buttonActions()};
};

// Uses EXPECT for the open because a fatal ASSERT can't be used in a function that returns a
// value. The file is closed when the QFile goes out of scope, so the bytes are on disk before the
// caller uses the returned path.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

} // namespace

TEST_F(MusicPanelTest, ActionButtonsMakeOrSwitchTheCueAndTheCrossRemovesIt)
{
    for (Action action : MusicPanel::buttonActions()) EXPECT_DOUBLE_EQ(panel.opacity(action), 0.4);
    // isHidden() reads the cross's own flag. isVisible() would prove nothing here, as the panel
    // itself is never shown.
    EXPECT_TRUE(panel.removeButton()->isHidden());
    EXPECT_EQ(panel.editor(), nullptr);
    EXPECT_EQ(panel.actionButton(Action::resume)->text(), QStringLiteral("resume"));

    int notified = 0;
    QObject::connect(card().get(), &ObservableObject::willChange, [&] { ++notified; });
    // With no cue on the card, the click makes one. Its first fade time depends on the action: 5.0
    // s for stop here, but 0.3 s for fade at the end of the test.
    panel.actionButton(Action::stop)->click();
    ASSERT_NE(cue(), nullptr);
    EXPECT_EQ(cue()->action.get(), Action::stop);
    EXPECT_DOUBLE_EQ(cue()->fadeTime.get(), 5.0);
    EXPECT_FLOAT_EQ(cue()->volume.get(), 0.5f);
    EXPECT_DOUBLE_EQ(panel.opacity(Action::stop), 1.0);
    EXPECT_DOUBLE_EQ(panel.opacity(Action::start), 0.4);
    EXPECT_FALSE(panel.removeButton()->isHidden());
    ASSERT_NE(panel.editor(), nullptr);

    // Switching keeps the cue's own fade time and volume; pressing the current one still notifies.
    cue()->fadeTime.set(1.5);
    // 1.5 and 0.9 differ from the 5.0 and 0.5 a new stop cue starts with, so a switch that reset
    // them would be noticed.
    cue()->volume.set(0.9f);
    const auto first = cue();
    panel.actionButton(Action::start)->click();
    // Same object, not just an equal one: the switch changes the action in place, so code already
    // holding the cue keeps following it.
    EXPECT_EQ(cue(), first);
    EXPECT_EQ(cue()->action.get(), Action::start);
    EXPECT_DOUBLE_EQ(cue()->fadeTime.get(), 1.5);
    EXPECT_FLOAT_EQ(cue()->volume.get(), 0.9f);
    EXPECT_TRUE(panel.editor()->showsFileRow());
    // Taken after the switch, so that only notifications from the repeated press are compared. The
    // test asks for more than before, not for an exact number.
    const int before = notified;
    panel.actionButton(Action::start)->click();
    EXPECT_GT(notified, before);
    // Making and switching the cue leave the undo stack empty.
    EXPECT_EQ(document.undo().undoCount(), 0);

    panel.removeButton()->click();
    EXPECT_EQ(cue(), nullptr);
    EXPECT_EQ(panel.editor(), nullptr);
    EXPECT_TRUE(panel.removeButton()->isHidden());
    for (Action action : MusicPanel::buttonActions()) EXPECT_DOUBLE_EQ(panel.opacity(action), 0.4);

    // A cue made after a removal starts afresh: the 1.5 s and 0.9 set on the removed one don't
    // come back.
    panel.actionButton(Action::fade)->click();
    EXPECT_DOUBLE_EQ(cue()->fadeTime.get(), 0.3);
    EXPECT_FLOAT_EQ(cue()->volume.get(), 0.5f);
}

TEST_F(MusicPanelTest, EditorShowsTheRowsOfEachKindOfCue)
{
    // One cue and the rows expected for it. The file row belongs to start alone and the help text
    // to the other actions. Volume needs start with a file, resume or fade. The fade time is
    // missing only for a start cue that has no file yet.
    struct Case {
        Action action;
        bool withFile;
        bool fileRow, volume, fade, help;
    };
    const Case cases[] = {
        {Action::start, false, true, false, false, false}, {Action::start, true, true, true, true, false},
        {Action::pause, false, false, false, true, true},  {Action::resume, false, false, true, true, true},
        {Action::stop, false, false, false, true, true},   {Action::fade, false, false, true, true, true},
        {Action::stop, true, false, false, true, true},    // a file on a non-start cue changes nothing
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: the action's value times ten,
        // plus 1 with a file, so an action of value 2 with a file reads 21.
        SCOPED_TRACE(int(c.action) * 10 + int(c.withFile));
        // Sets the cue on the card directly, without a button, so the panel has to follow a change
        // made from outside.
        card()->musicControl.set(std::make_shared<MusicControl>(
            c.action, c.withFile ? std::optional<QString>("song.mp3") : std::nullopt, std::nullopt, 0.5f));
        // Asked for again in each round, so no pointer from an earlier cue's editor is used.
        MusicEditor* editor = panel.editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->showsFileRow(), c.fileRow);
        EXPECT_EQ(editor->showsVolume(), c.volume);
        EXPECT_EQ(editor->showsFadeTime(), c.fade);
        EXPECT_EQ(editor->showsHelp(), c.help);
        if (c.fileRow) {
            EXPECT_EQ(editor->fileButton()->text(), c.withFile ? QStringLiteral("Change") : QStringLiteral("Select Music..."));
        }
    }

    // The last case left a stop cue on the card. Its volume row isn't shown, yet the slider exists
    // and still writes to the cue.
    MusicEditor* editor = panel.editor();
    editor->volumeSlider()->setValue(editor->volumeSlider()->maximum());
    // The top of the slider lies above full volume: 1.3, shown as 130%.
    EXPECT_FLOAT_EQ(cue()->volume.get(), 1.3f);
    EXPECT_EQ(editor->volumeText()->text(), QStringLiteral("130%"));
    editor->volumeSlider()->setValue(0);
    EXPECT_EQ(editor->volumeText()->text(), QStringLiteral("0%"));
    // The slider counts in tenths of a second, so position 3 gives 0.3 s.
    editor->fadeSlider()->setValue(3);
    EXPECT_DOUBLE_EQ(cue()->fadeTime.get(), 0.3);
    EXPECT_EQ(editor->fadeText()->text(), QStringLiteral("0.3 s"));
    EXPECT_EQ(document.undo().undoCount(), 0);
}

TEST_F(MusicPanelTest, ChosenMusicJoinsTheMediaFolderUnderANameNoOtherFileHas)
{
    QTemporaryDir folder;
    const QString song = writeFile(folder, QStringLiteral("song.mp3"), "new music");
    // Another card's different file of the same name stays as it is.
    document.doc->container()->setChild(QStringLiteral("song.mp3"), FileWrapper::regularFile("older music"));
    // The cue has to be a start cue before the file button is used, as other actions show no file
    // row.
    panel.actionButton(Action::start)->click();
    QStringList offered;
    // Answers inside the call, so the import is finished when click() returns and the checks need
    // no event loop.
    OpenPanel::setChooser([&](QWidget*, const QStringList& extensions, bool, OpenPanel::Answer answer) {
        offered = extensions;
        answer(QUrl::fromLocalFile(song));
    });
    panel.editor()->fileButton()->click();

    EXPECT_TRUE(offered.contains("mp3") && offered.contains("aiff") && offered.contains("m4a"));
    // Fatal on purpose: the next line dereferences the optional.
    ASSERT_TRUE(cue()->fileName.get());
    const QString stored = *cue()->fileName.get();
    // The name is taken by a file with other bytes, so the import has to store this one under a
    // new name instead of overwriting it.
    EXPECT_NE(stored, QStringLiteral("song.mp3"));
    const auto& media = *document.doc->container();
    ASSERT_NE(media.child(stored), nullptr);
    EXPECT_EQ(media.child(stored)->contents(), QByteArray("new music"));
    EXPECT_EQ(media.child("song.mp3")->contents(), QByteArray("older music"));
    // The cue remembers where the music came from, even though its stored name now differs from
    // the name on disk.
    EXPECT_EQ(cue()->originalURL, QUrl::fromLocalFile(song));
    EXPECT_EQ(panel.editor()->fileNameLabel()->text(), stored);
    EXPECT_EQ(panel.editor()->fileButton()->text(), QStringLiteral("Change"));
    EXPECT_TRUE(panel.editor()->showsVolume());

    // Choosing the same file again reuses it; an unreadable or cancelled choice changes nothing.
    EXPECT_TRUE(panel.editor()->importMusic(QUrl::fromLocalFile(song)));
    EXPECT_EQ(*cue()->fileName.get(), stored);
    // Taken after the repeated import, so the comparison covers just the unreadable file and the
    // cancelled choice.
    const DocumentSnapshot before = DocumentSnapshot::of(*document.doc);
    EXPECT_FALSE(panel.editor()->importMusic(QUrl::fromLocalFile(folder.filePath("absent.mp3"))));
    // An empty answer stands for a cancelled dialog.
    OpenPanel::setChooser([](QWidget*, const QStringList&, bool, OpenPanel::Answer answer) { answer(std::nullopt); });
    panel.editor()->fileButton()->click();
    EXPECT_EQ(DocumentSnapshot::of(*document.doc), before);
    EXPECT_EQ(*cue()->fileName.get(), stored);
}
