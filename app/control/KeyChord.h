// A keystroke text of a trigger or a card's key command, such as "⌘⇧K", read as the X key
// and the modifiers to press (the model's Keystroke keeps the text as the user wrote it).
// The key is the text's last character, looked up as written in a table of 47 keys
// (upper-case letters, digits and the punctuation of the main block; the caret names the
// grave-accent key), and the modifier signs "⌘", "⇧", "^", "⌥" and "fn" may stand anywhere
// in the text, the last character included. The editor's control sign "⌃" is no modifier here.
// With "fn" a digit names a function key (fn5 is F5, fn0 is F10).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {

struct KeyChord {
    enum Modifier : unsigned {
        command = 0x100000,
        shift = 0x20000,
        control = 0x40000,
        option = 0x80000,
        function = 0x800000,
    };

    // Nothing for an empty text or a key the table does not have.
    static std::optional<KeyChord> parse(const QString& text);

    QChar key;                 // as written in the text
    std::uint32_t keysym = 0;  // the X keysym of the key, unshifted (XK_k for "K", XK_F5 for "fn5")
    unsigned modifiers = 0;    // Modifier flags, joined
    // The key with shift held, else the key lower-cased.
    QString characters() const;
    // The modifiers as the desktop's keys (ApplicationKeyboard::Modifier flags): command
    // is Control, option Alt, control Super (Meta), shift Shift; fn has no key of its own.
    unsigned keyboardModifiers() const;
};

} // namespace vantle
