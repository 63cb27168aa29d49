// The keystroke text of a keystroke trigger: modifier glyphs ("⇧", "⌃", "⌥", "⌘", in
// that order when written) followed by the key in upper case, e.g. "⇧⌘K". Stored texts
// keep these glyphs on every platform; the sender maps the command key to Ctrl.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

struct Keystroke {
    QString key;   // one character: what the key produces without modifiers
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
    bool function = false;

    // The written form. The function modifier has no glyph of its own and is not written.
    QString text() const;

    // Reads any text of the form: the last character is the key, and each modifier is
    // held when its glyph occurs anywhere before it ("^" also means control, "fn" the
    // function modifier). An empty text is no keystroke.
    static std::optional<Keystroke> parse(const QString& text);

    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

} // namespace vantle
