// The menus from which the user picks what a card shares: "Displays", "Apps" and
// "Windows" (there is no "Devices" menu: wired phones and tablets cannot be captured on
// this platform). Choosing an entry writes its capture name through `select`; when the
// host asks for it, the choice is also put live at once and the screen capture becomes
// the presentation's presenting host.
#pragma once

#include "app/sources/ScreenCapture.h"

#include <QObject>

#include <functional>

class QMenu;

namespace vantle {

class ControlPadWindowCaptureSelector : public QObject {
    Q_OBJECT
public:
    // Symbols of the display rows, kept on each action as its "symbol" property, beside
    // its "opacity".
    static constexpr const char* chosenDisplaySymbol = "rectangle.fill.badge.checkmark";
    static constexpr const char* displaySymbol = "rectangle";

    ControlPadWindowCaptureSelector(ScreenCapture& state, std::function<void(const QString& captureName)> select,
                                    bool shouldApplySelectionNow, QObject* parent = nullptr);

    // Adds the three menus to `menu` (which the host owns), from the lists as last
    // published; the "Windows" menu refreshes the lists each time it is shown. On a Wayland
    // session: the shares the desktop gave before, and two entries that open its dialog.
    void populate(QMenu* menu);

    void chooseDisplay(const DisplayInfo& display);
    void chooseApplication(const ScreenCapture::Application& application);
    void chooseWindow(const WindowInfo& window);
    // On Wayland: shares again what the desktop shared under that name.
    void chooseShared(const QString& name);

private:
    void makeStateCurrentHost();
    void populateThroughDesktop(QMenu* menu);

    ScreenCapture& state_;
    std::function<void(const QString&)> select_;
    const bool shouldApplySelectionNow_;
};

} // namespace vantle
