/*
 * Turns a keysym with modifiers into X key events for one window of another application. open()
 * connects, finds the root window, looks for XTest and reads the keyboard mapping once; press()
 * takes its keycodes from that stored mapping. Each press() then chooses its way by the focus at
 * that moment: XTest input when the window has it, events sent straight to the window otherwise.
 * The calls wait for the server's replies, so they block the calling thread.
 */
#include "platform/input/ApplicationKeyboard.h"

#include "platform/capture/WindowList.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vantle {

namespace {

// The keysyms of the modifier keys pressed around a typed key, and the state bits a sent
// event carries for them (the core protocol's Shift, Control, Mod1 and Mod4).
struct ModifierKey {
    unsigned modifier;
    xcb_keysym_t keysym;
    std::uint16_t mask;
};
// The order here is the order in which press() puts modifiers down; it lets them up in reverse.
constexpr ModifierKey modifierKeys[] = {
    {ApplicationKeyboard::shift, 0xffe1 /* Shift_L */, XCB_MOD_MASK_SHIFT},
    {ApplicationKeyboard::control, 0xffe3 /* Control_L */, XCB_MOD_MASK_CONTROL},
    {ApplicationKeyboard::alt, 0xffe9 /* Alt_L */, XCB_MOD_MASK_1},
    {ApplicationKeyboard::super, 0xffeb /* Super_L */, XCB_MOD_MASK_4},
};

// Owns a reply that xcb allocated with malloc. A failed request gives a null reply, which tests
// false and which free() accepts.
template <typename T>
struct Reply {
    T* reply;
    ~Reply() { std::free(reply); }
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace

// Disconnects when destroyed, so open() can return early at any step without leaking the
// connection.
struct ApplicationKeyboard::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    bool hasXTest = false;
    xcb_keycode_t minKeycode = 0;
    std::uint8_t keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> keysyms;   // keysymsPerKeycode per key from minKeycode on

    ~Connection()
    {
        if (c) xcb_disconnect(c);
    }

    // The key that gives `keysym` with the fewest shift levels; 0 when the keyboard has none.
    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        if (keysymsPerKeycode == 0) return 0;
        // Levels form the outer loop so that an unshifted match on a late key wins over a shifted
        // match on an early one. With 7 keysyms per key and a first keycode of 8, index 210 is key
        // 30 at level 0, which is keycode 38.
        for (std::uint8_t level = 0; level < keysymsPerKeycode; ++level) {
            for (size_t key = 0; key * keysymsPerKeycode + level < keysyms.size(); ++key) {
                if (keysyms[key * keysymsPerKeycode + level] == keysym) return xcb_keycode_t(minKeycode + key);
            }
        }
        return 0;
    }

    // Whether the input focus is `window` or inside it.
    bool hasFocus(xcb_window_t window) const
    {
        const Reply<xcb_get_input_focus_reply_t> focus{xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
        if (!focus) return false;
        xcb_window_t current = focus->focus;
        // The focus is often on a child of the top-level window, so this climbs from parent to
        // parent until it meets `window` or the root. Each step costs a round trip, and the limit
        // of 64 bounds the climb.
        for (int depth = 0; depth < 64 && current != XCB_NONE && current != XCB_INPUT_FOCUS_POINTER_ROOT; ++depth) {
            if (current == window) return true;
            if (current == root) return false;
            const Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr)};
            if (!tree) return false;
            current = tree->parent;
        }
        return false;
    }

    // For a window that is gone the server answers with an error, which leaves the reply null.
    bool exists(xcb_window_t window) const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
        return bool(attributes);
    }

    // Waits until the server has taken every request sent so far.
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
};

std::unique_ptr<ApplicationKeyboard> ApplicationKeyboard::open(QString* error)
{
    auto connection = std::make_unique<Connection>();
    int screenNumber = 0;
    connection->c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect reports failure through the state of the object it returns, and even a failed
    // connection has to be disconnected; the Connection destructor does that.
    if (!connection->c || xcb_connection_has_error(connection->c)) {
        if (error) *error = QStringLiteral("no X display can be reached (DISPLAY=%1)").arg(qEnvironmentVariable("DISPLAY"));
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection->c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) {
        if (error) *error = QStringLiteral("the X display has no screen %1").arg(screenNumber);
        return nullptr;
    }
    connection->root = screens.data->root;
    // This reply belongs to xcb's own cache and must not be freed, so it is not put in a Reply.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection->c, &xcb_test_id);
    connection->hasXTest = xtest && xtest->present;

    connection->minKeycode = setup->min_keycode;
    // X keycodes lie between 8 and 255, so the count is at most 248 and fits the request's one
    // byte.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
        connection->c, xcb_get_keyboard_mapping(connection->c, setup->min_keycode, std::uint8_t(count)), nullptr)};
    // Without a mapping keysymsPerKeycode stays 0, so keycode() finds no key and press() answers
    // `failed`.
    if (mapping) {
        connection->keysymsPerKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.reply);
        connection->keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(mapping.reply));
    }
    return std::unique_ptr<ApplicationKeyboard>(new ApplicationKeyboard(std::move(connection)));
}

ApplicationKeyboard::ApplicationKeyboard(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

ApplicationKeyboard::~ApplicationKeyboard() = default;

// An unreadable window list gives the same empty answer as an application with no window. Windows
// without a known owner are passed over.
std::optional<std::uint32_t> ApplicationKeyboard::findWindow(const QString& bundleIdentifier)
{
    const auto windows = WindowList::current();
    if (!windows) return std::nullopt;
    for (const WindowInfo& window : *windows) {
        if (window.owningApplication && window.owningApplication->bundleIdentifier == bundleIdentifier)
            return window.windowId;
    }
    return std::nullopt;
}

ApplicationKeyboard::Delivery ApplicationKeyboard::press(std::uint32_t window, std::uint32_t keysym, unsigned modifiers)
{
    Connection& x = *connection_;
    const xcb_keycode_t key = x.keycode(keysym);
    // 0 can stand for "no key" because X keycodes start at 8.
    if (key == 0 || !x.exists(window)) return Delivery::failed;

    std::vector<xcb_keycode_t> held;
    std::uint16_t state = 0;
    for (const ModifierKey& modifier : modifierKeys) {
        if (!(modifiers & modifier.modifier)) continue;
        state |= modifier.mask;
        if (const xcb_keycode_t code = x.keycode(modifier.keysym)) held.push_back(code);
    }

    // XTest input goes to whichever window has the focus, so without this test the key could reach
    // another application.
    if (x.hasXTest && x.hasFocus(window)) {
        // Typed as on the keyboard: modifiers down, the key down then up, modifiers up.
        for (const xcb_keycode_t code : held) xcb_test_fake_input(x.c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x.c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x.c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto code = held.rbegin(); code != held.rend(); ++code)
            xcb_test_fake_input(x.c, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // The round trip also flushes xcb's output buffer, where the fake input could otherwise
        // stay unsent.
        x.sync();
        return Delivery::typed;
    }

    // The window does not have the focus: the events go to it alone.
    bool sent = true;
    // Key press and key release events share one layout, so the same struct serves both; only the
    // type and the event mask differ.
    for (const std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = key;
        event.time = XCB_CURRENT_TIME;
        event.root = x.root;
        event.event = window;
        event.child = XCB_NONE;
        // No modifier keys are pressed on this path, so the application sees them only in these
        // bits: Shift with Control is 1 | 4 = 5.
        event.state = state;
        event.same_screen = 1;
        const std::uint32_t mask = type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        const xcb_void_cookie_t cookie =
            xcb_send_event_checked(x.c, 0, window, mask, reinterpret_cast<const char*>(&event));
        // The check waits for the server, so the press has been handled before the release goes
        // out. An error on either event makes the whole result `failed`.
        if (xcb_generic_error_t* error = xcb_request_check(x.c, cookie)) {
            std::free(error);
            sent = false;
        }
    }
    return sent ? Delivery::sentToWindow : Delivery::failed;
}

} // namespace vantle
