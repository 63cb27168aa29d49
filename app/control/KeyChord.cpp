#include "app/control/KeyChord.h"

#include "platform/input/ApplicationKeyboard.h"

#include <QStringView>

namespace vantle {

namespace {

// The keys a keystroke text can name. Letters are listed in upper case only; every key is
// the one of a US layout whose unshifted symbol is the character in lower case, except the
// caret, which names the grave-accent key.
constexpr QStringView keyTable = u"ASDFHGZXCVBQWERYT123465=97-80]OU[IPLJ'K;\\,/NM.^";

std::uint32_t keysymOf(QChar key)
{
    if (key == u'^') return 0x0060;   // XK_grave
    // Latin-1 keysyms are the characters' own codes.
    return key.toLower().unicode();
}

} // namespace

std::optional<KeyChord> KeyChord::parse(const QString& text)
{
    auto read = Keystroke::parse(text);
    if (!read || read->key.size() != 1 || !keyTable.contains(read->key.front())) return std::nullopt;
    KeyChord chord;
    chord.keysym = keysymOf(read->key.front());
    chord.keystroke = std::move(*read);
    return chord;
}

QString KeyChord::characters() const
{
    return (keystroke.modifiers & Qt::ShiftModifier) ? keystroke.key : keystroke.key.toLower();
}

unsigned KeyChord::keyboardModifiers() const
{
    struct Key {
        Qt::KeyboardModifier modifier;
        ApplicationKeyboard::Modifier key;
    };
    constexpr Key keys[] = {{Qt::ShiftModifier, ApplicationKeyboard::shift},
                            {Qt::ControlModifier, ApplicationKeyboard::control},
                            {Qt::AltModifier, ApplicationKeyboard::alt},
                            {Qt::MetaModifier, ApplicationKeyboard::super}};
    unsigned held = 0;
    for (const Key& key : keys)
        if (keystroke.modifiers & key.modifier) held |= key.key;
    return held;
}

} // namespace vantle
