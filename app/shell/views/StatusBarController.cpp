/*
 * Shows a tray icon and a popover window, and keeps the shared popoverVisible state in step with
 * that window. A constructor asks whether a tray is there; on yes it builds at once, otherwise it
 * waits on the bus and asks again when a host registers. From then on, toggleMenu opens and closes
 * the popover, and the menu widget inside fills or empties itself as popoverVisible changes. The
 * event filter covers the hides that toggleMenu did not ask for.
 */
#include "app/shell/views/StatusBarController.h"

#include "app/shell/AppState.h"
#include "app/shell/Color.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/StatusBarMenu.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace vantle {

StatusBarController::StatusBarController(QObject* parent)
    : StatusBarController(
          [] {
              // Qt asks the bus for a tray host only once a process; a host that came later
              // is on the bus all the same.
              const QDBusConnection bus = QDBusConnection::sessionBus();
              // The bus must be connected before interface() is used, since it is null on a closed
              // connection; the && keeps that order.
              return QSystemTrayIcon::isSystemTrayAvailable() ||
                     (bus.isConnected() && bus.interface()->isServiceRegistered(QString::fromLatin1(trayHostService)));
          },
          QDBusConnection::sessionBus(), parent)
{
}

StatusBarController::StatusBarController(bool trayAvailable, QObject* parent)
    : StatusBarController([trayAvailable] { return trayAvailable; }, QDBusConnection(QString()), parent)
{
}

StatusBarController::StatusBarController(std::function<bool()> trayAvailable, QDBusConnection bus, QObject* parent)
    : QObject(parent), trayAvailable_(std::move(trayAvailable))
{
    MainQueue::precondition("StatusBarController");
    // trayHostWatch_ is still null here, so on this first try only Qt's own answer decides whether
    // the item is made with the popover.
    if (buildIfTrayAvailable()) return;
    static bool said = false;
    if (!said) logLine(QStringLiteral("StatusBarController: no system tray on this desktop; the status item is not shown"));
    said = true;
    if (!bus.isConnected()) return;
    // A panel with a tray may start after the program: its host then registers here.
    trayHostWatch_ = new QDBusServiceWatcher(QString::fromLatin1(trayHostService), bus,
                                             QDBusServiceWatcher::WatchForRegistration, this);
    // A no leaves the watch in place for the next registration. After a yes the watcher goes
    // through deleteLater, because it is the sender of the signal being handled. It is cleared
    // only after building, since buildIfTrayAvailable reads the pointer as a sign that the host
    // came late.
    connect(trayHostWatch_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (!buildIfTrayAvailable()) return;
        logLine(QStringLiteral("StatusBarController: a system tray started; the status item is shown"));
        trayHostWatch_->deleteLater();
        trayHostWatch_ = nullptr;
    });
}

bool StatusBarController::buildIfTrayAvailable()
{
    // The popover doubles as the mark that building is done, so a repeated call makes no second
    // one.
    if (popover_) return true;
    if (!trayAvailable_ || !trayAvailable_()) return false;
    // A host found after launch gets the item even where Qt's first look found none.
    build(QSystemTrayIcon::isSystemTrayAvailable() || trayHostWatch_);
    return true;
}

// The popover has no parent widget, so it is deleted here; the tray item and the watcher are
// children of this object and go with it.
StatusBarController::~StatusBarController() { delete popover_.data(); }

void StatusBarController::build(bool withTrayItem)
{
    // A popup window closes by itself on a click anywhere outside it, so no watch on
    // other applications' clicks is needed.
    popover_ = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popover_->setObjectName(QStringLiteral("status-bar-popover"));
    menuController_ = new StatusBarMenu(AppState::shared(), Presentation::shared(), popover_);
    auto* layout = new QVBoxLayout(popover_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(menuController_);
    popover_->resize(popoverSize);
    popover_->installEventFilter(this);

    // Without the item the popover still works through toggleMenu, and statusItem_ stays null.
    if (!withTrayItem) return;
    statusItem_ = new QSystemTrayIcon(statusBarIcon(), this);
    statusItem_->setToolTip(QGuiApplication::applicationDisplayName());
    // The item's place is read at each click, as panels can move it; where the platform reports
    // none, toggleMenu falls back to the pointer.
    connect(statusItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) toggleMenu(statusItem_->geometry());
    });
    statusItem_->show();
}

bool StatusBarController::isPopoverShown() const { return popover_ && popover_->isVisible(); }

void StatusBarController::toggleMenu(const QRect& anchor)
{
    if (!popover_) return;
    if (isPopoverShown()) {
        closePopover();
        return;
    }
    // Set first, so the popover's content is built before it shows.
    AppState::shared().popoverVisible = true;
    const QRect item = anchor.isValid() ? anchor : QRect(QCursor::pos(), QSize(itemLength, itemLength));
    const QScreen* screen = QGuiApplication::screenAt(item.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), popoverSize);
    popover_->setGeometry(popoverFrame(item, popoverSize, area));
    popover_->show();
}

// Needs a built popover, which toggleMenu has checked. The closing_ flag silences the event filter
// during close(), so the state is written once, after the window is hidden.
void StatusBarController::closePopover()
{
    closing_ = true;
    popover_->close();
    closing_ = false;
    AppState::shared().popoverVisible = false;
}

bool StatusBarController::eventFilter(QObject* watched, QEvent* event)
{
    // Closed by a click outside it.
    if (watched == popover_ && event->type() == QEvent::Hide && !closing_ && AppState::shared().popoverVisible.get())
        AppState::shared().popoverVisible = false;
    return QObject::eventFilter(watched, event);
}

// Centres the popover under the anchor, then corrects it. With a 28 by 28 anchor at (1000, 0),
// size 400 by 480 and area 1100 by 800 from the origin, x starts at 814 and y at 28; the right
// edge, 1213, passes 1099, so x becomes 700. With the anchor at y 770 the bottom would be 1277, so
// the frame flips to rows 290 to 769.
QRect StatusBarController::popoverFrame(const QRect& anchor, const QSize& size, const QRect& area)
{
    QRect frame(QPoint(anchor.x() + anchor.width() / 2 - size.width() / 2, anchor.y() + anchor.height()), size);
    if (frame.bottom() > area.bottom()) frame.moveBottom(anchor.y() - 1);
    if (frame.right() > area.right()) frame.moveRight(area.right());
    // Left and top are corrected last, so on an area smaller than the popover its top left corner
    // stays visible.
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    return frame;
}

QIcon StatusBarController::statusBarIcon()
{
    QIcon icon;
    // Draws pixmaps of 18 and 36 pixels, so that the icon has a sharp one for double-density
    // screens too.
    for (int scale : {1, 2}) {
        const int side = iconSize * scale;
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::brandPink());
        painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side * 0.22, side * 0.22);
        // A play mark: what the item is for.
        QPainterPath mark;
        // The corners average to x 0.5 and y 0.5 of the side, which puts the triangle's centre of
        // mass in the middle of the square.
        mark.moveTo(side * 0.38, side * 0.28);
        mark.lineTo(side * 0.74, side * 0.5);
        mark.lineTo(side * 0.38, side * 0.72);
        mark.closeSubpath();
        painter.setBrush(Qt::white);
        painter.drawPath(mark);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace vantle
