// Keystrokes to another application on a real X server: a small X client in the test
// records the key events its window gets, and those of a second window that stands for
// whatever else holds the focus (a terminal, say).
#include "app/control/X11KeystrokeSender.h"

#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace vantle::test {
namespace {

const QString targetId = QStringLiteral("VantleKeyTarget");

struct KeyEvent {
    bool press;
    xcb_keysym_t keysym;   // of the key, unshifted
    std::uint16_t state;   // modifiers held
    bool sent;             // came through SendEvent rather than the keyboard
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

std::ostream& operator<<(std::ostream& out, const KeyEvent& e)
{
    return out << (e.press ? "press " : "release ") << std::hex << e.keysym << " state " << e.state << (e.sent ? " sent" : "");
}

// One window of its own connection that records the key events delivered to it.
class KeyRecorder {
public:
    KeyRecorder(const char* title, const std::string& wmClass)
        : window_(x_, 10, 10, 200, 100, 0x336699, title, wmClass)
    {
        const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_change_window_attributes(x_.get(), window_.id(), XCB_CW_EVENT_MASK, &mask);
        x_.sync();
    }
    bool ok() const { return x_.ok(); }
    xcb_window_t id() const { return window_.id(); }

    void focus()
    {
        xcb_set_input_focus(x_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window_.id(), XCB_CURRENT_TIME);
        x_.sync();
    }

    // The events delivered so far, once `count` have come or the wait ran out.
    std::vector<KeyEvent> events(size_t count)
    {
        for (int turn = 0; turn < 100 && events_.size() < count; ++turn) {
            x_.sync();
            drain();
            if (events_.size() < count) QThread::msleep(20);
        }
        x_.sync();
        drain();
        return events_;
    }

private:
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                events_.push_back({type == XCB_KEY_PRESS, keysymOf(key->detail), key->state,
                                   (event->response_type & 0x80) != 0});
            }
            std::free(event);
        }
    }
    xcb_keysym_t keysymOf(xcb_keycode_t code)
    {
        auto* reply = xcb_get_keyboard_mapping_reply(x_.get(), xcb_get_keyboard_mapping(x_.get(), code, 1), nullptr);
        const xcb_keysym_t keysym =
            reply && xcb_get_keyboard_mapping_keysyms_length(reply) ? xcb_get_keyboard_mapping_keysyms(reply)[0] : 0;
        std::free(reply);
        return keysym;
    }

    TestXConnection x_;
    TestXWindow window_;
    std::vector<KeyEvent> events_;
};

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.keystroke).toStdString() + " to " + c.application);
        LogCapture log;
        EXPECT_EQ(sender.send(QString::fromUtf16(c.keystroke), QString::fromLatin1(c.application)), c.sent);
        EXPECT_EQ(log.lines(), c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList());
    }
    // The recorded control sign "⌃" adds no modifier: command-shift-option K only.
    const std::uint16_t held = controlMask | shiftMask | altMask;
    EXPECT_EQ(target->events(2), (std::vector<KeyEvent>{{true, 'k', held, true}, {false, 'k', held, true}}));
}

} // namespace
} // namespace vantle::test
