// The program's keystroke sender on a Wayland session: parses the keystroke text and types
// it through the desktop portal's RemoteDesktop keyboard (RemoteDesktopKeyboard), with the
// modifier signs as the desktop's keys (KeyChord::keyboardModifiers). Wayland lets no
// program aim keys at another's window, so they go to the window that has the focus
// whatever the application named; the trigger editor says so. Where the desktop cannot
// take keys (no RemoteDesktop portal, the user refused, no keyboard granted, a failure)
// the editor says why, and the log says it once per change, not at every firing. It is
// the shared KeystrokeSender the program installs on a Wayland session. Main thread.
#pragma once

#include "app/control/KeystrokeSender.h"

#include <memory>

namespace vantle {

class RemoteDesktopKeyboard;

class PortalKeystrokeSender final : public KeystrokeSender {
    Q_OBJECT
public:
    // Talks to the portal on the session bus, or on the bus at `busAddress`.
    explicit PortalKeystrokeSender(const QString& busAddress = {});
    ~PortalKeystrokeSender() override;

    // False for an empty text or an unknown key, and while the desktop cannot take keys;
    // true once the key was sent or waits for the portal's session. The application is
    // not looked up: the focused window gets the key.
    bool send(const QString& keystroke, const QString& bundleIdentifier) override;
    // Starts the portal's session, so that the desktop asks the user now.
    void prepare() override;
    QString deliveryNotice() const override;

    const RemoteDesktopKeyboard& keyboard() const { return *keyboard_; }

private:
    std::unique_ptr<RemoteDesktopKeyboard> keyboard_;
};

} // namespace vantle
