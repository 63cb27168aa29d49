#include "app/control/KeyChord.h"

#include "platform/input/ApplicationKeyboard.h"

#include <QStringView>

namespace vantle {

namespace {

// The keys a keystroke text can name. Letters are listed in upper case only; every key is
// the one of a US layout whose unshifted symbol is the character in lower case, except the
// caret, which names the grave-accent key.
constexpr QStringView keyTable = u"ASDFHGZXCVBQWERYT123465=97-80]OU[IPLJ'K;\\,/NM.^";

bool inTable(QChar key) { return keyTable.contains(key); }

std::uint32_t keysymOf(QChar key, bool function)
{
    if (key == u'^') return 0x0060;   // XK_grave
    // With fn a digit names the function key above it on the number row: 1 to 9 are F1 to
    // F9 and 0 is F10.
    if (function && key.isDigit()) return key == u'0' ? 0xffc7 /* XK_F10 */ : 0xffbe /* XK_F1 */ + (key.unicode() - u'1');
    // Latin-1 keysyms are the characters' own codes.
    return key.toLower().unicode();
}

} // namespace

std::optional<KeyChord> KeyChord::parse(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    const QChar key = text.back();
    if (key.isSurrogate() || !inTable(key)) return std::nullopt;

    KeyChord keystroke;
    keystroke.key = key;
    struct Sign {
        QStringView text;
        Modifier modifier;
    };
    // Only the caret gives control: the "⌃" that the keystroke field writes is no sign here,
    // so a control key recorded there is not pressed.
    for (const Sign& sign : {Sign{u"\u2318", command}, Sign{u"\u21E7", shift}, Sign{u"^", control},
                             Sign{u"\u2325", option}, Sign{u"fn", function}}) {
        if (text.contains(sign.text)) keystroke.modifiers |= sign.modifier;
    }
    keystroke.keysym = keysymOf(key, keystroke.modifiers & function);
    return keystroke;
}

QString KeyChord::characters() const
{
    return (modifiers & shift) ? QString(key) : QString(key.toLower());
}

unsigned KeyChord::keyboardModifiers() const
{
    unsigned held = 0;
    if (modifiers & command) held |= ApplicationKeyboard::control;
    if (modifiers & option) held |= ApplicationKeyboard::alt;
    if (modifiers & control) held |= ApplicationKeyboard::super;
    if (modifiers & shift) held |= ApplicationKeyboard::shift;
    return held;
}

} // namespace vantle
