/*
 * Types a keystroke into a window of the named application, through a keyboard that is opened on
 * demand and then kept. The text is parsed first, so an unknown key neither opens the keyboard nor
 * searches for a window.
 */
#include "app/control/X11KeystrokeSender.h"

#include "app/control/KeyChord.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/input/ApplicationKeyboard.h"

namespace vantle {

X11KeystrokeSender::X11KeystrokeSender() = default;

X11KeystrokeSender::~X11KeystrokeSender() = default;

ApplicationKeyboard* X11KeystrokeSender::keyboard()
{
    // Opened on first use, and again after a failure: the display may come later.
    if (!keyboard_) {
        QString error;
        keyboard_ = ApplicationKeyboard::open(&error);
        if (!keyboard_) logLine(QStringLiteral("KeystrokeSender: ") + error);
    }
    return keyboard_.get();
}

bool X11KeystrokeSender::send(const QString& keystroke, const QString& bundleIdentifier)
{
    MainQueue::precondition("KeystrokeSender");
    const auto parsed = KeyChord::parse(keystroke);
    if (!parsed) return false;
    ApplicationKeyboard* keys = keyboard();
    const auto window = keys ? keys->findWindow(bundleIdentifier) : std::nullopt;
    // Also taken when no keyboard could be opened, after keyboard() has logged its own error. Past
    // this test keys cannot be null, because a window is only found through it.
    if (!window) {
        logLine(bundleIdentifier + QStringLiteral(" not running!"));
        return false;
    }
    return keys->press(*window, parsed->keysym, parsed->keyboardModifiers()) !=
           ApplicationKeyboard::Delivery::failed;
}

} // namespace vantle
