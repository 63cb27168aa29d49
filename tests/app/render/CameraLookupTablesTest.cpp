#include "app/render/CameraLookupTables.h"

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
    QTemporaryDir dir;
    Defaults store{QDir(dir.path()).filePath(QStringLiteral("defaults.json"))};
    CredentialStore credentials{QStringLiteral("test"), QDir(dir.path()).filePath(QStringLiteral("secrets")),
                                CredentialStore::Backend::FileOnly};
    Settings settings{store, credentials};

    QUrl write(const char* name, const QByteArray& text)
    {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QUrl::fromLocalFile(path);
    }

    std::shared_ptr<const LookupTable> loadAndWait(const QUrl& file, const QString& camera)
    {
        CameraLookupTables::loadCubeLUT(file, camera, settings);
        test::spinUntil([&] { return bool(CameraLookupTables::storedTable(settings, camera)); }, 2000);
        return CameraLookupTables::storedTable(settings, camera);
    }
};

} // namespace

TEST_F(CameraLookupTablesTest, StoresUnderTheCameraNameAndReadsBack)
{
    const QUrl file = QUrl::fromLocalFile(test::fixturePath(QStringLiteral("render/invert-3.cube")));
    const auto stored = loadAndWait(file, QStringLiteral("FaceTime HD Camera"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, LookupTable::fromCube(QString::fromUtf8(test::readFixture(QStringLiteral("render/invert-3.cube")))));
    EXPECT_TRUE(store.contains(QStringLiteral("FaceTime HD Camera-lut-data")));
    EXPECT_EQ(store.intValue(QStringLiteral("FaceTime HD Camera-lut-dimension"), 0), 3);
    EXPECT_FALSE(CameraLookupTables::storedTable(settings, QStringLiteral("Other Camera")));

    // The stored form survives a new settings object over the same file.
    Defaults reread(store.filePath());
    Settings again(reread, credentials);
    ASSERT_TRUE(CameraLookupTables::storedTable(again, QStringLiteral("FaceTime HD Camera")));
    EXPECT_EQ(*CameraLookupTables::storedTable(again, QStringLiteral("FaceTime HD Camera")), *stored);
}

TEST_F(CameraLookupTablesTest, BadFilesLogAndKeepTheTableThereWas)
{
    const QString camera = QStringLiteral("Cam");
    const auto good = loadAndWait(QUrl::fromLocalFile(test::fixturePath(QStringLiteral("render/identity-2.cube"))), camera);
    ASSERT_TRUE(good);

    struct Case {
        const char* name;
        QUrl file;
        const char* logged;
    };
    const Case cases[] = {
        {"missing file", QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("absent.cube"))),
         "Could not load LUT: "},
        {"rows missing", write("short.cube", "LUT_3D_SIZE 2\n0 0 0\n"), "Could not load LUT: A table of size 2 needs 8"},
        {"size not an integer", write("size.cube", "LUT_3D_SIZE x\n0 0 0\n"), "Could not load LUT: LUT_3D_SIZE must be"},
        {"not text", write("binary.cube", QByteArray("LUT_3D_SIZE 1\n\xff\xfe\x00 0 0", 20)),
         "Could not load LUT: The file is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        CameraLookupTables::loadCubeLUT(c.file, camera, settings);
        test::spinEvents();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.lines().join(u'\n').toStdString();
        const auto still = CameraLookupTables::storedTable(settings, camera);
        ASSERT_TRUE(still);
        EXPECT_EQ(*still, *good);
    }

    test::LogCapture log;
    CameraLookupTables::loadCubeLUT(std::nullopt, camera, settings);
    test::spinEvents();
    EXPECT_TRUE(log.lines().isEmpty()) << "no file given: nothing to do";
}
