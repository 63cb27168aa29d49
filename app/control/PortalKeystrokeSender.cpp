/*
 * Holds one portal keyboard for its whole life and turns that keyboard's state into a notice text
 * and a change signal. Each state change emits deliveryNoticeChanged without the text; a reader
 * calls deliveryNotice(), which works it out from the state at that moment, so nothing stored here
 * can go stale. Keystrokes take a separate path: send() parses the text and leaves the outcome to
 * the keyboard's press().
 */
#include "app/control/PortalKeystrokeSender.h"

#include "app/control/KeyChord.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/input/RemoteDesktopKeyboard.h"

namespace vantle {

PortalKeystrokeSender::PortalKeystrokeSender(const QString& busAddress)
    : keyboard_(std::make_unique<RemoteDesktopKeyboard>(busAddress))
{
    // The log line is written only while the keyboard is unusable, but the signal goes out on
    // every change, because a return to a usable state alters the notice too.
    const auto report = [this] {
        if (!keyboard_->usable()) logLine(QStringLiteral("KeystrokeSender: ") + deliveryNotice());
        emit deliveryNoticeChanged();
    };
    connect(keyboard_.get(), &RemoteDesktopKeyboard::stateChanged, this, report);
    // A connection that failed at once has already reached its state.
    if (!keyboard_->usable()) report();
}

// Defaulted here because the header only forward-declares RemoteDesktopKeyboard, and unique_ptr
// needs the complete type to delete it.
PortalKeystrokeSender::~PortalKeystrokeSender() = default;

bool PortalKeystrokeSender::send(const QString& keystroke, const QString&)
{
    MainQueue::precondition("KeystrokeSender");
    const auto parsed = KeyChord::parse(keystroke);
    if (!parsed) return false;
    return keyboard_->press(parsed->keysym, parsed->keyboardModifiers());
}

void PortalKeystrokeSender::prepare() { keyboard_->prepare(); }

QString PortalKeystrokeSender::deliveryNotice() const
{
    using State = RemoteDesktopKeyboard::State;
    switch (keyboard_->state()) {
    case State::absent:
        return QStringLiteral("This desktop lets no program send keystrokes: it offers no Remote Desktop portal "
                              "(wlroots desktops such as sway have none). Keystroke triggers send nothing here.");
    case State::refused:
        return QStringLiteral("Sending keystrokes was refused in the desktop's dialog. Keystroke triggers send "
                              "nothing until the program is started again.");
    case State::noKeyboard:
        return QStringLiteral("The desktop allowed remote control without the keyboard, so keystroke triggers "
                              "send nothing.");
    case State::failed:
        return QStringLiteral("The desktop's Remote Desktop portal failed (%1), so keystroke triggers send nothing.")
            .arg(keyboard_->reason());
    // In these states a keystroke is not ruled out, so they share the text after the switch, which
    // tells where the key lands.
    case State::checking:
    case State::idle:
    case State::starting:
    case State::ready:
        break;
    }
    return QStringLiteral("On Wayland the keystroke goes to the window that has the focus when the card goes live, "
                          "whichever application that is, not only to the application chosen here.");
}

} // namespace vantle
