// The program's keystroke sender: parses the keystroke text, finds the target application's
// window on the X11 session and presses the key there (ApplicationKeyboard), with the
// modifier signs as the desktop's keys (KeyChord::keyboardModifiers). It is the shared
// KeystrokeSender the program installs on an X11 session. Main thread.
#pragma once

#include "app/control/KeystrokeSender.h"

#include <memory>

namespace vantle {

class ApplicationKeyboard;

class X11KeystrokeSender final : public KeystrokeSender {
public:
    X11KeystrokeSender();
    ~X11KeystrokeSender() override;

    // False for an empty text or an unknown key (silently, before any application is
    // looked up), and for an application that does not run, printing
    // "<bundle identifier> not running!". True once the key was pressed on its window.
    bool send(const QString& keystroke, const QString& bundleIdentifier) override;

private:
    ApplicationKeyboard* keyboard();
    std::unique_ptr<ApplicationKeyboard> keyboard_;
};

} // namespace vantle
