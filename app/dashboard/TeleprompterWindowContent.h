// What the floating teleprompter window shows once the dashboard is wired in: the
// desktop HUD with the movable text box in its transparent mode, its width and position
// kept in "hud-teleprompter-max-width", "hud-teleprompter-text-offset-x" and
// "hud-teleprompter-text-offset-y", the whole of it mirrored while "flipDesktopHUD" is on.
// Opened while no card is live, it shows the card selected in the focused document window.
// The composition root calls install() once at start-up.
#pragma once

class QWidget;

namespace vantle {

class Defaults;
class HUDService;

class TeleprompterWindowContent {
public:
    // Makes every teleprompter window opened from now on show make().
    static void install();
    // A new window content over the given service and store.
    static QWidget* make(HUDService& hudService, Defaults& store);
};

} // namespace vantle
