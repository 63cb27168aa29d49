// A small X client for keystroke tests: one window of its own connection, with a title
// and a class, that records the key events delivered to it.
#pragma once

#include "tests/platform/capture/TestXWindow.h"

#include <QThread>

#include <ostream>
#include <vector>

namespace vantle::test {

struct KeyEvent {
    bool press;
    xcb_keysym_t keysym;   // of the key, unshifted
    std::uint16_t state;   // modifiers held
    bool sent;             // came through SendEvent rather than the keyboard
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const KeyEvent& e)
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

} // namespace vantle::test
