#include "app/link/views/CompanionSymbol.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

namespace vantle {
namespace {

// The companion toolbar's pictures on a desktop whose icon theme has none of them (no
// theme at all in sight): each is a picture the program ships, found by its icon name,
// not the letter drawn for a name nobody knows.
TEST(SymbolImageTest, TheCompanionSymbolsHaveTheirShippedPicturesWithoutAnIconTheme)
{
    QTemporaryDir noThemes;
    ASSERT_TRUE(noThemes.isValid());
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({noThemes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    for (const char* symbol : {"iphone.landscape", "ipad.gen2.landscape", "checkmark.circle.fill",
                               "arrow.counterclockwise", "vesko-icon", "draftora-icon"}) {
        const QIcon icon = CompanionSymbol::icon(QString::fromLatin1(symbol));
        EXPECT_FALSE(icon.name().isEmpty()) << symbol << " fell back to a drawn letter";
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << symbol;
    }
    // A name it does not know still gets a picture.
    EXPECT_FALSE(CompanionSymbol::icon(QStringLiteral("unknown")).pixmap(16, 16).isNull());

    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
}

} // namespace
} // namespace vantle
