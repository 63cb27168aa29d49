// The edit zone's controls follow the card: each exists exactly while the card carries what
// it edits, in the fixed order, and the ones that are edits undo and redo.
#include "EditZoneFixture.h"

#include "app/editor/cards/BackgroundImageButton.h"
#include "app/editor/cards/CardTriggersGroup.h"
#include "app/editor/cards/DemoModeToggle.h"
#include "app/editor/cards/InlineCardImageButton.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/cards/MediaItemButton.h"
#include "app/editor/cards/MusicButton.h"
#include "app/editor/cards/SharedSourceCardSelector.h"
#include "app/control/OBSWebSocketClient.h"
#include "app/editor/window/ScreenCapturePanel.h"
#include "app/shell/LaunchOptions.h"
#include "app/model/MediaItem.h"
#include "app/model/MusicControl.h"
#include "app/model/URLTrigger.h"

#include <QToolButton>

namespace vantle::test {
namespace {

using StudioEditZoneTriggersRowTest = EditZoneFixture;

// Lists the row's controls by class name, in the order they are shown, so one comparison covers
// their kinds, number and order. The tests open a card, change its fields, let the row settle and
// compare; those about edits also take document snapshots and walk through undo and redo. Controls
// come and go with the card's fields, so they are looked up again after a change instead of being
// kept.
QStringList kinds(const StudioEditZoneTriggersRow& row)
{
    QStringList names;
    for (QWidget* w : row.lozenges()) names << w->metaObject()->className();
    return names;
}

TEST_F(StudioEditZoneTriggersRowTest, APlainCardHasNoControlsAndAFullCardShowsThemInOrder)
{
    open("Just text\n");
    EXPECT_TRUE(zone->lozenges().isEmpty());

    // Each image line in the text gets a control of its own, so two of them are expected at the
    // front of the row.
    open("! a.png\nText\n! b.png\n");
    const auto& slide = card->slide.get();
    slide->backgroundImageFilename = QString("back.png");
    slide->mediaItem = std::make_shared<MediaItem>("clip.mp4", "public.mpeg-4", std::nullopt, nullptr, false,
                                                   std::nullopt, false, MediaTime::zero(),
                                                   MediaItem::FollowAction::pause, 1.0f, 1.0f, 1.0f);
    card->cameraSourceName = QString("Camera");   // no video sources in this host: no picker
    card->musicControl = std::make_shared<MusicControl>(MusicControl::Action::fade, std::nullopt, 0.0, 1.0f);
    // An empty list is not the same as no list: the first shows the group, while nullopt further
    // down removes it.
    card->triggers = Card::TriggerList{};
    card->demoMode = true;
    card->sharedSourceName = QString("Display 1920 x 1080");
    settle();
    // The order is the row's own, not that of the assignments: music was set before the triggers,
    // demo mode and shared source, yet comes last. The camera name adds nothing to the eight
    // controls.
    EXPECT_EQ(kinds(*zone), QStringList({"vantle::InlineCardImageButton", "vantle::InlineCardImageButton",
                                         "vantle::BackgroundImageButton", "vantle::MediaItemButton",
                                         "vantle::SharedSourceCardSelector", "vantle::DemoModeToggle",
                                         "vantle::CardTriggersGroup", "vantle::MusicButton"}));
    // An empty trigger list is present: the group shows, without lozenges.
    EXPECT_TRUE(lozenge<CardTriggersGroup>()->lozenges().isEmpty());
    card->triggers = std::nullopt;
    settle();
    EXPECT_EQ(lozenge<CardTriggersGroup>(), nullptr);
}

TEST_F(StudioEditZoneTriggersRowTest, AControlThatStaysKeepsItsOpenPopoverWhileTheCardChanges)
{
    open("! a.png\nText\n");
    auto* image = lozenge<InlineCardImageButton>();
    image->setEditing(true);
    // Changes the text and adds a second image, which gives the row a reason to rebuild while the
    // first image stays.
    card->setText("! a.png\nMore text\n! b.png\n");
    settle();
    // Pointer identity is the point: a row that made all its buttons anew would lose the popover
    // that is open on this one.
    EXPECT_EQ(lozenge<InlineCardImageButton>(), image);
    EXPECT_TRUE(image->isEditing());
}

TEST_F(StudioEditZoneTriggersRowTest, TurningDemoModeOffRemovesTheSwitchAndUndoBringsItBack)
{
    open("Text\n");
    // Set straight on the card, so this is the starting state. The edit that undo takes back is
    // the click below.
    card->demoMode = true;
    settle();
    const DocumentSnapshot on = snapshot();
    lozenge<DemoModeToggle>()->click();
    settle();
    EXPECT_FALSE(card->demoMode.get());
    // The click removed the very control that received it, so a pointer to the switch kept from
    // before would be of no use here.
    EXPECT_EQ(lozenge<DemoModeToggle>(), nullptr);
    const DocumentSnapshot off = snapshot();
    expectUndoRedo(on, off);
    // The check before this one ends with the edit redone, so one more undo brings demo mode back.
    doc->undoManager()->undo();
    settle();
    ASSERT_NE(lozenge<DemoModeToggle>(), nullptr);
    // The switch takes its checked state from the card when it returns.
    EXPECT_TRUE(lozenge<DemoModeToggle>()->isChecked());
}

TEST_F(StudioEditZoneTriggersRowTest, TriggerLozengesShowEachTriggersSymbolAndTitle)
{
    open("Text\n");
    card->triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/a"))),
                                       Trigger(std::make_shared<URLTrigger>(QUrl("https://example.org/b")))};
    settle();
    const auto lozenges = lozenge<CardTriggersGroup>()->lozenges();
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(lozenges.size(), 2);
    EXPECT_EQ(lozenges[0]->text(), "https://example.org/a");
    EXPECT_EQ(lozenges[1]->symbolName(), "circle.circle.fill");
}

TEST_F(StudioEditZoneTriggersRowTest, TheMusicLozengeNamesTheActionOrFileAndTheFadeTime)
{
    // A cue and the three things its lozenge shows. The text is the file name if there is one,
    // otherwise the name of the action. The time has one decimal, so a fade of 5 reads "5.0s" and
    // none at all still reads "0.0s".
    struct Case {
        MusicControl::Action action;
        std::optional<QString> file;
        double fade;
        QString text, symbol, time;
    };
    const Case cases[] = {
        {MusicControl::Action::fade, std::nullopt, 0.0, "fade", "speaker.wave.2.circle.fill", "0.0s"},
        {MusicControl::Action::start, QString("theme.mp3"), 0.3, "theme.mp3", "play.circle.fill", "0.3s"},
        {MusicControl::Action::stop, std::nullopt, 5, "stop", "stop.circle.fill", "5.0s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Opens a new card in each round, so no cue is left over from the case before.
        open("Text\n");
        card->musicControl = std::make_shared<MusicControl>(c.action, c.file, c.fade, 1.0f);
        settle();
        auto* music = lozenge<MusicButton>();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->text(), c.text);
        EXPECT_EQ(music->symbolName(), c.symbol);
        EXPECT_EQ(music->trailingText(), c.time);
    }
    // A change of the cue shows at once.
    card->musicControl.get()->fadeTime = 2.5;
    // No settle() before this: the lozenge follows the fade time of the cue itself and doesn't
    // wait for the row to be updated.
    EXPECT_EQ(lozenge<MusicButton>()->trailingText(), "2.5s");
}

TEST_F(StudioEditZoneTriggersRowTest, TheSharedSourceLozengeOpensTheScreenCapturePanelAndGoesWithTheSource)
{
    open("Text\n");
    card->sharedSourceName = QString("A window with a rather long title that cannot fit in a lozenge");
    settle();
    auto* source = lozenge<SharedSourceCardSelector>();
    ASSERT_NE(source, nullptr);
    // The text is shortened to fit the button's width, so the button needs its preferred size
    // before the shown text means anything.
    source->resize(source->sizeHint());
    // The cut falls in the middle: the start and the end of the title both stay readable.
    EXPECT_TRUE(source->shownText().startsWith("A wi"));
    EXPECT_TRUE(source->shownText().endsWith("lozenge"));
    source->click();
    ASSERT_TRUE(source->isEditing());
    auto* panel = source->popover()->findChild<ScreenCapturePanel*>();
    ASSERT_NE(panel, nullptr);
    // Taken with the source still set, to be compared after the undo.
    const DocumentSnapshot shared = snapshot();
    // Clearing the source is an edit of the document, unlike the direct assignment above, so a
    // single undo restores the name and with it the lozenge.
    panel->clearButton()->click();
    settle();
    EXPECT_FALSE(card->sharedSourceName.get());
    EXPECT_EQ(lozenge<SharedSourceCardSelector>(), nullptr);
    doc->undoManager()->undo();
    settle();
    EXPECT_EQ(snapshot(), shared);
    EXPECT_NE(lozenge<SharedSourceCardSelector>(), nullptr);
}

TEST_F(StudioEditZoneTriggersRowTest, ScenePickersShowOnEveryRowOnceAnyCardOfTheScriptNamesAScene)
{
    // No service discovery from tests: the shared Ecamm Live client must not browse the
    // network. An OBS client that never connects lists only the card's stored name.
    LaunchOptions quiet = LaunchOptions::current();
    // Must come before the rows are made, as they may bring up the shared client.
    quiet.servicesEnabled = false;
    LaunchOptions::setCurrent(quiet);
    OBSWebSocketClient obs({[] { return 4455; }, [](auto done) { done(QString()); }}, nullptr, false);
    open("First\n");
    auto other = std::make_shared<Card>("Second\n", std::make_shared<Slide>());
    // Both cards have to be in the script, since a row looks for scene names across all its cards
    // and not just its own.
    doc->script()->replaceCardsRegisteringUndo({card, other}, nullptr);
    StudioEditZoneTriggersRow otherRow(doc, doc->undoManager(), &obs);
    otherRow.setCard(other);
    // Replaces the fixture's row with one that is given the OBS client, so both rows work under
    // the same conditions.
    zone = std::make_unique<StudioEditZoneTriggersRow>(doc, doc->undoManager(), &obs);
    zone->setCard(card);
    EXPECT_TRUE(zone->lozenges().isEmpty());

    // The empty name counts: the picker is offered as soon as any card has one.
    card->obsSceneName = QString();
    // Sent by hand so that both rows look through the script again, including the one whose own
    // card hasn't changed.
    emit doc->script()->changed();
    settle();
    EXPECT_EQ(kinds(*zone), QStringList({"vantle::OBSSceneSelector"}));
    // This row's card has no scene name; the picker is there because of the first card.
    EXPECT_EQ(kinds(otherRow), QStringList({"vantle::OBSSceneSelector"}));

    // Now the roles are swapped: the OBS name goes, and the second card alone gets an Ecamm scene.
    // Both rows must drop one picker and show the other, which proves that a row follows names on
    // either card and that names taken away count too.
    card->obsSceneName = std::nullopt;
    other->ecammSceneUUID = QString("8C2F1E6A-0000-4000-8000-000000000001");
    emit doc->script()->changed();
    settle();
    EXPECT_EQ(kinds(*zone), QStringList({"vantle::EcammSceneSelector"}));
    EXPECT_EQ(kinds(otherRow), QStringList({"vantle::EcammSceneSelector"}));
}

} // namespace
} // namespace vantle::test
