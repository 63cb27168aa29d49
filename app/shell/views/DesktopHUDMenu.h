// The View menu's items for the desktop teleprompter: the switch that opens and closes
// the floating teleprompter window, checked while it is open, and the "Teleprompter
// Options" submenu that mirrors the HUD ("flipDesktopHUD"), steps its text size
// ("desktopHUDFontSize") and sets its background opacity. The text-size items and their
// shortcuts stand aside while a keystroke field records a shortcut.
#pragma once

#include "app/shell/AppStorage.h"

#include <QObject>

class QAction;
class QMenu;
class QSlider;

namespace vantle {

class Defaults;
class HUDService;
class KeyboardShortcutRecordingState;
class WindowState;

class DesktopHUDMenu : public QObject {
    Q_OBJECT
public:
    // Over the shared teleprompter window state, shortcut recording state, HUD service
    // and the standard defaults.
    explicit DesktopHUDMenu(QObject* parent = nullptr);
    DesktopHUDMenu(WindowState& windowState, QObject* parent = nullptr);
    DesktopHUDMenu(WindowState& windowState, KeyboardShortcutRecordingState& recording, HUDService& hudService,
                   Defaults& store, QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);

    QAction* showTeleprompterWindow() const { return showWindow_; }
    QMenu* optionsMenu() const { return options_; }
    QAction* mirrorText() const { return mirror_; }
    QAction* increaseTextSize() const { return increase_; }
    QAction* decreaseTextSize() const { return decrease_; }
    QSlider* opacitySlider() const { return slider_; }

private:
    void refreshOptions();

    WindowState& windowState_;
    KeyboardShortcutRecordingState& recording_;
    HUDService& hudService_;
    Defaults& store_;
    AppStorage<bool> flipDesktopHUD_;
    AppStorage<int> desktopHUDFontSize_;
    QAction* showWindow_ = nullptr;
    QMenu* options_ = nullptr;
    QAction* mirror_ = nullptr;
    QAction* increase_ = nullptr;
    QAction* decrease_ = nullptr;
    QSlider* slider_ = nullptr;
};

} // namespace vantle
