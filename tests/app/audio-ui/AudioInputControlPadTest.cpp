// The input tile: its header flips the caller's open flag and its body the caller's mute,
// wherever they are clicked; the header image follows monitoring; what the body holds
// follows the meter and the details, which stay on one line.
#include "app/audio-ui/AudioInputControlPad.h"
#include "app/audio-ui/LUFSMeterView.h"

#include "app/audio/engine/LUFSMeterable.h"
#include "app/audio/views/PadButton.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct Tile {
    bool muted = false;
    bool open = false;
    std::unique_ptr<AudioInputControlPad> pad;

    Tile(QString name, QString details, bool monitoring, std::shared_ptr<const LUFSMeterable> meter,
         QWidget* accessory = nullptr)
        : pad(std::make_unique<AudioInputControlPad>(std::move(name), std::move(details), monitoring,
                                                     Binding<bool>::to(&muted), Binding<bool>::to(&open),
                                                     std::move(meter), accessory))
    {
        pad->resize(160, pad->sizeHint().height());
        pad->show();
        test::spinUntil([&] { return pad->isVisible(); });
    }
};

std::shared_ptr<const LUFSMeterable> someMeter() { return std::make_shared<TestLUFSMeterable>(-300, -10, -10, -18, -20); }

void clickAt(QWidget* widget, QPoint at = {}) { QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at); }

TEST(AudioInputControlPadTest, TheHeaderFlipsOpenAndTheBodyFlipsMutedWhereverClicked)
{
    auto* accessory = new QLabel(QStringLiteral("♪"));
    Tile tile(QStringLiteral("Mic"), QStringLiteral("Desk Mic"), true, someMeter(), accessory);
    AudioInputControlPad& pad = *tile.pad;

    clickAt(pad.nameLabel());
    EXPECT_TRUE(tile.open);
    EXPECT_FALSE(tile.muted);
    clickAt(pad.headerImage());
    EXPECT_FALSE(tile.open) << "two clicks leave it as it was";

    // Accessory, meter, detail line and the material around them all belong to the body.
    for (QWidget* part : {static_cast<QWidget*>(pad.accessory()), static_cast<QWidget*>(pad.meterView()),
                          static_cast<QWidget*>(pad.detailsLabel()), static_cast<QWidget*>(pad.body())}) {
        const bool before = tile.muted;
        clickAt(part, part == pad.body() ? QPoint(2, 2) : QPoint());
        EXPECT_EQ(tile.muted, !before) << part->metaObject()->className();
    }
    EXPECT_FALSE(tile.open);
    EXPECT_EQ(pad.accessory()->parentWidget(), pad.body());

    // The accessory is set large; a later tile given the same accessory sets it as large, no larger.
    const qreal large = accessory->font().pointSizeF();
    EXPECT_DOUBLE_EQ(large, 2 * pad.font().pointSizeF());
    accessory->setParent(nullptr);
    std::unique_ptr<QLabel> keep(accessory);
    Tile again(QStringLiteral("Mic"), {}, true, nullptr, keep.release());
    EXPECT_DOUBLE_EQ(again.pad->accessory()->font().pointSizeF(), large);
}

TEST(AudioInputControlPadTest, TheHeaderImageFollowsMonitoringAndTheBodyFollowsTheMeter)
{
    struct Case {
        bool monitoring;
        bool meter;
        const char* image;
    } cases[] = {{true, true, "headphones"}, {false, true, "headphones.slash"}, {false, false, "headphones.slash"}};
    for (const Case& c : cases) {
        Tile tile(QStringLiteral("&Mic"), {}, c.monitoring, c.meter ? someMeter() : nullptr);
        EXPECT_EQ(tile.pad->headerImage()->objectName(), QString::fromLatin1(c.image));
        EXPECT_EQ(tile.pad->headerImage()->pixmap().height(), AudioInputControlPad::headerImageHeight);
        EXPECT_EQ(tile.pad->meterView() != nullptr, c.meter);
        if (c.meter) {
            EXPECT_EQ(tile.pad->meterView()->style().kind, LUFSMeterView::Style::Kind::vertical);
            EXPECT_DOUBLE_EQ(tile.pad->meterView()->style().lineHeight, 3);
        }
        // The name is shown as given, never as a mnemonic or markup.
        EXPECT_EQ(tile.pad->nameLabel()->text(), QStringLiteral("&Mic"));
        EXPECT_EQ(tile.pad->nameLabel()->textFormat(), Qt::PlainText);
        // An empty detail line keeps the body's padding.
        EXPECT_TRUE(tile.pad->detailsLabel()->text().isEmpty());
        EXPECT_GT(tile.pad->body()->height(), tile.pad->detailsLabel()->height());
    }
}

TEST(AudioInputControlPadTest, ALongDetailLineStaysOnOneLineCutShort)
{
    const QString details = QStringLiteral("USB Conference Microphone With A Very Long Product Name (Left Channel)");
    Tile tile(QStringLiteral("Mic"), details, false, someMeter());
    QLabel* line = tile.pad->detailsLabel();
    EXPECT_FALSE(line->wordWrap());
    EXPECT_NE(line->text(), details);
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    EXPECT_EQ(line->toolTip(), details);
    EXPECT_LE(tile.pad->width(), 160) << "the text does not widen the tile";
}

} // namespace
} // namespace vantle
