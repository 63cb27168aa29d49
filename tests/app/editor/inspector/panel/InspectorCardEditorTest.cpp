// The inspector's editor of one card in a real document window: which entries it shows
// for the card's content, the undoable slide and card settings and the
// picture-in-picture toggle that registers no undo.
#include "tests/app/editor/inspector/panel/InspectorFixture.h"

#include "app/editor/inspector/ContentModePicker.h"
#include "app/editor/inspector/DocumentImagePicker.h"
#include "app/editor/inspector/SegmentedControl.h"
#include "app/editor/inspector/panel/InspectorCardEditor.h"
#include "app/model/MusicControl.h"
#include "app/shell/Presentation.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace vantle {
namespace {

using test::spinEvents;

// Opens a document in an editor window with the inspector on its card tab, then changes the card
// either directly or by clicking the inspector's controls. After a change the tests fetch the card
// editor again through current(), which lets the window settle and applies a pending rebuild, so
// that entries and controls are read from the widget now shown. Entries are looked up by name, and
// a null result means the section is not there. The document, card and window set by open() are
// shared by the helpers, so open() has to come first.
class InspectorCardEditorTest : public test::InspectorFixture {
protected:
    void TearDown() override
    {
        // The shared presentation outlives the test, so its document is reset before the fixture
        // is torn down.
        Presentation::shared().latestDoc = nullptr;
        // The settings test installs a sink that captures a local list by reference. It has to go
        // even when an assertion ended that test early, or a later log line would write to a list
        // that no longer exists.
        setLogSink(nullptr);
        InspectorFixture::TearDown();
    }
    InspectorCardEditor* open(const QStringList& texts, int selected = 0)
    {
        doc_ = documentOf(texts);
        // Kept so that tests can change the model behind the inspector's back. `selected` has to
        // be the index of an existing card.
        card_ = doc_->script()->cards()[size_t(selected)];
        editor_ = openInspector(doc_, InspectorTab::card, {card_});
        return current();
    }
    InspectorCardEditor* current()
    {
        settle(editor_);
        // The cast gives null when the inspector shows something other than a card editor, which
        // is why callers assert on the result.
        auto* editor = qobject_cast<InspectorCardEditor*>(inspectorOf(editor_)->contentWidget());
        if (editor) editor->rebuildIfNeeded();
        return editor;
    }
    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    // Null until open() has run, and current() relies on it.
    DeckEditorWindow* editor_ = nullptr;
};

TEST_F(InspectorCardEditorTest, EntriesFollowWhatTheCardHas)
{
    InspectorCardEditor* editor = open({QStringLiteral("# Plain")});
    ASSERT_NE(editor, nullptr);
    const QString always[] = {QStringLiteral("addContent"), QStringLiteral("alignment"), QStringLiteral("contrast"),
                              QStringLiteral("recordButton"), QStringLiteral("demoMode")};
    const QString optional[] = {QStringLiteral("backgroundImage"), QStringLiteral("video"),
                                QStringLiteral("screenSharing"), QStringLiteral("music"), QStringLiteral("triggers"),
                                QStringLiteral("pictureInPicture")};
    for (const QString& name : always) EXPECT_NE(editor->entry(name), nullptr) << name.toStdString();
    for (const QString& name : optional) EXPECT_EQ(editor->entry(name), nullptr) << name.toStdString();

    // `give` changes the card, and `shown` is the full set of optional entries expected
    // afterwards. A shared source and a background image each bring the picture-in-picture entry
    // along, a music cue does not, and an empty trigger list shows nothing.
    const struct {
        const char* what;
        std::function<void()> give;
        QStringList shown;
    } cases[] = {
        {"a shared source", [&] { card_->sharedSourceName = QStringLiteral("Display 1920 x 1080"); },
         {QStringLiteral("screenSharing"), QStringLiteral("pictureInPicture")}},
        {"a music cue", [&] { card_->musicControl = std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("song.mp3"), std::nullopt, 0.5f); }, {QStringLiteral("music")}},
        {"an empty trigger list", [&] { card_->triggers = Card::TriggerList{}; }, {}},
        {"a background image", [&] { card_->slide.get()->backgroundImageFilename = QStringLiteral("back.png"); },
         {QStringLiteral("backgroundImage"), QStringLiteral("pictureInPicture")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four properties are cleared first, so a case never sees what an earlier one gave.
        // Without this the music cue would still show its entry in the empty trigger list case.
        card_->sharedSourceName = std::nullopt;
        card_->musicControl = nullptr;
        card_->triggers = std::nullopt;
        card_->slide.get()->backgroundImageFilename = std::nullopt;
        c.give();
        editor = current();
        ASSERT_NE(editor, nullptr);
        // Checks both directions: for the shared source, "screenSharing" and "pictureInPicture"
        // must exist and the other four optional entries must be null.
        for (const QString& name : optional)
            EXPECT_EQ(editor->entry(name) != nullptr, c.shown.contains(name)) << name.toStdString();
    }
}

TEST_F(InspectorCardEditorTest, EveryInlineImageGetsADropZoneInTheOrderOfItsLine)
{
    InspectorCardEditor* editor = open({QStringLiteral("# Pictures\n! first.png\n* a bullet\n! second.jpg\n"
                                                       "* another bullet\n! third.webp")});
    ASSERT_NE(editor, nullptr);
    QStringList zones;
    // A zone that is not a label is skipped here, which leaves the list short and fails the
    // comparison below.
    for (QWidget* zone : editor->imageDropZones())
        if (auto* label = qobject_cast<QLabel*>(zone)) zones << label->text();
    EXPECT_EQ(zones, (QStringList{"first.png", "second.jpg", "third.webp"}));
}

TEST_F(InspectorCardEditorTest, SlideAndCardSettingsAreUndoableStepsAndPictureInPictureIsNot)
{
    InspectorCardEditor* editor = open({QStringLiteral("# Settings")});
    ASSERT_NE(editor, nullptr);
    // State is read from this one slide object throughout, so undo and redo have to restore its
    // fields in place.
    const auto slide = card_->slide.get();
    slide->backgroundImageFilename = QStringLiteral("back.png");
    // Both names must be in the container: "back.png" is what the slide refers to, and "other.png"
    // is what the image picker has to offer in the background image case.
    doc_->container()->setChild(QStringLiteral("back.png"), FileWrapper::regularFile("png"));
    doc_->container()->setChild(QStringLiteral("other.png"), FileWrapper::regularFile("png"));
    editor = current();
    ASSERT_NE(editor, nullptr);
    UndoManager& undo = *doc_->undoManager();

    // All five settings are compared together, so a step that also disturbs a neighbouring
    // setting, or an undo that misses one, is noticed.
    struct State {
        SlideLayout layout;
        bool darkText, demo;
        SlideContentMode mode;
        std::optional<QString> background;
        bool operator==(const State&) const = default;
    };
    const auto state = [&] {
        return State{slide->layout.get(), slide->darkText.get(), card_->demoMode.get(), slide->backgroundMode.get(),
                     slide->backgroundImageFilename.get()};
    };
    // The argument is a typed null pointer that serves only to name the widget class to find. The
    // section is looked up anew on each call, and the result is null when the section is not
    // shown.
    const auto inBackground = [&](auto* type) -> decltype(type) {
        QWidget* box = current()->entry(QStringLiteral("backgroundImage"));
        return box ? box->findChild<decltype(type)>() : nullptr;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"alignment", [&] { current()->alignmentPicker()->segment(4)->click(); }},
        {"contrast", [&] { current()->contrastPicker()->segment(slide->darkText.get() ? 0 : 1)->click(); }},
        {"demo mode", [&] { current()->demoModeToggle()->click(); }},
        {"background mode",
         [&] {
             auto* picker = inBackground(static_cast<ContentModePicker*>(nullptr));
             // A failing ASSERT inside a lambda leaves only the lambda. The loop's check that the
             // change took then ends the test.
             ASSERT_NE(picker, nullptr);
             // Picks the segment of the other mode, 1 when the slide is on fit and 0 otherwise, so
             // the click is sure to be a change.
             picker->segment(slide->backgroundMode.get() == SlideContentMode::fit ? 1 : 0)->click();
         }},
        {"background image",
         [&] {
             auto* picker = inBackground(static_cast<DocumentImagePicker*>(nullptr));
             ASSERT_NE(picker, nullptr);
             const int row = picker->comboBox()->findText(QStringLiteral("other.png"));
             ASSERT_GE(row, 0);
             picker->comboBox()->setCurrentIndex(row);
             // Qt sends activated() for a choice made by the user, not for setCurrentIndex(), so
             // the signal is emitted by hand to stand in for that choice.
             emit picker->comboBox()->activated(row);
         }},
        {"background removed", [&] { current()->removeBackgroundButton()->click(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // Taken anew in each round. As every round ends undone, each change starts with "back.png"
        // still set, which the three background changes need.
        const State before = state();
        const int steps = undo.undoCount();
        change.change();
        spinEvents();
        // Without this guard a control that did nothing would pass the undo comparison, since
        // before and after would be equal.
        ASSERT_FALSE(state() == before) << "the change took";
        const State after = state();
        EXPECT_EQ(undo.undoCount(), steps + 1);
        undo.undo();
        spinEvents();
        EXPECT_TRUE(state() == before);
        undo.redo();
        spinEvents();
        EXPECT_TRUE(state() == after);
        undo.undo();   // back to the state the next change starts from
        spinEvents();
    }

    // Picture in picture: two log lines and no undo step.
    QStringList lines;
    setLogSink([&](const QString& line) { lines << line; });
    // Set to false explicitly so the click has a known direction and the logged values are fixed.
    // The toggle exists here because the last undo above brought the background image back.
    card_->pictureInPicture = false;
    editor = current();
    ASSERT_NE(editor->pictureInPictureToggle(), nullptr);
    const int steps = undo.undoCount();
    editor->pictureInPictureToggle()->click();
    spinEvents();
    EXPECT_TRUE(card_->pictureInPicture.get());
    EXPECT_EQ(undo.undoCount(), steps);
    // contains() on a string list matches whole lines, so the two spaces before "false" are part
    // of what is checked.
    EXPECT_TRUE(lines.contains(QStringLiteral("toggling pip from  false"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("to true")));
}

TEST_F(InspectorCardEditorTest, RemovingTheOnlyBackgroundContentHidesItsSectionAndThePictureInPictureToggle)
{
    InspectorCardEditor* editor = open({QStringLiteral("# Back")});
    ASSERT_NE(editor, nullptr);
    // The image is the only thing on this card that calls for the picture-in-picture toggle, so
    // removing it has to take both away.
    card_->slide.get()->backgroundImageFilename = QStringLiteral("back.png");
    editor = current();
    ASSERT_NE(editor->entry(QStringLiteral("backgroundImage")), nullptr);
    ASSERT_NE(editor->pictureInPictureToggle(), nullptr);
    editor->removeBackgroundButton()->click();
    // Fetched again because the removal changes which entries exist, and current() applies the
    // rebuild before they are read.
    editor = current();
    EXPECT_EQ(card_->slide.get()->backgroundImageFilename.get(), std::nullopt);
    EXPECT_EQ(editor->entry(QStringLiteral("backgroundImage")), nullptr);
    EXPECT_EQ(editor->pictureInPictureToggle(), nullptr);

    // A single undo has to cover the whole removal.
    doc_->undoManager()->undo();
    editor = current();
    EXPECT_NE(editor->entry(QStringLiteral("backgroundImage")), nullptr) << "undo brings the section back";
}

} // namespace
} // namespace vantle
