// Family names without the foundries the font database adds where several foundries make
// one family: each family is listed once, under the name the font system finds it by.
#include "platform/fonts/FontFamilyName.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(FontFamilyNameTest, TheFoundryIsTakenOffAndNothingElse)
{
    const struct {
        const char* listed;
        const char* name;
    } cases[] = {
        {"Nimbus Sans [urw]", "Nimbus Sans"},
        {"Nimbus Sans [URW ]", "Nimbus Sans"},   // the foundry field is padded
        {"Nimbus Sans [UKWN]", "Nimbus Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"Font [Beta] Sans", "Font [Beta] Sans"},   // brackets inside a name are the name's
        {"[urw]", "[urw]"},                         // no family before the foundry: left alone
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFamilyName::withoutFoundry(QString::fromUtf8(c.listed)), QString::fromUtf8(c.name)) << c.listed;
}

TEST(FontFamilyNameTest, EachFamilyIsListedOnceInTheOrderFirstMet)
{
    const QStringList listed{QStringLiteral("Nimbus Sans [urw]"), QStringLiteral("C059"),
                             QStringLiteral("Nimbus Sans [URW ]"), QStringLiteral("Nimbus Sans Narrow [urw]"),
                             QStringLiteral("Nimbus Sans [UKWN]"), QStringLiteral("C059")};
    EXPECT_EQ(FontFamilyName::distinct(listed),
              (QStringList{QStringLiteral("Nimbus Sans"), QStringLiteral("C059"), QStringLiteral("Nimbus Sans Narrow")}));
}

TEST(FontFamilyNameTest, InstalledNamesCarryNoFoundryAndFindTheirFamily)
{
    const QStringList installed = FontFamilyName::installed();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(installed, FontFamilyName::distinct(installed)) << "once each";
    for (const QString& family : installed) {
        EXPECT_FALSE(family.endsWith(u']')) << family.toStdString();
        // The name alone still reaches the family's faces.
        EXPECT_FALSE(QFontDatabase::styles(family).isEmpty()) << family.toStdString();
    }
}

} // namespace
} // namespace vantle::test
