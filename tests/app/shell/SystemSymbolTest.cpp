#include "app/shell/SystemSymbol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace vantle {
namespace {

// The names of icons the program's sources ask for: the literal arguments of the icon
// look-ups, and the symbol names its tables hold ("play.fill", "xmark.circle.fill", ...),
// which reach the look-ups as values.
struct AskedFor {
    QSet<QString> symbols;      // through SystemSymbol
    QSet<QString> themeNames;   // straight from the icon theme
};

QString sourceRoot() { return QDir(QStringLiteral(VANTLE_FIXTURES_DIR "/../..")).canonicalPath(); }

// The text between the parenthesis that opens at `from` and the one that closes it.
QString argumentsAt(const QString& text, qsizetype from)
{
    int depth = 1;
    qsizetype end = from;
    while (depth > 0 && end < text.size()) {
        if (text[end] == u'(') ++depth;
        else if (text[end] == u')') --depth;
        ++end;
    }
    return text.mid(from, end - from - 1);
}

// Dotted literals that are not symbols: type identifiers, bundle and bus names, files.
bool isIdentifierOrFile(const QString& literal)
{
    static const QSet<QString> prefixes{QStringLiteral("oskavel"), QStringLiteral("public"), QStringLiteral("org"),
                                        QStringLiteral("com"), QStringLiteral("tv")};
    static const QSet<QString> extensions{QStringLiteral("mp3"), QStringLiteral("mov"), QStringLiteral("mp4"),
                                          QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("webp"),
                                          QStringLiteral("svg"), QStringLiteral("json"), QStringLiteral("vantle")};
    const QStringList parts = literal.split(u'.');
    return prefixes.contains(parts.first()) || extensions.contains(parts.last());
}

AskedFor askedFor()
{
    static const QRegularExpression call(
        QStringLiteral(R"((SystemSymbol::icon|QIcon::fromTheme|QIcon::hasThemeIcon)\s*\()"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression symbolLiteral(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)+)")re"));
    AskedFor names;
    QDirIterator files(sourceRoot() + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto found = call.globalMatch(text); found.hasNext();) {
            const auto match = found.next();
            const bool symbol = match.captured(1) == QLatin1String("SystemSymbol::icon");
            const QString arguments = argumentsAt(text, match.capturedEnd());
            for (auto each = literal.globalMatch(arguments); each.hasNext();) {
                const QString name = each.next().captured(1);
                // A suffix added to a symbol name held elsewhere (name + ".fill").
                if (name.startsWith(u'.')) continue;
                (symbol ? names.symbols : names.themeNames).insert(name);
            }
        }
        for (auto each = symbolLiteral.globalMatch(text); each.hasNext();) {
            const QString name = each.next().captured(1);
            if (!isIdentifierOrFile(name)) names.symbols.insert(name);
        }
    }
    return names;
}

// A theme folder the test controls: the machine's icon themes are out of sight, so only a
// picture the program ships (or one a test puts in the folder) can answer.
class SystemSymbolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(themes_.isValid());
        savedSearchPaths_ = QIcon::themeSearchPaths();
        savedTheme_ = QIcon::themeName();
        addTheme(QStringLiteral("hicolor"), QStringLiteral("16x16/apps"));
        QIcon::setThemeSearchPaths({themes_.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedSearchPaths_);
        QIcon::setThemeName(savedTheme_);
    }

    void addTheme(const QString& name, const QString& directory)
    {
        const QDir root(themes_.path());
        ASSERT_TRUE(root.mkpath(name + u'/' + directory));
        QFile index(root.filePath(name + QStringLiteral("/index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(QStringLiteral("[Icon Theme]\nName=%1\nDirectories=%2\n\n[%2]\nSize=16\nType=Fixed\n")
                        .arg(name, directory)
                        .toUtf8());
    }

    // Puts a one-colour picture named `iconName` into a theme of its own and makes that the
    // current theme.
    void useThemeWith(const QString& iconName, const QColor& colour)
    {
        addTheme(QStringLiteral("desktop"), QStringLiteral("16x16/actions"));
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(themes_.filePath(QStringLiteral("desktop/16x16/actions/") + iconName +
                                                  QStringLiteral(".png"))));
        QIcon::setThemeName(QStringLiteral("desktop"));
    }

    QTemporaryDir themes_;
    QStringList savedSearchPaths_;
    QString savedTheme_;
};

TEST_F(SystemSymbolTest, EveryIconTheSourcesAskForHasAPictureWithoutAnIconTheme)
{
    const AskedFor names = askedFor();
    // The scan found the sources and the look-ups in them.
    ASSERT_TRUE(names.symbols.contains(QStringLiteral("xmark")));
    ASSERT_TRUE(names.themeNames.contains(QStringLiteral("window-close")));

    QStringList missing;
    QSet<QString> symbols = names.symbols;
    for (const QString& known : SystemSymbol::knownSymbols()) symbols.insert(known);
    for (const QString& name : symbols)
        if (SystemSymbol::icon(name).pixmap(16, 16).isNull()) missing << QStringLiteral("symbol ") + name;
    for (const QString& name : names.themeNames)
        if (QIcon::fromTheme(name).pixmap(16, 16).isNull()) missing << QStringLiteral("theme icon ") + name;
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST_F(SystemSymbolTest, TheDesktopThemesPictureComesBeforeTheShippedOne)
{
    useThemeWith(QStringLiteral("window-close"), Qt::red);
    const QImage fromTheme = SystemSymbol::icon(QStringLiteral("xmark")).pixmap(16, 16).toImage();
    ASSERT_FALSE(fromTheme.isNull());
    EXPECT_EQ(fromTheme.pixelColor(8, 8), QColor(Qt::red));

    // A name the desktop's theme lacks still gets the shipped picture.
    EXPECT_FALSE(SystemSymbol::icon(QStringLiteral("trash")).pixmap(16, 16).isNull());
}

TEST_F(SystemSymbolTest, VariantsOfASymbolTakeThePictureOfTheirLeadingPart)
{
    struct Case {
        const char* symbol;
        const char* firstThemeName;
    };
    const Case cases[] = {
        {"xmark", "window-close"},
        {"xmark.circle.fill", "edit-clear"},          // the longest known part wins
        {"speaker.wave.2.circle.fill", "audio-volume-medium"},
        {"mic.slash.fill", "microphone-sensitivity-muted-symbolic"},   // not the plain "mic"
        {"mic.and.signal.meter.fill", "audio-input-microphone"},
        {"dialog-warning", "dialog-warning"},          // a theme name is looked up as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemSymbol::themeNames(QString::fromLatin1(c.symbol)).value(0), QString::fromLatin1(c.firstThemeName))
            << c.symbol;
}

TEST_F(SystemSymbolTest, AnUnknownSymbolHasNoIcon)
{
    EXPECT_EQ(SystemSymbol::themeNames(QStringLiteral("no.such.symbol")), QStringList{QStringLiteral("no.such.symbol")});
    EXPECT_TRUE(SystemSymbol::icon(QStringLiteral("no.such.symbol")).isNull());
}

} // namespace
} // namespace vantle
