// Keystrokes to another application on a real X server: a small X client in the test
// records the key events its window gets, and those of a second window that stands for
// whatever else holds the focus (a terminal, say).
#include "app/control/X11KeystrokeSender.h"

#include "tests/app/control/KeyRecorder.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

const QString targetId = QStringLiteral("VantleKeyTarget");

class X11KeystrokeSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(missingDisplay());
        target = std::make_unique<KeyRecorder>("Key target", std::string("vantle-key-target\0VantleKeyTarget\0", 34));
        other = std::make_unique<KeyRecorder>("Terminal", std::string("vantle-terminal\0VantleTerminal\0", 31));
        ASSERT_TRUE(target->ok() && other->ok()) << "the X server on DISPLAY does not answer";
    }
    void TearDown() override
    {
        if (other && other->ok()) {
            TestXConnection x;
            xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
            x.sync();
        }
    }

    X11KeystrokeSender sender;
    std::unique_ptr<KeyRecorder> target;
    std::unique_ptr<KeyRecorder> other;
};

constexpr std::uint16_t shiftMask = XCB_MOD_MASK_SHIFT, controlMask = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t altMask = XCB_MOD_MASK_1, superMask = XCB_MOD_MASK_4;

TEST_F(X11KeystrokeSenderTest, AWindowWithoutTheFocusGetsTheKeyDownThenUpAndNoOtherWindowDoes)
{
    other->focus();
    ASSERT_TRUE(sender.send(QStringLiteral("⌘⇧K"), targetId));
    const std::uint16_t held = controlMask | shiftMask;
    EXPECT_EQ(target->events(2), (std::vector<KeyEvent>{{true, 'k', held, true}, {false, 'k', held, true}}));
    EXPECT_TRUE(other->events(0).empty());
}

TEST_F(X11KeystrokeSenderTest, TheFocusedTargetIsTypedAtWithItsModifierKeysAroundTheKey)
{
    target->focus();
    // Option and the caret: Alt and Super held around the key.
    ASSERT_TRUE(sender.send(QStringLiteral("⌥^="), targetId));
    const std::vector<KeyEvent> events = target->events(6);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0], (KeyEvent{true, 0xffe9 /* Alt_L */, 0, false}));
    EXPECT_EQ(events[1].keysym, 0xffebu /* Super_L */);
    EXPECT_EQ(events[2], (KeyEvent{true, '=', std::uint16_t(altMask | superMask), false}));
    EXPECT_EQ(events[3], (KeyEvent{false, '=', std::uint16_t(altMask | superMask), false}));
    EXPECT_EQ(events[4].keysym, 0xffebu);
    EXPECT_FALSE(events[4].press);
    EXPECT_EQ(events[5].keysym, 0xffe9u);
    EXPECT_FALSE(events[5].press);
    EXPECT_TRUE(other->events(0).empty());
}

TEST_F(X11KeystrokeSenderTest, AnUnknownKeySendsNothingSilentlyAndAMissingApplicationIsNamed)
{
    struct Case {
        const char16_t* keystroke;
        const char* application;
        bool sent;
        const char* line;   // the one line printed, if any
    };
    const Case cases[] = {
        {u"⌘k", "VantleKeyTarget", false, nullptr},
        {u"⌘k", "Not.Running", false, nullptr},
        {u"", "Not.Running", false, nullptr},
        {u"⌘K", "Not.Running", false, "Not.Running not running!"},
        {u"⇧⌃⌥⌘K", "VantleKeyTarget", true, nullptr},
        {u"fn5", "VantleKeyTarget", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.keystroke).toStdString() + " to " + c.application);
        LogCapture log;
        EXPECT_EQ(sender.send(QString::fromUtf16(c.keystroke), QString::fromLatin1(c.application)), c.sent);
        EXPECT_EQ(log.lines(), c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList());
    }
    // Command is held as Ctrl, option as Alt and the recorded control sign as Super; fn is
    // a flag that holds no key, so fn5 is the 5 key alone.
    const std::uint16_t held = controlMask | shiftMask | altMask | superMask;
    EXPECT_EQ(target->events(4), (std::vector<KeyEvent>{{true, 'k', held, true}, {false, 'k', held, true},
                                                         {true, '5', 0, true}, {false, '5', 0, true}}));
}

} // namespace
} // namespace vantle::test
