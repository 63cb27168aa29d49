// The View menu's items for the desktop teleprompter: the switch that opens and closes
// the floating teleprompter window, checked while it is open.
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace vantle {

class WindowState;

class DesktopHUDMenu : public QObject {
    Q_OBJECT
public:
    // Over the shared teleprompter window state.
    explicit DesktopHUDMenu(QObject* parent = nullptr);
    DesktopHUDMenu(WindowState& windowState, QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);

    QAction* showTeleprompterWindow() const { return showWindow_; }

private:
    WindowState& windowState_;
    QAction* showWindow_ = nullptr;
};

} // namespace vantle
