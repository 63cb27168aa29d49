// A keystroke text of a trigger or a card's key command, such as "⌘⇧K", read as the X key
// and the modifiers to press. The text is read as Keystroke reads it, through the glyph
// table the keystroke field writes with, so a recorded chord is pressed as it was recorded.
// The key is the text's last character, looked up as written in a table of 47 keys
// (upper-case letters, digits and the punctuation of the main block; the caret names the
// grave-accent key). "fn" is a flag that presses no key: fn5 is the 5 key.
#pragma once

#include "app/model/Keystroke.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {

struct KeyChord {
    // Nothing for an empty text or a key the table does not have.
    static std::optional<KeyChord> parse(const QString& text);

    Keystroke keystroke;       // the text read: its key, modifiers and function flag
    std::uint32_t keysym = 0;  // the X keysym of the key, unshifted (XK_k for "K")
    // The key with shift held, else the key lower-cased.
    QString characters() const;
    // The modifiers as the desktop's keys (ApplicationKeyboard::Modifier flags).
    unsigned keyboardModifiers() const;
};

} // namespace vantle
