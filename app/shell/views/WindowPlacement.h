// Where the program's new top-level windows and popovers open: wholly on one screen's
// available area (the part no panel or dock takes), at least at the size their content
// asks for. Every place that shows such a window goes through here, so that no window
// opens where the window manager happens to put it or at whatever size it last had.
// On Wayland a client cannot place its windows: there the compositor chooses where each
// opens, the program gives only its size, and a window that belongs with another (a tool
// window, the teleprompter) names that one as its transient parent, which is what makes a
// tiling compositor float it beside the other rather than share the screen with it.
// Main thread only, like the widgets it places.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <Qt>

class QScreen;
class QWidget;

namespace vantle {

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // Sizes the top-level `window` to at least its size hint and its minimum size, and wide
    // enough for its title, within the available area of the screen it opens on; centres it
    // on `parent`'s window, or without a parent on the screen under the mouse pointer; and
    // shows it. A window whose own show event fixes its size (a message box does) is
    // widened to what it needs once shown. Afterwards the window grows, on its screen, as
    // its content comes to ask for more room, until the user sizes it.
    // On Wayland the window is not moved; it belongs with `parent`, or without one with
    // the window keepWithOwner() finds, and is then a dialog.
    static void show(QWidget* window, const QWidget* parent = nullptr);

    // Whether the program decides where its windows open: not on Wayland, where the
    // compositor places every window and one that asks to move stays where it is.
    static bool placesWindows();

    // On Wayland, makes the top-level `window`, not yet shown, the transient window of
    // `owner`'s window, or without one of the active window, else of a main window of the
    // program on screen; returns that window (nullptr when there is none, and always
    // outside Wayland, where the window manager is left to treat the window as before).
    static QWidget* keepWithOwner(QWidget* window, const QWidget* owner = nullptr);

    // Shows the pop-up `popover` beside `anchor`: below it, or above with Qt::AlignTop,
    // centred on it, or from its left edge with Qt::AlignLeft. Where the screen has no room
    // on that side it opens on the other; it is then moved, and if need be shrunk, to lie
    // wholly on the anchor's screen. On Wayland, where the program does not know where its
    // windows are, it opens on the asked side and the compositor keeps it on the screen.
    static void showPopover(QWidget* popover, const QWidget* anchor,
                            Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignBottom, int gap = 0);

    // The rectangle of `size` beside `anchor` as `showPopover` places it, within `area`;
    // all three in one coordinate system (a window's, for a child widget kept inside it).
    static QRect beside(QSize size, const QRect& anchor, const QRect& area, Qt::Alignment alignment, int gap = 0);

    // `rect` moved, and shrunk where it is larger, to lie wholly within `area`.
    static QRect within(QRect rect, const QRect& area);

    // The width a window's title bar needs for `window`'s title with the window manager's
    // icon and buttons beside it; 0 for a window without a title bar.
    static int titleWidth(const QWidget* window);

    // The screen a window opens on: `parent`'s, else the one under the mouse pointer, else
    // the primary screen.
    static QScreen* screenFor(const QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows `window`'s content; owned by the window.
    explicit WindowPlacement(QWidget* window);
    void grow();

    QWidget* window_;
    bool following_ = true;     // until the user chooses a size
    QList<QSize> givenSizes_;   // the sizes the program gave lately, which the window system confirms later
    bool growQueued_ = false;
};

} // namespace vantle
