// The audio meters as a user sees them, drawn on the X display: the router control panel
// of a loud source beside the three styles of the segmented meter and the warnings
// overlay. The picture is checked where its meaning lies (the red excess of the full
// meter, the lit segments, the red frame) and written to $VANTLE_SCREENSHOT_DIR when set.
#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/FullAudioMeter.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio-ui/LUFSWarningsOverlay.h"
#include "app/audio-ui/LoudnessColors.h"

#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/FakeRouter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantle {
namespace {

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100; }

TEST(AudioMetersPicture, ALoudSourceShowsItsExcessLitSegmentsAndTheRedFrame)
{
    auto pad = std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{QStringLiteral("desk"), QStringLiteral("Desk Mic"), {}, {}});
    const TestLUFSMeterable loud(-300, -9.5f, -12.0f, -12.5f, -13.5f);
    auto router = std::make_shared<FakeRouter>(loud, AudioSourceSelection::placeholder(pad), false, nullptr, 0.8, true);
    auto meter = router->lufsMeter();

    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* panel = new AudioControlPanel(router, {}, &window);
    row->addWidget(panel);
    auto* styles = new QVBoxLayout;
    styles->addWidget(new QLabel(QStringLiteral("horizontal"), &window));
    auto* horizontal = new LUFSMeterView(meter, LUFSMeterView::Style::horizontal(), &window);
    styles->addWidget(horizontal);
    styles->addWidget(new QLabel(QStringLiteral("vertical, dots"), &window));
    auto* columns = new QHBoxLayout;
    columns->addWidget(new LUFSMeterView(meter, LUFSMeterView::Style::vertical(10, 4, 2), &window));
    auto* dots = new LUFSMeterView(meter, LUFSMeterView::Style::verticalDots(8), &window);
    dots->setFixedHeight(80);
    columns->addWidget(dots);
    styles->addLayout(columns);
    auto* guarded = new QLabel(QStringLiteral("program"), &window);
    guarded->setAlignment(Qt::AlignCenter);
    guarded->setFixedSize(260, 160);
    auto* overlay = new LUFSWarningsOverlay(meter, guarded);
    overlay->resize(guarded->size());
    styles->addWidget(guarded);
    styles->addStretch(1);
    row->addLayout(styles);
    window.show();
    ASSERT_TRUE(test::spinUntil([&] { return window.isVisible() && panel->fullMeter()->height() > 100; }));
    test::spinEvents();

    const QImage picture = window.grab().toImage();
    if (const QByteArray dir = qgetenv("VANTLE_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-meters.png")));

    const qreal ratio = picture.devicePixelRatio();
    auto at = [&](QWidget* w, QPointF p) {
        const QPoint global = w->mapTo(&window, p.toPoint());
        return picture.pixel(int(global.x() * ratio), int(global.y() * ratio));
    };
    FullAudioMeter* full = panel->fullMeter();
    const QRectF area = full->drawingArea();
    const auto live = full->currentLiveElements();
    ASSERT_GT(live.redHeight, 4);
    EXPECT_TRUE(isRed(at(full, {area.left() + 33, area.top() + live.barTop + live.redHeight / 2})));
    EXPECT_FALSE(isRed(at(full, {area.left() + 33, area.bottom() - 3})));
    // All six segments lit (momentary above -15), in red (short-term above -15).
    const auto strip = horizontal->currentStrip();
    EXPECT_EQ(strip.litSegmentsCount, 6);
    EXPECT_EQ(strip.fillColor, LoudnessColors::red());
    const QPointF stripOrigin(horizontal->width() / 2.0 - 22.5, horizontal->height() / 2.0);
    EXPECT_TRUE(isRed(at(horizontal, stripOrigin + QPointF(2.5, 0))));
    EXPECT_EQ(overlay->currentWarning(), LUFSWarningsOverlay::Warning::redFrameAndMessage);
    EXPECT_TRUE(isRed(at(guarded, {2, 80})));
}

} // namespace
} // namespace vantle
