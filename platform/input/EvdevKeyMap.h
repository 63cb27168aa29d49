// The Linux input (evdev) key codes of the keys a keystroke can name, as the desktop
// portal's RemoteDesktop keyboard takes them: a code names a key's place on the keyboard,
// and the compositor's layout says what it types (these are the places of a US layout).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vantle {

class EvdevKeyMap {
public:
    // The key of an X keysym (unshifted Latin-1 characters, F1 to F12); nothing for a
    // keysym with no key here.
    static std::optional<int> keycode(std::uint32_t keysym);
    // The left-hand modifier keys of ApplicationKeyboard::Modifier flags, in the order they
    // go down: Shift, Control, Alt, Super.
    static std::vector<int> modifierKeycodes(unsigned modifiers);
};

} // namespace vantle
