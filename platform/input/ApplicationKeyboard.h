// Synthetic key presses for another running application, on the X11 session (or
// XWayland). A target is found by its application's bundle identifier, which on this
// desktop is the desktop-entry id of its windows' class (the class itself where no entry
// matches), as the window list reports it. A key goes to the target's window only:
// through XTest when that window holds the input focus, so that the application takes it
// as typed; otherwise as KeyPress and KeyRelease events sent to that window alone
// (XSendEvent), so no other window, such as a terminal that has the focus, ever gets it.
// One object per thread.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vantle {

class ApplicationKeyboard {
public:
    enum Modifier : unsigned {
        shift = 1u << 0,
        control = 1u << 1,
        alt = 1u << 2,
        super = 1u << 3,
    };
    enum class Delivery { typed, sentToWindow, failed };

    // Nothing (and the reason in `error`) when no X server can be reached.
    static std::unique_ptr<ApplicationKeyboard> open(QString* error = nullptr);
    ~ApplicationKeyboard();
    ApplicationKeyboard(const ApplicationKeyboard&) = delete;
    ApplicationKeyboard& operator=(const ApplicationKeyboard&) = delete;

    // The first top-level window, in the window list's order, of the application with
    // that bundle identifier; nothing when it does not run.
    std::optional<std::uint32_t> findWindow(const QString& bundleIdentifier);

    // Presses and releases the key of `keysym` (an X keysym) on `window` with the
    // `modifiers` held: key down first, then key up. `failed` when the keyboard has no key
    // for the keysym or the window is gone.
    Delivery press(std::uint32_t window, std::uint32_t keysym, unsigned modifiers);

private:
    struct Connection;
    explicit ApplicationKeyboard(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace vantle
