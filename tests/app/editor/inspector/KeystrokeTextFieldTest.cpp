// The keystroke capture field with real focus changes and key presses: taking the focus
// starts a capture and sets the process-wide recording flag; a key press stores the
// glyphs in the order ⇧⌃⌥⌘ and the key and ends the capture; leaving without a key clears
// the keystroke; modifiers alone keep the capture running; Tab is captured, not used to
// move on; keys without a character get the code points stored documents use; a recorded
// chord reads back, as the keystroke sender reads it, as the keys that were held.
#include "app/control/KeyChord.h"
#include "app/editor/inspector/KeystrokeTextField.h"
#include "app/shell/KeyboardShortcutRecordingState.h"
#include "platform/input/ApplicationKeyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class KeystrokeTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        field = new KeystrokeTextField(Binding<QString>::to(&stored), &window);
        other = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(other);
        other->setFocus(Qt::OtherFocusReason);   // before showing: the field starts idle
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(other->hasFocus());
    }

    static bool recording() { return KeyboardShortcutRecordingState::shared().isRecording.get(); }

    QWidget window;
    QString stored = QStringLiteral("⌘K");
    KeystrokeTextField* field = nullptr;
    QLineEdit* other = nullptr;
};

// The stored text keeps the document's glyph form; the field shows the keys as the
// desktop writes them.
TEST_F(KeystrokeTextFieldTest, KeyPressIsStoredAndEndsTheCapture)
{
    EXPECT_EQ(field->shownText(), "Ctrl+K");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* shown;
    } cases[] = {
        {Qt::Key_1, Qt::ControlModifier, "⌘1", "Ctrl+1"},
        {Qt::Key_1, Qt::AltModifier | Qt::ControlModifier, "⌥⌘1", "Ctrl+Alt+1"},
        {Qt::Key_A, Qt::NoModifier, "A", "A"},
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, "⇧⌃⌥⌘A",
         "Meta+Ctrl+Alt+Shift+A"},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "Tab"},
        {Qt::Key_Up, Qt::ShiftModifier, "⇧\uF700", "Shift+Up"},
        {Qt::Key_F5, Qt::NoModifier, "\uF708", "F5"},
        {Qt::Key_Backspace, Qt::ControlModifier, "⌘\u007F", "Ctrl+Backspace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        EXPECT_TRUE(recording());
        EXPECT_EQ(field->shownText(), KeystrokeTextField::prompt);
        EXPECT_NE(stored, QString::fromUtf8(c.text));   // unchanged until a key is pressed
        QTest::keyClick(field, c.key, c.modifiers);
        EXPECT_EQ(stored, QString::fromUtf8(c.text));
        EXPECT_EQ(field->shownText(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(field->hasFocus());
        EXPECT_FALSE(recording());
    }
}

// What the field records is what the keystroke sender presses: each chord typed into the
// field, read back as the sender reads it, holds the same desktop modifier keys and names
// the same key. The Super (Meta) key is recorded as ⌃ and pressed as Super.
TEST_F(KeystrokeTextFieldTest, ARecordedChordIsSentWithTheKeysThatWereHeld)
{
    using A = ApplicationKeyboard;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t keysym;   // none: the sender has no such key
        unsigned held;
    } cases[] = {
        {Qt::Key_K, Qt::MetaModifier, 'k', A::super},
        {Qt::Key_K, Qt::MetaModifier | Qt::ControlModifier, 'k', A::super | A::control},
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, 'a',
         A::shift | A::control | A::alt | A::super},
        {Qt::Key_1, Qt::AltModifier, '1', A::alt},
        {Qt::Key_5, Qt::NoModifier, '5', 0},
        {Qt::Key_Equal, Qt::MetaModifier | Qt::ShiftModifier, '=', A::super | A::shift},
        {Qt::Key_BracketLeft, Qt::ControlModifier, '[', A::control},
        {Qt::Key_F5, Qt::MetaModifier, 0, 0},     // function keys have no key to send
        {Qt::Key_Space, Qt::ControlModifier, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString());
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->isCapturing());
        QTest::keyClick(field, c.key, c.modifiers);
        const auto sent = KeyChord::parse(stored);
        ASSERT_EQ(sent.has_value(), c.keysym != 0) << stored.toStdString();
        if (!sent) continue;
        EXPECT_EQ(sent->keysym, c.keysym);
        EXPECT_EQ(sent->keyboardModifiers(), c.held);
        EXPECT_FALSE(sent->keystroke.function);
    }
}

// Texts another writer stored: what the field did not write is shown as it is.
TEST(KeystrokeTextFieldReadableTest, TextsInAnotherFormAreShownAsTheyAre)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"⇧⌘P", "Ctrl+Shift+P"}, {"⌘k", "Ctrl+K"},  {"\r", "Return"}, {" ", "Space"},
        {"^K", "^K"},             {"fnF", "fnF"},     {"⌘", "⌘"},      {"KK", "KK"},
        {"fn5", "fn5"},           {"⌘⇧K", "Ctrl+Shift+K"}, {"⌃K", "Meta+K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeystrokeTextField::readableText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST_F(KeystrokeTextFieldTest, ModifiersAloneKeepCapturingAndLeavingWithoutAKeyClears)
{
    field->setFocus(Qt::MouseFocusReason);
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}) {
        QTest::keyPress(field, key);
        QTest::keyRelease(field, key);
    }
    EXPECT_TRUE(field->isCapturing());
    EXPECT_TRUE(recording());
    EXPECT_EQ(stored, "⌘K");

    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->isCapturing());
    EXPECT_FALSE(recording());
    EXPECT_EQ(stored, "");
    EXPECT_EQ(field->shownText(), KeystrokeTextField::placeholder);
}

TEST_F(KeystrokeTextFieldTest, CaptureTakesKeysThatWouldBeShortcuts)
{
    bool fired = false;
    auto* quit = new QAction(&window);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window.addAction(quit);
    QObject::connect(quit, &QAction::triggered, [&] { fired = true; });
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(fired);
    EXPECT_EQ(stored, "⌘Q");
}

} // namespace
} // namespace vantle
