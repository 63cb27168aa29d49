// Reading keystroke texts: the key is the last character, looked up exactly as written,
// and the modifier signs count wherever they stand, as the desktop's modifier keys.
#include "app/control/KeyChord.h"
#include "platform/input/ApplicationKeyboard.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

struct ParseCase {
    const char16_t* text;
    bool valid;
    std::uint32_t keysym;
    unsigned held;   // ApplicationKeyboard::Modifier flags
    bool function;
    const char16_t* characters;
};

TEST(KeyChordTest, ReadsTheLastCharacterAsTheKeyAndEverySignAsAModifier)
{
    using A = ApplicationKeyboard;
    const ParseCase cases[] = {
        {u"⌘⇧K", true, 'k', A::control | A::shift, false, u"K"},
        {u"⌘K", true, 'k', A::control, false, u"k"},
        {u"⌘k", false, 0, 0, false, u""},                   // no lower-case letters in the table
        {u"^", true, 0x60, A::super, false, u"^"},           // the caret is a sign and a key (grave accent)
        {u"fn5", true, '5', 0, true, u"5"},                  // fn is a flag: the 5 key itself
        {u"fn0", true, '0', 0, true, u"0"},
        {u"⌘fnK", true, 'k', A::control, true, u"k"},
        {u"⇧⌃⌥⌘K", true, 'k', A::shift | A::super | A::alt | A::control, false, u"K"},   // as the field writes it
        {u"⌃⌘K", true, 'k', A::super | A::control, false, u"k"},
        {u"⌃1", true, '1', A::super, false, u"1"},
        {u"⌥^=", true, '=', A::alt | A::super, false, u"="},
        {u"K⌘", false, 0, 0, false, u""},                    // a sign as the last character is no key
        {u"", false, 0, 0, false, u""},
        {u"⌘ ", false, 0, 0, false, u""},
        {u"⌘\\", true, '\\', A::control, false, u"\\"},
        {u"⌘😀", false, 0, 0, false, u""},
        {u"⌘K\u0301", false, 0, 0, false, u""},              // K with an accent is no key of the table
    };
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const auto parsed = KeyChord::parse(text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed) continue;
        EXPECT_EQ(parsed->keysym, c.keysym);
        EXPECT_EQ(parsed->keyboardModifiers(), c.held);
        EXPECT_EQ(parsed->keystroke.function, c.function);
        EXPECT_EQ(parsed->characters(), QString::fromUtf16(c.characters));
    }
}

TEST(KeyChordTest, TheTableHoldsExactlyTheFortySevenKeysOfTheMainBlock)
{
    QString keys;
    for (char16_t code = 1; code < 0xD800; ++code) {
        if (KeyChord::parse(QString(QChar(code)))) keys.append(QChar(code));
    }
    EXPECT_EQ(keys, QStringLiteral("',-./0123456789;=ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^"));
    EXPECT_EQ(keys.size(), 47);
}

} // namespace
} // namespace vantle::test
