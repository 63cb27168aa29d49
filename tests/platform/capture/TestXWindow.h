// A plain X window for capture tests, made on a connection of its own: a solid colour
// (its background, which the server paints itself), a title, a class and our process id.
// Tests run without a window manager, so nothing reparents or decorates it.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace vantle::test {

class TestXConnection {
public:
    TestXConnection() : connection_(xcb_connect(nullptr, nullptr))
    {
        // Xvfb now and then drops a connection during setup; the next attempt works.
        for (int attempt = 0; attempt < 3 && xcb_connection_has_error(connection_); ++attempt) {
            xcb_disconnect(connection_);
            connection_ = xcb_connect(nullptr, nullptr);
        }
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~TestXConnection() { xcb_disconnect(connection_); }
    TestXConnection(const TestXConnection&) = delete;
    TestXConnection& operator=(const TestXConnection&) = delete;

    bool ok() const { return screen_ != nullptr; }
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    // Waits until the server has handled every request sent so far.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void setProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format, uint32_t count, const void* data)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, uint8_t(format), count, data);
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

class TestXWindow {
public:
    // `rgb` as 0xRRGGBB (the 24-bit TrueColor pixel of Xvfb).
    TestXWindow(TestXConnection& x, int left, int top, int width, int height, uint32_t rgb, const std::string& title,
                const std::string& wmClass = std::string("vantle-test\0VantleTest\0", 23))
        : x_(x), id_(xcb_generate_id(x.get()))
    {
        const uint32_t values[] = {rgb, 1};   // background pixel, override-redirect
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, id_, x.root(), int16_t(left), int16_t(top), uint16_t(width),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        rename(title);
        x.setProperty(id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.data());
        const uint32_t pid = uint32_t(getpid());
        x.setProperty(id_, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(x.get(), id_);
        x.sync();
    }
    ~TestXWindow() { close(); }
    TestXWindow(const TestXWindow&) = delete;
    TestXWindow& operator=(const TestXWindow&) = delete;

    xcb_window_t id() const { return id_; }
    void rename(const std::string& title)
    {
        x_.setProperty(id_, x_.atom("_NET_WM_NAME"), x_.atom("UTF8_STRING"), 8, uint32_t(title.size()), title.data());
        x_.sync();
    }
    void resize(int width, int height)
    {
        const uint32_t values[] = {uint32_t(width), uint32_t(height)};
        xcb_configure_window(x_.get(), id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        x_.sync();
    }
    void raise()
    {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x_.get(), id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        x_.sync();
    }
    void close()
    {
        if (!id_) return;
        xcb_destroy_window(x_.get(), id_);
        x_.sync();
        id_ = 0;
    }

private:
    TestXConnection& x_;
    xcb_window_t id_;
};

} // namespace vantle::test
