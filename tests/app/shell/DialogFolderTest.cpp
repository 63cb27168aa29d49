// File dialogs open beside the document, or in the home folder: never in the directory the
// program happened to be started from.
#include "app/shell/DialogFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Expects the folder holding the document when that is a local, absolute path whose folder exists,
// and the home folder in every other case listed.
TEST(DialogFolderTest, BesideASavedDocumentElseTheHomeFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The package is made as a real directory, so a lookup that only asked for an existing folder
    // would wrongly stop inside it.
    ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Show/Talk.vantle")));
    QFile single(temp.filePath(QStringLiteral("Show/Notes.tarquelle")));
    // Opening for writing is enough to make the file exist.
    ASSERT_TRUE(single.open(QIODevice::WriteOnly));
    const QString show = QDir(temp.filePath(QStringLiteral("Show"))).absolutePath();

    const struct {
        const char* what;
        std::optional<QUrl> document;
        QString folder;
    } cases[] = {
        {"a package: the folder it is in", QUrl::fromLocalFile(temp.filePath(QStringLiteral("Show/Talk.vantle"))), show},
        {"a package named with a slash at its end", QUrl::fromLocalFile(temp.filePath(QStringLiteral("Show/Talk.vantle/"))),
         show},
        {"a single file", QUrl::fromLocalFile(single.fileName()), show},
        {"never saved", std::nullopt, QDir::homePath()},
        {"not a local file", QUrl(QStringLiteral("https://example.org/Talk.vantle")), QDir::homePath()},
        {"its folder is gone", QUrl::fromLocalFile(temp.filePath(QStringLiteral("Gone/Talk.vantle"))), QDir::homePath()},
        {"a relative name", QUrl(QStringLiteral("file:Talk.vantle")), QDir::homePath()},
    };
    // The label names the failing case. With the trailing slash, plainly cutting at the last slash
    // would give the package itself instead of Show.
    for (const auto& c : cases) EXPECT_EQ(DialogFolder::forDocument(c.document), c.folder) << c.what;
}

} // namespace
} // namespace vantle
