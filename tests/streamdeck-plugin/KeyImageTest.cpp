/*
 * Checks the pictures drawn for keys and the application icons they are built on. Key images are
 * decoded from their data URL back into pixels and compared at chosen points, while icons are
 * looked up through desktop entries written into a temporary data directory. Both sides return an
 * optional, and the tests keep "no picture" apart from a picture that is merely blank.
 */
#include "streamdeck-plugin/ApplicationIcons.h"
#include "streamdeck-plugin/KeyImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Undoes the data URL: cuts off the prefix by its length, decodes the base64 and reads the rest as
// PNG. The buffer works on the local byte array without copying it, so the array must live as long
// as the reader. Bytes that are no PNG give a null image, which the size check in the test
// catches.
QImage decode(const QString& url)
{
    QByteArray png = QByteArray::fromBase64(url.mid(KeyImage::dataURLPrefix().size()).toLatin1());
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

TEST(KeyImageTest, TheSpeakerSitsWhiteInTheTopLeftCornerOverTheBase)
{
    QImage base(72, 72, QImage::Format_ARGB32);
    base.fill(QColor(0, 0, 160));
    for (const char* symbol : {"speaker.fill", "speaker.3.fill"}) {
        const auto url = KeyImage::buildIcon(base, QLatin1String(symbol));
        ASSERT_TRUE(url);
        ASSERT_TRUE(url->startsWith(QStringLiteral("data:image/png;base64,")));
        EXPECT_FALSE(url->contains(u'\n'));
        const QImage key = decode(*url);
        ASSERT_EQ(key.size(), QSize(72, 72));
        // The speaker body at 0.7 scale: x 2..11, y about 4..19 of the key.
        EXPECT_EQ(QColor(key.pixel(8, 12)), QColor(Qt::white)) << symbol;
        // One point far from the symbol and one straight below it, in the column that was white at
        // y 12, show that the base is left as it was there.
        EXPECT_EQ(QColor(key.pixel(60, 60)), QColor(0, 0, 160)) << symbol;
        EXPECT_EQ(QColor(key.pixel(8, 40)), QColor(0, 0, 160)) << symbol;
    }
    // The waves tell the two apart.
    EXPECT_NE(KeyImage::buildIcon(base, QStringLiteral("speaker.fill")), KeyImage::buildIcon(base, QStringLiteral("speaker.3.fill")));
    // A null base and an unknown symbol name both give no URL at all.
    EXPECT_EQ(KeyImage::buildIcon(QImage(), QStringLiteral("speaker.fill")), std::nullopt);
    EXPECT_EQ(KeyImage::buildIcon(base, QStringLiteral("speaker.wave")), std::nullopt);
}

TEST(KeyImageTest, ApplicationIconsComeFromTheirDesktopEntries)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("applications")));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(data.filePath(QStringLiteral("red.png"))));
    const auto write = [&data](const char* name, const QByteArray& text) {
        QFile file(data.filePath(QStringLiteral("applications/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The action group with its own Icon stands before the main group on purpose: a reader that
    // took the first Icon line would look for "nothing" and miss the red picture.
    write("org.example.Red.desktop", "[Desktop Action New]\nIcon=nothing\n[Desktop Entry]\nName=Red\nIcon=" +
                                         data.filePath(QStringLiteral("red.png")).toUtf8() + "\n");
    write("org.example.Plain.desktop", "[Desktop Entry]\nName=Plain\n");
    // Has to be set before the first lookup, since the entries are found through this list of
    // directories.
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());

    const auto icon = ApplicationIcons::icon(QStringLiteral("org.example.Red"));
    ASSERT_TRUE(icon);
    // The 32 by 32 source comes back at the key's size of 72 by 72.
    EXPECT_EQ(icon->size(), QSize(72, 72));
    EXPECT_EQ(QColor(icon->pixel(36, 36)), QColor(Qt::red));
    EXPECT_TRUE(ApplicationIcons::icon(QStringLiteral("org.example.Red.desktop")));
    // An entry without a usable icon gives a blank picture; no entry gives none.
    const auto plain = ApplicationIcons::icon(QStringLiteral("org.example.Plain"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(qAlpha(plain->pixel(36, 36)), 0);
    EXPECT_EQ(ApplicationIcons::icon(QStringLiteral("org.example.Missing")), std::nullopt);
    // With this id the path would lead back to the existing Red entry, so the lookup has to refuse
    // an id that holds a path.
    EXPECT_EQ(ApplicationIcons::icon(QStringLiteral("../applications/org.example.Red")), std::nullopt);
}

} // namespace
} // namespace vantle::test
