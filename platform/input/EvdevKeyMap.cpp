/*
 * Looks up evdev key codes in two fixed tables, one searched by keysym and one by modifier flag.
 * They are separate so that a caller can put the modifier codes down around the code of the key
 * itself.
 */
#include "platform/input/EvdevKeyMap.h"

#include "platform/input/ApplicationKeyboard.h"

#include <linux/input-event-codes.h>

namespace vantle {

namespace {

struct Key {
    std::uint32_t keysym;
    int code;
};

// Keysyms of these characters equal their character codes, so plain literals serve. Shifted
// characters are not listed: 'A' finds nothing, and a caller asks for 'a' with the shift modifier
// instead.
constexpr Key keys[] = {
    {'a', KEY_A}, {'b', KEY_B}, {'c', KEY_C}, {'d', KEY_D}, {'e', KEY_E}, {'f', KEY_F}, {'g', KEY_G},
    {'h', KEY_H}, {'i', KEY_I}, {'j', KEY_J}, {'k', KEY_K}, {'l', KEY_L}, {'m', KEY_M}, {'n', KEY_N},
    {'o', KEY_O}, {'p', KEY_P}, {'q', KEY_Q}, {'r', KEY_R}, {'s', KEY_S}, {'t', KEY_T}, {'u', KEY_U},
    {'v', KEY_V}, {'w', KEY_W}, {'x', KEY_X}, {'y', KEY_Y}, {'z', KEY_Z},
    {'1', KEY_1}, {'2', KEY_2}, {'3', KEY_3}, {'4', KEY_4}, {'5', KEY_5}, {'6', KEY_6}, {'7', KEY_7},
    {'8', KEY_8}, {'9', KEY_9}, {'0', KEY_0},
    {'-', KEY_MINUS}, {'=', KEY_EQUAL}, {'[', KEY_LEFTBRACE}, {']', KEY_RIGHTBRACE}, {';', KEY_SEMICOLON},
    {'\'', KEY_APOSTROPHE}, {'`', KEY_GRAVE}, {'\\', KEY_BACKSLASH}, {',', KEY_COMMA}, {'.', KEY_DOT},
    {'/', KEY_SLASH}, {' ', KEY_SPACE},
    {0xffbe /* F1 */, KEY_F1}, {0xffbf, KEY_F2}, {0xffc0, KEY_F3}, {0xffc1, KEY_F4}, {0xffc2, KEY_F5},
    {0xffc3, KEY_F6}, {0xffc4, KEY_F7}, {0xffc5, KEY_F8}, {0xffc6, KEY_F9}, {0xffc7, KEY_F10},
    {0xffc8, KEY_F11}, {0xffc9 /* F12 */, KEY_F12},
};

struct ModifierKey {
    unsigned modifier;
    int code;
};

// modifierKeycodes() returns codes in this order, so reordering rows changes the order in which
// keys go down.
constexpr ModifierKey modifierKeys[] = {
    {ApplicationKeyboard::shift, KEY_LEFTSHIFT},
    {ApplicationKeyboard::control, KEY_LEFTCTRL},
    {ApplicationKeyboard::alt, KEY_LEFTALT},
    {ApplicationKeyboard::super, KEY_LEFTMETA},
};

} // namespace

std::optional<int> EvdevKeyMap::keycode(std::uint32_t keysym)
{
    for (const Key& key : keys)
        if (key.keysym == keysym) return key.code;
    return std::nullopt;
}

// Flags 5 (shift 1 and alt 4) give KEY_LEFTSHIFT, then KEY_LEFTALT. No flags give an empty list,
// and bits without a row are ignored.
std::vector<int> EvdevKeyMap::modifierKeycodes(unsigned modifiers)
{
    std::vector<int> codes;
    for (const ModifierKey& key : modifierKeys)
        if (modifiers & key.modifier) codes.push_back(key.code);
    return codes;
}

} // namespace vantle
