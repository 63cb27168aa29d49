// The application's item in the desktop's system tray, made once when launching
// finishes and kept for the whole process. Clicking it opens a compact popover with the
// presentation's navigation bar and the recording controls; clicking anywhere outside
// the popover, or the item again, closes it. Where the desktop has no system tray at
// launch the controller says so once in the log, shows nothing, and watches the session
// bus for a tray host (a status-notifier watcher) that starts later, then makes the item.
// Main thread only.
#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QDBusServiceWatcher;
class QSystemTrayIcon;

namespace vantle {

class StatusBarMenu;

class StatusBarController : public QObject {
    Q_OBJECT
public:
    static constexpr int itemLength = 28;
    static constexpr int iconSize = 18;
    static constexpr QSize popoverSize{400, 480};

    // The session bus name of the tray host that status items register with.
    static constexpr const char* trayHostService = "org.kde.StatusNotifierWatcher";

    explicit StatusBarController(QObject* parent = nullptr);
    // With `trayAvailable` set the popover is built even without a tray host (tests).
    StatusBarController(bool trayAvailable, QObject* parent);
    // `trayAvailable` is asked at once and again each time a tray host comes onto `bus`;
    // the first yes builds the popover and, where Qt has a tray, the item.
    StatusBarController(std::function<bool()> trayAvailable, QDBusConnection bus, QObject* parent);
    ~StatusBarController() override;

    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QWidget* popover() const { return popover_; }
    StatusBarMenu* menuController() const { return menuController_; }
    bool isPopoverShown() const;

    // The item's click: opens the popover next to `anchor` (the item's place on screen)
    // or closes it when open.
    void toggleMenu(const QRect& anchor = {});

    // The "Status Bar Icon" artwork.
    static QIcon statusBarIcon();
    // Where a popover of `size` opens for an item at `anchor` on a screen `area`: below
    // the item when there is room, else above it, kept on the screen.
    static QRect popoverFrame(const QRect& anchor, const QSize& size, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(bool withTrayItem);
    // Builds once a tray host is there; false while there is none.
    bool buildIfTrayAvailable();
    void closePopover();

    QPointer<QWidget> popover_;
    StatusBarMenu* menuController_ = nullptr;
    QSystemTrayIcon* statusItem_ = nullptr;
    std::function<bool()> trayAvailable_;
    QDBusServiceWatcher* trayHostWatch_ = nullptr;
    bool closing_ = false;
};

} // namespace vantle
