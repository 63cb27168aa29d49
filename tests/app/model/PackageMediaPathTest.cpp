/*
 * Builds a package folder in a temporary directory and checks which names packageMediaPath turns
 * into a path. A name is found when it denotes a file directly inside Media, or a link there that
 * resolves to such a file; the other names give nullopt. The second test makes Media itself a link
 * to a folder beside the package and expects nothing to be found through it.
 */
#include "app/model/PackageMediaPath.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

namespace {
// The text is 5 bytes long, so a failed open or a short write returns false and stops the calling
// test.
bool write(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("bytes") == 5;
}
} // namespace

TEST(PackageMediaPath, OnlyFilesInsideTheMediaFolderAreFound)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Show.vantle"));
    const QString media = package + QStringLiteral("/Media");
    ASSERT_TRUE(QDir().mkpath(media + QStringLiteral("/sub")));
    ASSERT_TRUE(write(media + QStringLiteral("/clip.mov")));
    ASSERT_TRUE(write(media + QStringLiteral("/sub/deep.mov")));
    ASSERT_TRUE(write(package + QStringLiteral("/Script.json")));
    // A real file next to the package: names that would reach it must be refused for where it
    // lies, not because it is missing.
    ASSERT_TRUE(write(root.filePath(QStringLiteral("secret.mov"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.mov")), media + QStringLiteral("/out.mov")));
    ASSERT_TRUE(QFile::link(media + QStringLiteral("/clip.mov"), media + QStringLiteral("/alias.mov")));
    ASSERT_TRUE(QFile::link(package + QStringLiteral("/Script.json"), media + QStringLiteral("/script.mov")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere.mov")), media + QStringLiteral("/dangling.mov")));

    // Canonical, because the temporary directory may itself be reached through a link. The alias
    // must give this same path, not its own.
    const QString clip = QFileInfo(media + QStringLiteral("/clip.mov")).canonicalFilePath();
    struct Case {
        QString name;
        std::optional<QString> found;
    };
    // The last name has a null character after a valid one; cut there, it would read clip.mov and
    // be found.
    const Case cases[] = {
        {QStringLiteral("clip.mov"), clip},
        {QStringLiteral("alias.mov"), clip},   // a link to a file of the folder
        {QStringLiteral("../../secret.mov"), std::nullopt},
        {QStringLiteral("../Script.json"), std::nullopt},
        {QStringLiteral("sub/deep.mov"), std::nullopt},   // one file directly inside, no paths
        {root.filePath(QStringLiteral("secret.mov")), std::nullopt},
        {QStringLiteral("out.mov"), std::nullopt},       // a link leading out of the package
        {QStringLiteral("script.mov"), std::nullopt},    // out of the folder, though inside the package
        {QStringLiteral("dangling.mov"), std::nullopt},
        {QStringLiteral("missing.mov"), std::nullopt},
        {QStringLiteral("sub"), std::nullopt},           // a folder
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("clip.mov") + QChar(0) + QStringLiteral("x"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(packageMediaPath(package, c.name), c.found) << c.name.toStdString();
}

TEST(PackageMediaPath, AMediaFolderThatLeadsOutOfThePackageHoldsNothing)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Show.vantle"));
    ASSERT_TRUE(QDir().mkpath(package));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Home"))));
    ASSERT_TRUE(write(root.filePath(QStringLiteral("Home/clip.mov"))));
    // Home/clip.mov can be opened through this link, so nullopt must come from where the folder
    // leads.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("Home")), package + QStringLiteral("/Media")));
    EXPECT_EQ(packageMediaPath(package, QStringLiteral("clip.mov")), std::nullopt);
    EXPECT_EQ(packageMediaPath(root.filePath(QStringLiteral("Missing.vantle")), QStringLiteral("clip.mov")), std::nullopt);
}
