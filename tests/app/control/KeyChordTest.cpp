// Reading keystroke texts: the key is the last character, looked up exactly as written,
// and the modifier signs count wherever they stand.
#include "app/control/KeyChord.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

struct ParseCase {
    const char16_t* text;
    bool valid;
    std::uint32_t keysym;
    unsigned modifiers;
    const char16_t* characters;
};

TEST(KeyChordTest, ReadsTheLastCharacterAsTheKeyAndEverySignAsAModifier)
{
    using K = KeyChord;
    const ParseCase cases[] = {
        {u"⌘⇧K", true, 'k', K::command | K::shift, u"K"},
        {u"⌘K", true, 'k', K::command, u"k"},
        {u"⌘k", false, 0, 0, u""},                      // no lower-case letters in the table
        {u"^", true, 0x60, K::control, u"^"},            // the caret is a sign and a key (grave accent)
        {u"fn5", true, 0xffc2, K::function, u"5"},       // F5
        {u"fn1", true, 0xffbe, K::function, u"1"},       // F1
        {u"fn0", true, 0xffc7, K::function, u"0"},       // F10: the key above 0
        {u"⌘fnK", true, 'k', K::command | K::function, u"k"},   // fn names function keys of digits only
        {u"⇧⌃⌥⌘K", true, 'k', K::shift | K::option | K::command, u"K"},   // as the field writes it: ⌃ is no sign
        {u"⌃⌘K", true, 'k', K::command, u"k"},
        {u"⌃1", true, '1', 0, u"1"},
        {u"⌥^=", true, '=', K::option | K::control, u"="},
        {u"K⌘", false, 0, 0, u""},                       // a sign as the last character is no key
        {u"", false, 0, 0, u""},
        {u"⌘ ", false, 0, 0, u""},
        {u"⌘\\", true, '\\', K::command, u"\\"},
        {u"⌘😀", false, 0, 0, u""},
    };
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const auto parsed = KeyChord::parse(text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed) continue;
        EXPECT_EQ(parsed->keysym, c.keysym);
        EXPECT_EQ(parsed->modifiers, c.modifiers);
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
