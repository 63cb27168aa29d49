// The keystroke text of a keystroke trigger or a card's key command: modifier glyphs ("⇧",
// "⌃", "⌥", "⌘", in that order when written) followed by the key in upper case, e.g. "⇧⌘K".
// Stored texts keep these glyphs on every platform. The glyph table below is the one place
// that ties a glyph to the desktop's modifier: the keystroke field writes through it and the
// keystroke sender reads through it, so what is recorded is what is pressed. Command is the
// desktop's Ctrl, Option Alt and Control the Super (Meta) key.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vantle {

struct Keystroke {
    struct Glyph {
        char16_t glyph;
        Qt::KeyboardModifier modifier;
    };
    // In the order they are written.
    static constexpr std::array<Glyph, 4> glyphs{{
        {u'\u21E7', Qt::ShiftModifier},     // ⇧ Shift
        {u'\u2303', Qt::MetaModifier},      // ⌃ Control: the Super key
        {u'\u2325', Qt::AltModifier},       // ⌥ Option: Alt
        {u'\u2318', Qt::ControlModifier},   // ⌘ Command: Ctrl
    }};

    QString key;   // one character: what the key produces without modifiers
    Qt::KeyboardModifiers modifiers;   // of the glyph table
    bool function = false;   // "fn": a flag with no key and no glyph of its own

    // The written form: the glyphs of the held modifiers, then the key upper-cased. The
    // function flag is not written.
    QString text() const;

    // Reads any text of the form: the last character is the key, and each modifier is
    // held when its glyph occurs anywhere in the text (a typed "^" also holds control,
    // "fn" sets the function flag). An empty text is no keystroke.
    static std::optional<Keystroke> parse(const QString& text);

    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

} // namespace vantle
