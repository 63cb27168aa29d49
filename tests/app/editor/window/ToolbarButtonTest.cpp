/*
 * Puts toolbar buttons into real top-level windows and checks their colours, click area, caption
 * and dimming through what the widget reports and draws. A small host owns the window and counts
 * the clicks delivered to the button's callback. Checks on pixels and mouse clicks first wait
 * until the window is exposed, and those on dimming wait until it is active, because the platform
 * grants both some time after the request.
 */
#include "app/editor/window/ToolbarButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vantle;

namespace {

QIcon square(QColor colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A top-level window holding one toolbar button that counts its clicks.
struct HostedButton {
    explicit HostedButton(bool highlighted = false, QString title = QStringLiteral("Teleprompter"))
        : window(std::make_unique<QWidget>())
    {
        auto* row = new QHBoxLayout(window.get());
        // The callback captures `this`, so a host must stay where it was built; copying or moving
        // it would leave the button counting into the old object. The window is the button's
        // parent and deletes it, which is why `button` is a plain pointer.
        button = new ToolbarButton(title, square(Qt::green), highlighted, 24, [this] { ++clicks; }, window.get());
        row->addWidget(button);
        window->resize(200, 120);
    }
    std::unique_ptr<QWidget> window;
    ToolbarButton* button = nullptr;
    int clicks = 0;
};

// Returns false if the window system does not make the window active in time. Callers assert on
// the result, since the dimming checks mean nothing without it.
bool activate(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

TEST(ToolbarButton, HighlightedAndPlainLooks)
{
    HostedButton highlighted(true);
    EXPECT_EQ(highlighted.button->foreground(), QColor(Qt::white));
    EXPECT_EQ(highlighted.button->background(), QColor(0xCB, 0x4B, 0x7C));

    HostedButton plain(false);
    EXPECT_EQ(plain.button->foreground(), plain.button->palette().color(QPalette::WindowText));
    // The plain background is almost but not fully transparent. One step of an 8-bit alpha, 1/255
    // or about 0.004, would already be too much here.
    EXPECT_LT(plain.button->background().alphaF(), 0.001);
    EXPECT_GT(plain.button->background().alphaF(), 0.0);

    // The highlight fills the padded area, not only behind the caption.
    highlighted.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(highlighted.window.get()));
    const QImage picture = highlighted.button->grab().toImage();
    // A point three pixels below the top edge, in the padding above the caption. The tolerance of
    // 3 per channel allows for small differences in drawing.
    const QColor edge = picture.pixelColor(picture.width() / 2, 3);
    EXPECT_NEAR(edge.red(), 0xCB, 3);
    EXPECT_NEAR(edge.green(), 0x4B, 3);
    EXPECT_NEAR(edge.blue(), 0x7C, 3);
}

TEST(ToolbarButton, TheWholePaddedAreaTakesClicks)
{
    HostedButton plain;
    plain.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.window.get()));
    const QRect area = plain.button->rect();
    // One pixel inside two opposite corners, so both clicks land in the padding and must each be
    // counted.
    for (const QPoint corner : {area.topLeft() + QPoint(1, 1), area.bottomRight() - QPoint(1, 1)})
        QTest::mouseClick(plain.button, Qt::LeftButton, {}, corner);
    EXPECT_EQ(plain.clicks, 2);
}

TEST(ToolbarButton, CaptionIsCutToTwoLines)
{
    struct Case {
        QString title;
        int lines;
    };
    const Case cases[] = {
        {QStringLiteral("Teleprompter"), 1},
        {QStringLiteral("Show the teleprompter window on the second screen with the camera picture behind"), 2},
    };
    for (const Case& c : cases) {
        HostedButton hosted(false, c.title);
        const QStringList lines = hosted.button->captionLines();
        ASSERT_EQ(lines.size(), c.lines) << c.title.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(QFontMetrics(hosted.button->font()).horizontalAdvance(line), ToolbarButton::captionWidth + 40)
                << line.toStdString();
        if (c.lines == 2) {
            // U+2026 is the ellipsis; it shows that the rest of the title was cut rather than
            // wrapped onto a third line.
            EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        }
        EXPECT_LE(hosted.button->sizeHint().width(), ToolbarButton::captionWidth + 2 * ToolbarButton::padding);
    }
}

TEST(ToolbarButton, DimsOnlyWhileItsOwnWindowIsInactive)
{
    HostedButton first;
    HostedButton second;
    // A window that opened without ever being activated keeps full opacity.
    first.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.window.get()));
    EXPECT_FALSE(first.button->dimmed());

    ASSERT_TRUE(activate(*first.window));
    EXPECT_FALSE(first.button->dimmed());
    // Activating the second window takes the activation from the first, so one call produces both
    // states compared below.
    ASSERT_TRUE(activate(*second.window));
    EXPECT_TRUE(first.button->dimmed());
    EXPECT_FALSE(second.button->dimmed());
    EXPECT_DOUBLE_EQ(first.button->drawnOpacity(), 0.5);

    // Dimmed is a look only: the button still acts.
    first.button->click();
    EXPECT_EQ(first.clicks, 1);

    ASSERT_TRUE(activate(*first.window));
    EXPECT_FALSE(first.button->dimmed());
    EXPECT_TRUE(second.button->dimmed());
}
