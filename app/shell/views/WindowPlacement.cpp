#include "app/shell/views/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vantle {

namespace {

// The window manager's frame around `window`. It is known only once a window is on screen;
// before that, a window of the program already shown lends its own, since the window
// manager decorates the program's windows alike. Pop-ups, tool tips and windows asked to go
// undecorated have none: lending them another's would leave a sliver of the desktop showing
// beside a window sized to fill the screen.
QMargins frameMargins(const QWidget* window, const QWidget* parent)
{
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) return {};
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    const auto shownFrame = [](const QWidget* w) -> QMargins {
        if (!w || !w->isVisible() || !w->windowHandle()) return {};
        return w->windowHandle()->frameMargins();
    };
    if (const QMargins own = shownFrame(window); !own.isNull()) return own;
    if (const QMargins lent = shownFrame(parent ? parent->window() : nullptr); !lent.isNull()) return lent;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip) continue;
        if (const QMargins lent = shownFrame(other); !lent.isNull()) return lent;
    }
    return {};
}

bool hasTitleBar(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    if (flags.testFlag(Qt::FramelessWindowHint)) return false;
    return !(flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowTitleHint));
}

// What `window`'s content asks for, with room for its title.
QSize wantedSize(QWidget* window)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout()) layout->activate();
    QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    // A size the caller set on purpose is kept when it is larger.
    if (window->testAttribute(Qt::WA_Resized)) wanted = wanted.expandedTo(window->size());
    wanted.setWidth(std::max(wanted.width(), WindowPlacement::titleWidth(window)));
    return wanted;
}

// Sets `window`'s client size and places its frame within `available`, centred on `centre`,
// where the program places its windows.
void place(QWidget* window, QSize size, const QMargins& frame, QPoint centre, const QRect& available)
{
    size = size.boundedTo(available.size().shrunkBy(frame)).boundedTo(window->maximumSize());
    window->resize(size);
    if (!WindowPlacement::placesWindows()) return;
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(centre);
    // Qt positions a top-level window by its frame's top-left corner.
    window->move(WindowPlacement::within(outer, available).topLeft());
}

// A window others can belong to: one of the program's main windows on screen (not one drawn
// only off it), neither a dialog, tool or pop-up nor one that belongs, however indirectly,
// to `window`.
bool canOwn(const QWidget* candidate, const QWidget* window)
{
    if (!candidate || candidate == window || !candidate->isWindow() || !candidate->isVisible()) return false;
    if (candidate->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    if (candidate->windowType() != Qt::Window) return false;
    const QWindow* own = window->windowHandle();
    for (const QWindow* w = candidate->windowHandle(); own && w; w = w->transientParent())
        if (w == own) return false;
    return true;
}

} // namespace

bool WindowPlacement::placesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QWidget* WindowPlacement::keepWithOwner(QWidget* window, const QWidget* owner)
{
    if (placesWindows() || !window->isWindow()) return nullptr;
    QWidget* found = owner ? const_cast<QWidget*>(owner->window()) : nullptr;
    if (found && (found == window || !found->isVisible() || found->testAttribute(Qt::WA_DontShowOnScreen)))
        found = nullptr;
    if (!found && canOwn(QApplication::activeWindow(), window)) found = QApplication::activeWindow();
    for (QWidget* other : QApplication::topLevelWidgets())
        if (!found && canOwn(other, window)) found = other;
    if (!found) return nullptr;
    // The type first: a window whose type changes gets a new native window.
    if (window->windowType() == Qt::Window)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    (void)window->winId();
    // The compositor learns the parent when the window is mapped, each time it is shown.
    window->windowHandle()->setTransientParent(found->windowHandle());
    return found;
}

QScreen* WindowPlacement::screenFor(const QWidget* parent)
{
    if (parent)
        if (QScreen* screen = parent->window()->screen()) return screen;
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

int WindowPlacement::titleWidth(const QWidget* window)
{
    if (!hasTitleBar(window) || window->windowTitle().isEmpty()) return 0;
    // Title bars set their text in a bold face; the icon and the three buttons beside it
    // are about as wide as the bar is high.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(window->windowTitle()) + 4 * button + 2 * metrics.height();
}

QRect WindowPlacement::within(QRect rect, const QRect& area)
{
    rect.setSize(rect.size().boundedTo(area.size()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

QRect WindowPlacement::beside(QSize size, const QRect& anchor, const QRect& area, Qt::Alignment alignment, int gap)
{
    size = size.boundedTo(area.size());
    const int x = alignment.testFlag(Qt::AlignLeft) ? anchor.left() : anchor.left() + (anchor.width() - size.width()) / 2;
    const int below = anchor.bottom() + 1 + gap;
    const int above = anchor.top() - gap - size.height();
    const bool roomBelow = below + size.height() <= area.bottom() + 1;
    const bool roomAbove = above >= area.top();
    const bool preferAbove = alignment.testFlag(Qt::AlignTop);
    int y = preferAbove ? above : below;
    if (preferAbove && !roomAbove && roomBelow) y = below;
    if (!preferAbove && !roomBelow && roomAbove) y = above;
    return within(QRect(QPoint(x, y), size), area);
}

void WindowPlacement::show(QWidget* window, const QWidget* parent)
{
    // A message box fixes its size to its layout whenever that changes; a spacer as wide as
    // its title bar needs keeps that size wide enough.
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->layout()) {
        const int margins = box->layout()->contentsMargins().left() + box->layout()->contentsMargins().right();
        auto* spacer = new QSpacerItem(std::max(0, titleWidth(box) - margins), 0, QSizePolicy::Fixed);
        // A row of its own across the grid, so that it widens no column of the content.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
            grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
        else
            box->layout()->addItem(spacer);
    }
    keepWithOwner(window, parent);
    const QSize wanted = wantedSize(window);
    QScreen* screen = screenFor(parent);
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins(window, parent);
    const QPoint centre = parent && parent->window()->isVisible() ? parent->window()->frameGeometry().center()
                                                                   : available.center();
    place(window, wanted, frame, centre, available);
    window->show();
    const QMargins shownFrame = frameMargins(window, parent);
    if (window->width() < wanted.width() || window->height() < wanted.height() || shownFrame != frame) {
        // The window fixed a smaller size of its own while it was being shown, or its
        // frame turned out other than the one foreseen.
        const QSize needed = window->size().expandedTo(wanted);
        if (window->minimumSize() == window->maximumSize()) window->setFixedSize(needed);
        place(window, needed, shownFrame, centre, available);
    }
    if (!window->findChild<WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly)) new WindowPlacement(window);
}

WindowPlacement::WindowPlacement(QWidget* window)
    : QObject(window), window_(window), givenSizes_{window->size()}
{
    window_->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // Once the window has handled the request itself: its layout has then taken in the
        // change of its content, and a window that sizes itself (a message box) has done so.
        if (following_ && window_->isVisible() && !growQueued_) {
            growQueued_ = true;
            QMetaObject::invokeMethod(this, [this] {
                growQueued_ = false;
                if (following_ && window_->isVisible()) grow();
            }, Qt::QueuedConnection);
        }
        break;
    case QEvent::Resize:
        // A size the window system reports that the program did not give lately is the
        // user's: from then on the window keeps it.
        if (!event->spontaneous()) {
            givenSizes_.append(window_->size());
            if (givenSizes_.size() > 8) givenSizes_.removeFirst();
        } else if (!givenSizes_.contains(window_->size())) {
            following_ = false;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::grow()
{
    const QSize wanted = wantedSize(window_);
    if (window_->width() >= wanted.width() && window_->height() >= wanted.height()) return;
    const QMargins frame = frameMargins(window_, nullptr);
    const QRect available = screenFor(window_)->availableGeometry();
    const QSize size =
        window_->size().expandedTo(wanted).boundedTo(available.size().shrunkBy(frame)).boundedTo(window_->maximumSize());
    if (size == window_->size()) return;   // as large as its screen lets it be
    if (window_->minimumSize() == window_->maximumSize())
        window_->setFixedSize(size);
    else
        window_->resize(size);
    // It grows from where it is, and moves only as far as it must to stay on the screen.
    if (!placesWindows()) return;
    const QRect outer(window_->frameGeometry().topLeft(), window_->size().grownBy(frame));
    window_->move(within(outer, available).topLeft());
}

void WindowPlacement::showPopover(QWidget* popover, const QWidget* anchor, Qt::Alignment alignment, int gap)
{
    popover->adjustSize();
    const QSize size = popover->size().expandedTo(popover->minimumSizeHint());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen) screen = screenFor(anchor);
    const QRect available = screen->availableGeometry();
    // Where the program does not know where its windows are, the side asked for, which the
    // compositor changes when the screen has no room there.
    const QRect unbounded(anchorRect.center() - QPoint(1 << 20, 1 << 20), QSize(1 << 21, 1 << 21));
    const QRect placed = placesWindows() ? beside(size, anchorRect, available, alignment, gap)
                                         : beside(size.boundedTo(available.size()), anchorRect, unbounded, alignment, gap);
    popover->resize(placed.size());
    popover->move(placed.topLeft());
    popover->show();
}

} // namespace vantle
