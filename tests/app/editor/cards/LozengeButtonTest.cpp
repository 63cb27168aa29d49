// The lozenge look: one line, at most 200 points wide, a short label's capsule hugging it.
#include "app/editor/cards/LozengeButton.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(LozengeButtonTest, ALongLabelIsCutAtItsEndWithinTwoHundredPoints)
{
    LozengeButton button(QString("a-very-long-file-name-of-a-picture-that-never-fits-in-a-lozenge.png"),
                         "photo.on.rectangle.angled");
    EXPECT_LE(button.sizeHint().width(), LozengeButton::maximumLozengeWidth);
    // Twice the allowed width, so it is the limit that cuts the label and not a narrow widget.
    button.resize(400, button.sizeHint().height());
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(button.shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(button.capsuleRect().width(), LozengeButton::maximumLozengeWidth);
}

TEST(LozengeButtonTest, AShortLabelsCapsuleIsTheLabelAndItsPaddingCentred)
{
    LozengeButton button(QString("a.png"), QString());
    // Much larger than the label needs, so a capsule that filled the widget would fail the checks
    // below.
    button.resize(300, 60);
    const QFontMetrics metrics = button.fontMetrics();
    const QRect capsule = button.capsuleRect();
    EXPECT_EQ(button.shownText(), "a.png");
    // The padding is 16 across and 8 down in total, added to the label's measured size so that the
    // test holds for whatever font is in use.
    EXPECT_EQ(capsule.width(), metrics.horizontalAdvance("a.png") + 16);
    EXPECT_EQ(capsule.height(), metrics.height() + 8);
    EXPECT_EQ(capsule.center().x(), button.rect().center().x());
}

TEST(LozengeButtonTest, PressingChangesNothingThatIsDrawn)
{
    LozengeButton button(QString("clip.mp4"), "play.rectangle.fill");
    button.resize(button.sizeHint());
    button.show();
    const QImage idle = button.grab().toImage();
    // Sets the pressed state without a click, so no action runs between the two pictures.
    button.setDown(true);
    EXPECT_EQ(button.grab().toImage(), idle);
    // Two pixels in from the left edge at half height lies inside the capsule but before its
    // label, so the fill is sampled.
    const QColor fill = idle.pixelColor(button.capsuleRect().left() + 2, button.capsuleRect().center().y());
    EXPECT_NEAR(fill.redF(), LozengeButton::highlightColor().redF(), 0.1);
}

} // namespace
} // namespace vantle
