// The Wayland desktop a test of the program's windows runs on: the headless sway that
// scripts/wayland-session starts (scripts/test runs the tests labelled `wayland` there),
// as its compositor sees it. Its tree tells where each window of this process is and
// whether it floats or is tiled; grim reads the pixels the compositor shows.
#pragma once

#include <QImage>
#include <QProcess>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace vantle::test {

class WaylandDesktop {
public:
    // Why the test cannot run on the desktop: a program is not installed, or the test
    // process is not on Qt's Wayland platform (not started inside such a desktop); empty
    // when it can.
    static QString missing();

    struct Window {
        QString title;
        QRect rect;          // the content's area on the output, without sway's title bar and border
        bool floating = false;
        bool fullScreen = false;
    };
    // The windows of this process that sway shows, in the order of its tree; empty when
    // swaymsg fails.
    static QList<Window> windows();
    static std::optional<Window> window(const QString& title);

    // A keyboard on the desktop's seat (which has none of its own) for as long as it lives,
    // pressing and releasing Shift again and again for the window with the keyboard focus.
    // A pop-up that grabs the input, as a menu does, opens only after input from the seat.
    class Keyboard {
    public:
        Keyboard();
        ~Keyboard();
        Keyboard(const Keyboard&) = delete;
        Keyboard& operator=(const Keyboard&) = delete;
        // Once this process has had a key event from it; false when none comes.
        bool waitUntilTyping();

    private:
        std::unique_ptr<QProcess> typist_;
        bool typed_ = false;
    };

    // What the compositor shows in `rect` (output coordinates); a null image when grim fails.
    static QImage capture(const QRect& rect);
    // The number of distinct colours in `image`, up to `limit`: a window showing its content
    // has many, an empty or unpainted one a few.
    static int colourCount(const QImage& image, int limit = 64);
};

} // namespace vantle::test
