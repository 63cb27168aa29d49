/*
 * Loads .cube lookup tables for a named camera through the callback-based loader and checks what
 * ends up in the settings. Store, credentials and written files share one temporary folder per
 * test. load() starts a load and spins until the callback has answered; loadAndWait() expects
 * success and then reads the table back through the settings. The tests cover a good table, bad
 * files that must leave the earlier table in place, and a table too big to be read in one piece.
 */
#include "app/render/CameraLookupTables.h"

#include "app/render/CubeParser.h"
#include "app/shell/CredentialStore.h"
#include "app/shell/Settings.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

class CameraLookupTablesTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the folder has to exist before store and
    // credentials take paths inside it, and settings is built from those two. Reordering them
    // would hand over objects that are not constructed yet.
    QTemporaryDir dir;
    Defaults store{QDir(dir.path()).filePath(QStringLiteral("defaults.json"))};
    CredentialStore credentials{QStringLiteral("test"), QDir(dir.path()).filePath(QStringLiteral("secrets")),
                                CredentialStore::Backend::FileOnly};
    Settings settings{store, credentials};

    // The file is closed when the function ends, so its bytes are written out before the caller
    // passes the URL on. A plain literal given as text stops at its first zero byte; content with
    // a zero byte needs a QByteArray with an explicit length.
    QUrl write(const char* name, const QByteArray& text)
    {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QUrl::fromLocalFile(path);
    }

    // Loads `file` and waits for the loader's answer: none once the table was stored.
    std::optional<QString> load(const std::optional<QUrl>& file, const QString& camera)
    {
        // The outer optional tells whether the callback has run, the inner one carries the
        // failure. A stored table is an outer value holding nullopt, which a single optional could
        // not tell from no answer yet.
        std::optional<std::optional<QString>> outcome;
        CameraLookupTables::loadCubeLUT(file, camera, settings,
                                        [&](const std::optional<QString>& failure) { outcome = failure; });
        EXPECT_TRUE(test::spinUntil([&] { return outcome.has_value(); }, 120000));
        // A timeout has to come back as a failure text, since nullopt would read as a stored
        // table.
        return outcome.value_or(QStringLiteral("no answer"));
    }
    std::shared_ptr<const LookupTable> loadAndWait(const QUrl& file, const QString& camera)
    {
        EXPECT_EQ(load(file, camera), std::nullopt);
        return CameraLookupTables::storedTable(settings, camera);
    }
};

} // namespace

TEST_F(CameraLookupTablesTest, StoresUnderTheCameraNameAndReadsBack)
{
    const QUrl file = QUrl::fromLocalFile(test::fixturePath(QStringLiteral("render/invert-3.cube")));
    const auto stored = loadAndWait(file, QStringLiteral("FaceTime HD Camera"));
    ASSERT_TRUE(stored);
    // The expected table is parsed from the same fixture directly, so this compares the trip
    // through loader and settings with a plain parse.
    EXPECT_EQ(*stored, LookupTable::fromCube(QString::fromUtf8(test::readFixture(QStringLiteral("render/invert-3.cube")))));
    // The keys are the camera's name plus a fixed suffix. Changing a suffix would leave tables
    // stored under the old key unread.
    EXPECT_TRUE(store.contains(QStringLiteral("FaceTime HD Camera-lut-data")));
    EXPECT_EQ(store.intValue(QStringLiteral("FaceTime HD Camera-lut-dimension"), 0), 3);
    EXPECT_FALSE(CameraLookupTables::storedTable(settings, QStringLiteral("Other Camera")));

    // The stored form survives a new settings object over the same file.
    Defaults reread(store.filePath());
    Settings again(reread, credentials);
    ASSERT_TRUE(CameraLookupTables::storedTable(again, QStringLiteral("FaceTime HD Camera")));
    EXPECT_EQ(*CameraLookupTables::storedTable(again, QStringLiteral("FaceTime HD Camera")), *stored);
}

TEST_F(CameraLookupTablesTest, BadFilesAreToldAndLoggedAndKeepTheTableThereWas)
{
    const QString camera = QStringLiteral("Cam");
    // A good table goes in first, so that each failing load below has something it could wrongly
    // replace.
    const auto good = loadAndWait(QUrl::fromLocalFile(test::fixturePath(QStringLiteral("render/identity-2.cube"))), camera);
    ASSERT_TRUE(good);

    const QString huge = QDir(dir.path()).filePath(QStringLiteral("huge.cube"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The header is a valid one and the length is one byte over the limit, the smallest size
        // that must be refused.
        file.write("LUT_3D_SIZE 2\n");
        ASSERT_TRUE(file.resize(CubeParser::kLargestFileSize + 1));   // sparse: takes no room
    }
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("folder.cube"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* name;
        QUrl file;
        const char* reason;   // how it starts
    };
    // Size 2 needs 2 x 2 x 2 = 8 rows and "short.cube" has one. The binary text passes its length
    // because of the zero byte inside it. In "cut.cube" the last byte, 0xc3, opens a two-byte
    // UTF-8 character whose second byte never comes.
    const Case cases[] = {
        {"missing file", QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("absent.cube"))), ""},
        {"rows missing", write("short.cube", "LUT_3D_SIZE 2\n0 0 0\n"), "A table of size 2 needs 8"},
        {"size not an integer", write("size.cube", "LUT_3D_SIZE x\n0 0 0\n"), "LUT_3D_SIZE must be"},
        {"not text", write("binary.cube", QByteArray("LUT_3D_SIZE 1\n\xff\xfe\x00 0 0", 20)),
         "The file is not UTF-8 text"},
        {"cut inside a character", write("cut.cube", "LUT_3D_SIZE 1\n0 0 0 \xc3"), "The file is not UTF-8 text"},
        {"larger than a table of the largest size", QUrl::fromLocalFile(huge),
         "The file is larger than a table of the largest size can be (769 MB)"},
        {"a folder", QUrl::fromLocalFile(folder), "“folder.cube” is not a file"},
        {"a line without end", write("long.cube", "LUT_3D_SIZE 1\n" + QByteArray(100000, '0')),
         "Line 2 is longer than 65536 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        test::LogCapture log;
        const std::optional<QString> failure = load(c.file, camera);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->startsWith(QString::fromUtf8(c.reason))) << failure->toStdString();
        // The caller and the log must get the same text, the log with a prefix in front.
        EXPECT_TRUE(log.lines().contains(QStringLiteral("Could not load LUT: ") + *failure))
            << log.lines().join(u'\n').toStdString();
        const auto still = CameraLookupTables::storedTable(settings, camera);
        ASSERT_TRUE(still);
        EXPECT_EQ(*still, *good);
    }

    test::LogCapture log;
    EXPECT_TRUE(load(std::nullopt, camera)) << "no file given: the caller hears so";
    EXPECT_TRUE(log.lines().isEmpty()) << "and nothing is logged";
}

TEST_F(CameraLookupTablesTest, ATableOfManyReadPiecesIsStoredWhole)
{
    // 65³ rows: several times the piece the loader reads at once, with characters of more
    // than one byte (in a comment) and a carriage return and a line feed at every line end.
    constexpr int size = 65;
    QByteArray text = "TITLE \"Wärme\"\r\n# ¼ ½ ¾\r\nLUT_3D_SIZE 65\r\n";
    // Red changes fastest and blue slowest, the row order of a .cube file. Blue runs backwards so
    // that the table is not the identity: the second row is 0.015625 0.000000 1.000000.
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                text += QByteArray::number(r / 64.0, 'f', 6) + ' ' + QByteArray::number(g / 64.0, 'f', 6) + ' ' +
                        QByteArray::number(1.0 - b / 64.0, 'f', 6) + "\r\n";
    // A row is three numbers of 8 characters, two spaces and two line-end bytes, 28 in all; 274625
    // rows make about 7.7 million bytes, well above this bound.
    ASSERT_GT(text.size(), 4 * 1024 * 1024);
    const auto stored = loadAndWait(write("big.cube", text), QStringLiteral("Cam"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, LookupTable::fromCube(QString::fromUtf8(text)));
    EXPECT_EQ(stored->dimension(), size);
}
