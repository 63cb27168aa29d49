// The content of the "Output" menu: headphone output, virtual camera, virtual mic,
// program feed, recording and current-frame items. The menu owns no state: checkable
// items read the settings each time their submenu opens, and what other parts of the
// program do (the camera extension, the mic, the webcam-app feed, the frame export) is
// reached through the providers they install; an item without a provider does nothing.
#pragma once

#include "app/shell/ExtensionState.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace vantle {

class AudioState;
class Settings;

class StudioOutputMenu : public QObject {
    Q_OBJECT
public:
    struct Providers {
        std::function<void()> installCameraExtension;
        std::function<void()> uninstallCameraExtension;
        std::function<void()> installVirtualMic;
        std::function<void()> uninstallVirtualMic;
        // Fill the submenu anew each time it opens (it is empty when called).
        std::function<void(QMenu*)> fillHeadphoneOutput;
        std::function<void(QMenu*)> fillProgramFeed;
        std::function<void()> copyCurrentFrame;
        std::function<void()> saveCurrentFrame;
    };
    // Installed by program output at start-up; menus built before see them too.
    static void setProviders(Providers providers);
    static const Providers& providers();

    StudioOutputMenu(ExtensionState& extensionState, AudioState& audioState, Settings& settings,
                     QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);

    // Whether the camera extension counts as installed, so that removing it is what the
    // Virtual Camera submenu offers rather than installing it (one waiting for a restart
    // or for approval is there already).
    static bool cameraExtensionInstalled(ExtensionState::Status status);

private:
    QAction* addCheckable(QMenu* menu, const QString& title, std::function<bool()> get, std::function<void(bool)> set);
    QMenu* addFilledSubmenu(QMenu* menu, const QString& title, std::function<void(QMenu*)> Providers::*fill);

    ExtensionState& extensionState_;
    AudioState& audioState_;
    Settings& settings_;
};

} // namespace vantle
