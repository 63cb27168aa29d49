// The output tile: its title row (and with it the drop-down and the warning) only with a
// title, the strike and the half opacity while muted, the help popup that opens and
// closes from its button even then, and the two help texts as written.
#include "app/audio-ui/AudioOutputControlPad.h"
#include "app/audio-ui/HeadphoneMonitoringHelp.h"
#include "app/audio-ui/HelpText.h"
#include "app/audio-ui/VirtualMicHelp.h"
#include "app/audio-ui/LUFSMeterView.h"

#include "app/audio/engine/LUFSMeterable.h"
#include "app/audio/views/PadSymbol.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Owns the flag and the counter that its pad works on. The binding holds the address of open and
// the help factory captures this, so a Tile must stay where it was built. The pad is declared last
// and therefore destroyed first, before what it refers to.
struct Tile {
    bool open = false;
    int helpMade = 0;
    std::unique_ptr<AudioOutputControlPad> pad;

    Tile(std::optional<QString> title, bool muted, bool meter, QWidget* warning = nullptr)
    {
        pad = std::make_unique<AudioOutputControlPad>(
            PadSymbol::pixmap(QStringLiteral("headphones"), 28, Qt::black), std::move(title),
            meter ? std::make_shared<TestLUFSMeterable>(-300, -10, -10, -18, -20) : nullptr, warning, muted,
            Binding<bool>::to(&open), false, false, false, [this] {
                // Counts how often help content is built, which tells a popup made anew at each
                // opening from one that is kept and shown again.
                ++helpMade;
                return new VirtualMicHelp;
            });
        pad->resize(140, pad->sizeHint().height());
        // A child widget reports isVisible() only when its ancestors are shown too, so the checks
        // on the warning need the pad on screen.
        pad->show();
        test::spinUntil([&] { return pad->isVisible(); });
    }
};

TEST(AudioOutputControlPadTest, OnlyATitleBringsTheDropDownAndTheWarning)
{
    // The warning is handed over without a title to sit beside. The pad still keeps it, but
    // hidden, as the next checks show.
    Tile untitled(std::nullopt, false, true, new QLabel(QStringLiteral("!")));
    EXPECT_EQ(untitled.pad->titleRow(), nullptr);
    EXPECT_EQ(untitled.pad->dropdownButton(), nullptr);
    ASSERT_NE(untitled.pad->warning(), nullptr);
    EXPECT_FALSE(untitled.pad->warning()->isVisible());
    EXPECT_EQ(untitled.pad->height(), AudioOutputControlPad::tileHeight + 8);

    Tile titled(QStringLiteral("Speakers"), false, false, new QLabel(QStringLiteral("!")));
    ASSERT_NE(titled.pad->dropdownButton(), nullptr);
    EXPECT_EQ(titled.pad->dropdownButton()->text(), QStringLiteral("Speakers"));
    EXPECT_TRUE(titled.pad->warning()->isVisible());
    EXPECT_EQ(titled.pad->warning()->parentWidget(), titled.pad->titleRow());
    // This tile was given a null meter, and no meter view is made for it.
    EXPECT_EQ(titled.pad->meterView(), nullptr);
    titled.pad->dropdownButton()->click();
    EXPECT_TRUE(titled.open);
    titled.pad->dropdownButton()->click();
    EXPECT_FALSE(titled.open) << "two clicks leave it as it was";

    // Hovering brightens the button under the pointer only.
    EXPECT_FALSE(titled.pad->hoveringOnDropdown());
    QEvent enter(QEvent::Enter);
    // Sending the event directly keeps the check independent of where the real pointer is, and the
    // handler has run by the time sendEvent returns.
    QApplication::sendEvent(titled.pad->dropdownButton(), &enter);
    EXPECT_TRUE(titled.pad->hoveringOnDropdown());
    EXPECT_DOUBLE_EQ(titled.pad->dropdownButton()->property("opacity").toDouble(), 1.0);
    EXPECT_FALSE(titled.pad->hoveringOnHelp());
    // The buttons rest at 0.8 and go to 1.0 under the pointer. The help button staying at 0.8
    // shows that the two hover flags are kept apart.
    EXPECT_DOUBLE_EQ(titled.pad->helpButton()->property("opacity").toDouble(), 0.8);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(titled.pad->dropdownButton(), &leave);
    EXPECT_FALSE(titled.pad->hoveringOnDropdown());
    EXPECT_DOUBLE_EQ(titled.pad->dropdownButton()->property("opacity").toDouble(), 0.8);
}

TEST(AudioOutputControlPadTest, AMutedTileIsStruckAndDimmedAndItsHelpStillOpens)
{
    // The two tiles differ in the muted flag alone, so a difference between their icons comes from
    // the strike.
    Tile plain(QStringLiteral("Speakers"), false, true);
    Tile muted(QStringLiteral("Speakers"), true, true);
    EXPECT_DOUBLE_EQ(plain.pad->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(muted.pad->opacity(), 0.5);
    ASSERT_NE(muted.pad->meterView(), nullptr);
    EXPECT_DOUBLE_EQ(muted.pad->meterView()->style().lineHeight, 4);

    // The strike is part of the icon's one picture, reaching past the icon's own corner.
    const QImage struck = muted.pad->iconLabel()->pixmap().toImage();
    const QImage bare = plain.pad->iconLabel()->pixmap().toImage();
    EXPECT_NE(struck, bare);
    // With an empty pixmap as the icon, whatever is painted is the strike. Pixel (2, 25) of the 28
    // pixel picture lies near its bottom left corner; unmuted, even the centre at (14, 14) stays
    // transparent.
    const QImage alone = AudioOutputControlPad::flattenedIcon(QPixmap(), true, 28, Qt::black).toImage();
    EXPECT_GT(qAlpha(alone.pixel(2, 25)), 0) << "the 1.4 scale carries the strike out to the corners";
    EXPECT_EQ(qAlpha(AudioOutputControlPad::flattenedIcon(QPixmap(), false, 28, Qt::black).toImage().pixel(14, 14)), 0);

    // click() does nothing on a disabled button, so this also shows that a muted tile is dimmed
    // without being disabled.
    muted.pad->helpButton()->click();
    ASSERT_TRUE(muted.pad->showingHelp());
    ASSERT_NE(muted.pad->helpPopup(), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return muted.pad->helpPopup() && muted.pad->helpPopup()->isVisible(); }));
    EXPECT_EQ(muted.helpMade, 1);
    auto* text = muted.pad->helpPopup()->findChild<HelpText*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->markdown(), HelpText::virtualMicHelpText());
    // The same button closes the popup, and the pad then forgets it, so text must not be used from
    // here on.
    muted.pad->helpButton()->click();
    EXPECT_FALSE(muted.pad->showingHelp());
    EXPECT_EQ(muted.pad->helpPopup(), nullptr);

    // Closed from outside (a click elsewhere), the flag follows.
    muted.pad->helpButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return muted.pad->helpPopup() && muted.pad->helpPopup()->isVisible(); }));
    // Closing goes past the button here. Were the flag left true, the next click on the button
    // would close instead of open.
    muted.pad->helpPopup()->close();
    EXPECT_FALSE(muted.pad->showingHelp());
    muted.pad->helpButton()->click();
    EXPECT_TRUE(muted.pad->showingHelp());
    // Three openings, three contents: the first click, the one before the outside close, and the
    // one after it.
    EXPECT_EQ(muted.helpMade, 3);
}

TEST(AudioOutputControlPadTest, TheHelpTextsAreWrittenAsGivenAt400PixelsWide)
{
    EXPECT_EQ(HelpText::virtualMicHelpText(),
              QStringLiteral("**Vantle Audio**\nVantle Audio is your virtual mic that can be selected in other apps like "
                             "Zoom, Teams or your streaming software.\n"));
    const QStringList lines = HelpText::headphoneMonitoringHelpText().split(QLatin1Char('\n'));
    // Five parts mean four line feeds; one after the last line would add a sixth, empty part. The
    // assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 5) << "five lines, no line feed after the last";
    EXPECT_EQ(lines[0], QStringLiteral("**Headphone Monitoring**"));
    EXPECT_EQ(lines[4], QStringLiteral("Other sources (windows, videos and music) are usually monitored by default."));

    // The widgets are made bare in the list, and each is handed to a unique_ptr in its own turn of
    // the loop, which deletes it.
    for (HelpText* help : std::initializer_list<HelpText*>{new VirtualMicHelp, new HeadphoneMonitoringHelp}) {
        std::unique_ptr<HelpText> owned(help);
        EXPECT_EQ(help->width() - help->contentsMargins().left() - help->contentsMargins().right(), HelpText::textWidth);
        EXPECT_TRUE(help->wordWrap());
        EXPECT_EQ(help->textFormat(), Qt::MarkdownText);
        // Tall enough for every wrapped line.
        EXPECT_GE(help->height(), help->heightForWidth(help->width()));
    }
    // Each line of the text is a line of its own (the bold title does not run into the body).
    HelpText split(QStringLiteral("**Headphone Monitoring**\nHeadphones are recommended."));
    // Plain Markdown reads a single line feed as a space, which would make both labels equally
    // high. The one with the line feed has to be taller.
    HelpText joined(QStringLiteral("**Headphone Monitoring** Headphones are recommended."));
    EXPECT_GT(split.height(), joined.height());
}

} // namespace
} // namespace vantle
