// Where new windows and popovers open: beside their anchor and within the screen, and at the
// size their content asks for, also when the content grows after the window came up.
#include "app/shell/views/WindowPlacement.h"
#include "tests/support/TestSupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(WindowPlacementTest, PopoversOpenBesideTheirAnchorWithinTheArea)
{
    const QRect area(0, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect anchor;
        QSize size;
        Qt::Alignment alignment;
        QRect expected;
    };
    constexpr Qt::Alignment below = Qt::AlignHCenter | Qt::AlignBottom;
    constexpr Qt::Alignment above = Qt::AlignHCenter | Qt::AlignTop;
    const Case cases[] = {
        {"centred below", QRect(900, 100, 40, 30), QSize(200, 100), below, QRect(820, 130, 200, 100)},
        {"anchor at the left edge", QRect(5, 100, 40, 30), QSize(500, 300), below, QRect(0, 130, 500, 300)},
        {"anchor at the right edge", QRect(1900, 100, 20, 30), QSize(500, 300), below, QRect(1420, 130, 500, 300)},
        {"no room below: above", QRect(900, 1000, 40, 30), QSize(200, 100), below, QRect(820, 900, 200, 100)},
        {"above where asked", QRect(900, 500, 40, 30), QSize(200, 100), above, QRect(820, 400, 200, 100)},
        {"no room above: below", QRect(900, 20, 40, 30), QSize(200, 100), above, QRect(820, 50, 200, 100)},
        {"from the left edge", QRect(300, 100, 40, 30), QSize(200, 100), Qt::AlignLeft | Qt::AlignBottom,
         QRect(300, 130, 200, 100)},
        {"room on neither side", QRect(900, 400, 40, 30), QSize(200, 700), below, QRect(820, 380, 200, 700)},
        {"larger than the area: shrunk to it", QRect(900, 100, 40, 30), QSize(2500, 1200), below, area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = WindowPlacement::beside(c.size, c.anchor, area, c.alignment);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(area.contains(placed));
    }
    // The gap keeps the popover off its anchor.
    EXPECT_EQ(WindowPlacement::beside(QSize(200, 100), QRect(900, 100, 40, 30), area, below, 4).top(), 134);
}

// A window whose content is a label of `lines` lines of text.
struct TextWindow {
    QWidget window;
    QLabel* text = new QLabel(&window);

    explicit TextWindow(int lines)
    {
        // The label may shrink below its text, so that its window's layout alone does not
        // make the window as large as the text.
        text->setMinimumSize(1, 1);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(text);
        setLines(lines);
    }
    void setLines(int lines)
    {
        QStringList all;
        for (int i = 0; i < lines; ++i) all.append(QStringLiteral("A line of the window's content, number %1").arg(i));
        text->setText(all.join(u'\n'));
    }
};

TEST(WindowPlacementTest, AWindowOpensCentredOnItsScreenAtItsContentsSize)
{
    TextWindow small(3);
    WindowPlacement::show(&small.window);
    const QRect available = WindowPlacement::screenFor(nullptr)->availableGeometry();
    EXPECT_TRUE(available.contains(small.window.frameGeometry()));
    EXPECT_EQ(small.window.size(), small.window.sizeHint().expandedTo(QSize(WindowPlacement::titleWidth(&small.window), 0)));
    EXPECT_LE((small.window.frameGeometry().center() - available.center()).manhattanLength(), 2);

    // Content taller than the screen: as tall as the screen, and on it.
    TextWindow tall(200);
    WindowPlacement::show(&tall.window);
    EXPECT_TRUE(available.contains(tall.window.frameGeometry()));
    EXPECT_EQ(tall.window.frameGeometry().height(), available.height());

    // A window opened over another is centred on it.
    TextWindow over(2);
    small.window.move(available.topLeft());
    WindowPlacement::show(&over.window, &small.window);
    EXPECT_LE((over.window.frameGeometry().center() - small.window.frameGeometry().center()).manhattanLength(), 2);
}

TEST(WindowPlacementTest, AWindowGrowsWithItsContentWithinItsScreen)
{
    TextWindow window(1);
    WindowPlacement::show(&window.window);
    const QSize first = window.window.size();
    const QRect available = window.window.screen()->availableGeometry();

    window.setLines(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window.height() > first.height(); }));
    EXPECT_GE(window.window.height(), window.window.sizeHint().height());
    EXPECT_TRUE(available.contains(window.window.frameGeometry()));

    window.setLines(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window.frameGeometry().height() == available.height(); }));
    EXPECT_TRUE(available.contains(window.window.frameGeometry()));
}

TEST(WindowPlacementTest, AMessageBoxIsWideEnoughForItsTitle)
{
    // A message box fixes its size to its text when shown; a short text under a long title
    // would cut the title.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About a program with a rather long name"), QStringLiteral("v1"));
    WindowPlacement::show(&box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    spinEvents();
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    EXPECT_GE(box.width(), title.horizontalAdvance(box.windowTitle()) + 3 * title.height());
    EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
}

} // namespace
} // namespace vantle::test
