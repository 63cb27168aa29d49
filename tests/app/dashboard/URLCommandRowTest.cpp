// Command rows as a user meets them: clicks, shortcuts and the copied deep link, with the
// URLs they open caught where every opener's URL arrives.
#include "app/dashboard/URLCommandRow.h"
#include "app/dashboard/URLWithIntCommandRow.h"

#include "app/control/TriggerFiring.h"
#include "app/link/DraftoraClient.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Keys read as a Linux user types them, the way the menus show theirs.
TEST(URLCommandRowLabelTest, ShortcutLabelsAreWrittenAsTheDesktopWritesKeys)
{
    struct Case {
        QKeySequence shortcut;
        const char* label;
    };
    // Modifiers come out in the order Ctrl, Alt, Shift, then the key, whatever the combination:
    // Ctrl, Alt, Shift and Z give "Ctrl+Alt+Shift+Z". An empty sequence gives an empty label.
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "Ctrl+Shift+K"}, {QKeySequence(Qt::META | Qt::Key_J), "Meta+J"},
        {QKeySequence(Qt::Key_X), "X"},                                   {QKeySequence(Qt::Key_Space), "Space"},
        {QKeySequence(Qt::CTRL | Qt::Key_B), "Ctrl+B"},                   {QKeySequence(Qt::SHIFT | Qt::Key_A), "Shift+A"},
        {QKeySequence(Qt::ALT | Qt::Key_A), "Alt+A"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), "Ctrl+Alt+Z"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Z), "Ctrl+Alt+Shift+Z"},
        {QKeySequence(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(URLCommandRow::shortcutLabel(c.shortcut), QString::fromUtf8(c.label)) << c.label;
    // The dereference relies on this command having a shortcut of its own.
    EXPECT_EQ(URLCommandRow::shortcutLabel(*URLWithIntCommandRow::keyboardShortcut(DraftoraControlMessage::clearDrawing)),
              QStringLiteral("X"));
    // The command has no single shortcut because each of its numbered buttons carries its own
    // digit.
    EXPECT_FALSE(URLWithIntCommandRow::keyboardShortcut(DraftoraControlMessage::selectToolByNumber));
}

// Collects the opened URLs as strings. Each test gets a new fixture, so the counts start from
// zero.
class URLCommandRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TriggerFiring::setAppURLHandler([this](const QUrl& url) { opened << url.toString(); });
    }
    // The handler captures `this` and must not outlive the fixture.
    void TearDown() override { TriggerFiring::setAppURLHandler({}); }
    QStringList opened;
};

TEST_F(URLCommandRowTest, AClickOpensTheRowsURLAndARowWithoutPathIsInert)
{
    URLCommandRow row(QIcon(), QStringLiteral("Clear Drawing"), QStringLiteral("ipad-control/spacebar"),
                      QKeySequence(Qt::Key_X), QStringLiteral("ignored"));
    EXPECT_EQ(row.hint(), QStringLiteral("X"));   // the shortcut's label wins over the text
    // The link is shown, and the tooltip says what a click does with it.
    EXPECT_EQ(row.urlLabel()->text(), QStringLiteral("vantle://ipad-control/spacebar"));
    EXPECT_TRUE(row.toolTip().contains(QStringLiteral("vantle://ipad-control/spacebar")));
    EXPECT_TRUE(row.toolTip().contains(QStringLiteral("Clear Drawing")));
    row.show();
    // isVisible() is true only once the row itself is on screen, hence the check after show().
    EXPECT_TRUE(row.urlLabel()->isVisible());
    QTest::mouseClick(&row, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QStringLiteral("vantle://ipad-control/spacebar"));

    // The key is given although there is no path: the hint must still read "Y" while a click does
    // nothing.
    URLCommandRow inert(QIcon(), QStringLiteral("Display only"), std::nullopt, QKeySequence(Qt::Key_Y), std::nullopt);
    inert.show();
    QTest::mouseClick(&inert, Qt::LeftButton);
    // The condition never holds, so this just runs the event loop up to its limit, giving an
    // unwanted URL time to arrive before the count is checked.
    test::spinUntil([] { return false; }, 50);
    // Still the one URL from the first row.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(inert.contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(inert.hint(), QStringLiteral("Y"));
    EXPECT_FALSE(inert.urlLabel()->isVisible()) << "no link to show";
    EXPECT_TRUE(inert.toolTip().isEmpty());
}

TEST_F(URLCommandRowTest, DigitThreeChoosesPenThreeAndTheCopiedLinkCarriesIt)
{
    QWidget window;
    // Owned by `window` as its parent, so it is not deleted here. It starts on number 1, which
    // makes the later change to 3 visible.
    auto* pens = new URLWithIntCommandRow(DraftoraControlMessage::selectToolByNumber, 1, &window);
    window.show();
    // Shortcuts work in the active window.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(pens->row()->hint(), QStringLiteral("Number Keys"));
    // Asserted before the buttons are indexed below; index 2 is the button for number 3.
    ASSERT_EQ(pens->buttons().size(), 5u);
    EXPECT_EQ(pens->buttons()[2]->text(), QStringLiteral("3"));

    // Sent to the native window rather than to a button, so that the key has to find its button
    // through Qt's shortcut handling. The handle exists because the window has been shown.
    QTest::keyClick(window.windowHandle(), Qt::Key_3);
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QStringLiteral("vantle://ipad-control/select-tool/3"));
    EXPECT_EQ(pens->number(), 3);
    EXPECT_EQ(pens->row()->urlLabel()->text(), QStringLiteral("vantle://ipad-control/select-tool/3")) << "the link follows the number";
    // Numbers count from 1 and the vector from 0. After the key, button 3 has full opacity and the
    // other four have half.
    for (int n = 1; n <= 5; ++n)
        EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(pens->buttons()[size_t(n - 1)]->graphicsEffect())->opacity(),
                         n == 3 ? 1.0 : 0.5);

    // The signal comes first so that the menu is ready, then the first action copies the link. It
    // must carry the chosen 3, not the starting 1.
    emit pens->row()->contextMenu()->aboutToShow();
    pens->row()->contextMenu()->actions().front()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vantle://ipad-control/select-tool/3"));
    EXPECT_TRUE(pens->row()->copied());
    EXPECT_FALSE(pens->row()->copiedLabel()->isHidden());

    // Languages have three buttons, and their labels name the whole shortcut: index 1 is number 2,
    // reached with Meta+2.
    URLWithIntCommandRow languages(DraftoraControlMessage::selectLanguageByNumber, 1);
    ASSERT_EQ(languages.buttons().size(), 3u);
    EXPECT_EQ(languages.buttons()[1]->text(), QStringLiteral("Meta+2"));
    EXPECT_EQ(languages.buttons()[1]->shortcut(), QKeySequence(Qt::META | Qt::Key_2));
}

struct PenPictures final : DraftoraClient {
    void sendControlMessage(DraftoraControlMessage, const QStringList&) override {}
    std::optional<QStringList> penToolImages() const override { return images; }
    std::optional<QStringList> images;
};

QString pngBase64(QColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the image is saved; the PNG data then lands in
    // `bytes`.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

TEST(URLWithIntCommandRowPicturesTest, PenButtonsShowTheSentPicturesAndDigitsWhereAPictureIsMissingOrBroken)
{
    PenPictures client;
    DraftoraClient::install(&client);
    struct Case {
        const char* name;
        std::optional<QStringList> images;
        std::vector<bool> pictured;   // buttons 1 to 5
    };
    // Pictures match buttons by position. With three received, buttons 4 and 5 keep their digits.
    // In the last case the first string is not base64 and the second decodes to text that is no
    // image, yet the third still reaches button 3: a bad entry neither shifts nor stops the ones
    // after it.
    const Case cases[] = {
        {"none received", std::nullopt, {false, false, false, false, false}},
        {"three received", QStringList{pngBase64(Qt::red), pngBase64(Qt::green), pngBase64(Qt::blue)},
         {true, true, true, false, false}},
        {"bad base64 and bytes that are no picture",
         QStringList{QStringLiteral("@@not base64@@"), QString::fromLatin1(QByteArray("plain text").toBase64()),
                     pngBase64(Qt::blue)},
         {false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the row is built, since each case makes a new row and nothing announces the
        // change.
        client.images = c.images;
        URLWithIntCommandRow pens(DraftoraControlMessage::selectToolByNumber, 1);
        for (size_t i = 0; i < 5; ++i) {
            QPushButton* button = pens.buttons()[i];
            EXPECT_EQ(button->property("picture").toBool(), c.pictured[i]) << i + 1;
            EXPECT_EQ(button->text(), c.pictured[i] ? QString() : QString::number(i + 1));
            // The digit shortcut stays in either case, so a button whose text gave way to a
            // picture still answers to its key.
            EXPECT_EQ(button->shortcut(), QKeySequence(QString::number(i + 1)));
        }
    }
    // Other numbered commands never show pictures.
    URLWithIntCommandRow languages(DraftoraControlMessage::selectLanguageByNumber, 1);
    EXPECT_FALSE(languages.buttons()[0]->property("picture").toBool());
    // `client` is a local, so the installed pointer must be cleared before the test returns.
    DraftoraClient::install(nullptr);
}

} // namespace
} // namespace vantle
