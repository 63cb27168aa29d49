// The teleprompter window's control row as the program builds it: the navigation bar of
// whichever document is presented (with the next slide label once live and the start-time
// editor before), no loudness meter without a virtual microphone, and the audio warnings
// centred over the HUD once the audio views are installed.
#include "app/dashboard/DesktopHUDAudioViews.h"

#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/dashboard/DesktopHUDConfirmButton.h"
#include "app/dashboard/DesktopHUDMeterSlot.h"
#include "app/dashboard/DesktopHUDNavigationSlot.h"
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/NextSlideLabel.h"
#include "app/dashboard/ScriptNavigationBarContent.h"
#include "app/dashboard/StartTimeEditor.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/views/ScriptNavigationBar.h"
#include "app/shell/views/ScriptNavigationMainButton.h"
#include "platform/core/Defaults.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

// Builds the whole teleprompter window for each test on the shared Presentation, starting with no
// document presented. Tests then change the presentation and look at what the control row made of
// it.
class DesktopHUDControlRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the window is made, so that a bar built later finds the makers for its
        // live label and its start-time editor. The presentation is also emptied first, so the
        // window starts without a bar.
        ScriptNavigationBarContent::install();
        reset();
        content.reset(static_cast<MirroredView*>(TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())));
        content->resize(900, 600);
        content->show();
        hud = static_cast<DesktopHUD*>(content->content());
        slot = hud->findChild<DesktopHUDNavigationSlot*>();
    }
    void TearDown() override
    {
        // The window goes before the presentation is reset, so no HUD is left to react to the
        // change. The makers are static and would otherwise carry over into other tests of the
        // same process.
        content.reset();
        reset();
        ScriptNavigationBar::setLiveLabelMaker({});
        ScriptNavigationBar::setStartTimeEditorMaker({});
    }
    // finish() reports through a callback, so the event loop runs until it has fired, and the
    // documents are cleared after that. The function returns void because QTRY_VERIFY leaves with
    // a bare return when it times out.
    static void reset()
    {
        Presentation& presentation = Presentation::shared();
        bool done = false;
        presentation.finish([&] { done = true; });
        QTRY_VERIFY(done);
        presentation.latestDoc = nullptr;
        presentation.latestRegisteredDoc = nullptr;
    }

    Presentation& presentation = Presentation::shared();
    std::unique_ptr<MirroredView> content;
    // The HUD and the slot belong to the content's widget tree. Both pointers are dead once
    // content is reset.
    DesktopHUD* hud = nullptr;
    DesktopHUDNavigationSlot* slot = nullptr;
};

TEST_F(DesktopHUDControlRowTest, TheNavigationBarIsThePresentedDocumentsAndStepsIt)
{
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->parentWidget(), hud->controlRow());
    // The slot exists from the start and stays in the row. The bar inside it is made when a
    // document is presented, so bar() may be null.
    EXPECT_EQ(slot->bar(), nullptr);
    EXPECT_FALSE(slot->isVisible()) << "no document, no bar";

    // The blank line splits the text into two cards, with indices 0 and 1, so the second click
    // below already reaches the last step.
    auto first = TarquelleDoc::fromText(QStringLiteral("One\n\nTwo"));
    presentation.latestDoc = first;
    ScriptNavigationBar* bar = slot->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(bar->document(), first);
    EXPECT_FALSE(bar->compact());
    // Presented counts as live before any card is: the main button tells what comes next.
    EXPECT_TRUE(bar->isLive());
    ASSERT_NE(qobject_cast<NextSlideLabel*>(bar->mainButton()->content()), nullptr);

    bar->mainButton()->click();
    EXPECT_EQ(first->script()->currentCardIndex(), 0);
    // The label is fetched again after the click, so the test does not rely on the button keeping
    // the same content widget from one step to the next.
    auto* label = qobject_cast<NextSlideLabel*>(bar->mainButton()->content());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->row().kind, NextSlideLabel::RowKind::nextCard);
    EXPECT_TRUE(bar->stopButton()->isVisible());
    bar->mainButton()->click();
    EXPECT_EQ(first->script()->currentCardIndex(), 1);
    EXPECT_FALSE(bar->stopButton()->isVisible()) << "on the last step";

    // Another document presented: a bar of its own.
    auto second = TarquelleDoc::fromText(QStringLiteral("Three"));
    presentation.latestDoc = second;
    // The slot is asked anew because the earlier pointer belonged to the first document's bar,
    // which must not be used from here on.
    ASSERT_NE(slot->bar(), nullptr);
    EXPECT_EQ(slot->bar()->document(), second);
    presentation.latestDoc = nullptr;
    EXPECT_EQ(slot->bar(), nullptr);
    EXPECT_FALSE(slot->isVisible());
}

TEST_F(DesktopHUDControlRowTest, ABarOfADocumentNotLiveOffersStartWithTheStartTimeEditor)
{
    auto live = TarquelleDoc::fromText(QStringLiteral("Live"));
    auto other = TarquelleDoc::fromText(QStringLiteral("Waiting"));
    presentation.next(live);
    // The slot shows a bar for the presented document, so a bar for a waiting one is built
    // directly. It gets the same presentation, which is how it can tell that its own document is
    // not live.
    ScriptNavigationBar bar(other, false, presentation);
    EXPECT_FALSE(bar.isLive());
    auto* editor = qobject_cast<StartTimeEditor*>(bar.startTimeEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toolTip(), QStringLiteral("Set countdown timer"));
    QStringList texts;
    // The button's words are in labels inside its content widget, so they are collected from
    // there. On failure the message lists the texts that were found.
    for (QLabel* label : bar.mainButton()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Start"))) << texts.join(QLatin1Char('|')).toStdString();

    // Its clock button edits this document's start time, not the live one's.
    editor->clockButton()->click();
    // A start time that was never set is an empty optional. The live document still having none
    // shows that the editor wrote to the document its bar was given.
    EXPECT_TRUE(other->configuration()->startingHour.get().has_value());
    EXPECT_FALSE(live->configuration()->startingHour.get().has_value());
}

TEST_F(DesktopHUDControlRowTest, NoMeterWithoutAVirtualMicrophoneAndWarningsCentredOnceInstalled)
{
    auto* meter = hud->findChild<DesktopHUDMeterSlot*>();
    ASSERT_NE(meter, nullptr);
    auto* confirm = hud->findChild<DesktopHUDConfirmButton*>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isVisible()) << "nothing to confirm";
    // Whether a virtual microphone exists depends on the machine, so the meter is checked only
    // where there is none or it has no loudness meter. The first test short-circuits, so a null
    // microphone is not dereferenced.
    if (!AudioState::shared().virtualMic() || !AudioState::shared().virtualMic()->lufsMeter()) {
        EXPECT_EQ(meter->meterView(), nullptr);
        EXPECT_FALSE(meter->isVisible());
    }
    EXPECT_EQ(hud->overlay(), nullptr);

    // The window from SetUp was built without a warnings maker and has no overlay. The maker is
    // set before a second window is made, and that window is the one examined.
    DesktopHUDAudioViews::setWarningsMaker([](AudioState&, QWidget* parent) {
        auto* warnings = new QLabel(QStringLiteral("Mic is muted"), parent);
        warnings->setFixedSize(200, 40);
        return warnings;
    });
    std::unique_ptr<MirroredView> warned(
        static_cast<MirroredView*>(TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())));
    warned->resize(900, 600);
    warned->show();
    // Lets pending layout and resize events run before the geometry is read.
    QApplication::processEvents();
    auto* shownHud = static_cast<DesktopHUD*>(warned->content());
    ASSERT_NE(shownHud->overlay(), nullptr);
    // The comparison works on whole pixels. In a parent 900 wide, for example, a child 200 wide
    // placed at 350 covers 350 to 549, and both centres come out as 449.
    EXPECT_EQ(shownHud->overlay()->geometry().center(), shownHud->rect().center());
    // This maker is static too and TearDown does not clear it, so the test does so itself.
    DesktopHUDAudioViews::setWarningsMaker({});
}

} // namespace
} // namespace vantle
