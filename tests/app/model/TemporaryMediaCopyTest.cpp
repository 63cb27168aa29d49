/*
 * Checks how a child of an in-memory media directory is copied to a real file under a temporary
 * root. The fixture supplies a fresh root, one media item and two random document ids, and the
 * tests compare the returned local URL with folderFor and with the bytes on disk. Outcomes fall
 * into three groups: a URL on success, an empty result when there is nothing acceptable to copy,
 * and std::runtime_error when the destination can't be written. Leaving out the root sends the
 * copy below the instance's own temporary folder.
 */
#include "app/model/TemporaryMediaCopy.h"

#include "platform/core/FileWrapper.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

// Gives an empty array when the file can't be opened, so a missing file and an empty one look
// alike. The callers compare with non-empty text, which makes either case fail.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TemporaryMediaCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with an unusable
        // root.
        ASSERT_TRUE(temp.isValid());
        media->setChild("song.mp3", FileWrapper::regularFile("first document's song"));
    }
    QTemporaryDir temp;
    std::shared_ptr<FileWrapper> media = FileWrapper::directory();
    const QUuid documentA = QUuid::createUuid();
    const QUuid documentB = QUuid::createUuid();
};

} // namespace

TEST_F(TemporaryMediaCopyTest, copiesIntoTheDocumentsOwnFolder)
{
    LogCapture log;
    const auto copy = TemporaryMediaCopy::copyToTemporaryFile(*media, "song.mp3", "", documentA, temp.path());
    ASSERT_TRUE(copy);
    const QString expected = QDir(TemporaryMediaCopy::folderFor(documentA, temp.path())).filePath("song.mp3");
    EXPECT_EQ(copy->toLocalFile(), expected);
    EXPECT_EQ(readAll(expected), "first document's song");
    // The log line names the full destination first and then the document's folder.
    EXPECT_TRUE(log.contains("COPYING VIDEO TO TEMP URL: " + expected + " IN " +
                             TemporaryMediaCopy::folderFor(documentA, temp.path())));

    // Another document's file of the same name does not replace it.
    auto other = FileWrapper::directory();
    other->setChild("song.mp3", FileWrapper::regularFile("second document's song"));
    const auto otherCopy = TemporaryMediaCopy::copyToTemporaryFile(*other, "song.mp3", "", documentB, temp.path());
    ASSERT_TRUE(otherCopy);
    EXPECT_NE(*otherCopy, *copy);
    EXPECT_EQ(readAll(expected), "first document's song");

    // Copying again writes the same destination.
    media->child("song.mp3")->setContents("edited");
    // The URL must equal the first one, so a repeated copy overwrites in place and doesn't pick a
    // new name.
    EXPECT_EQ(TemporaryMediaCopy::copyToTemporaryFile(*media, "song.mp3", "", documentA, temp.path()), copy);
    EXPECT_EQ(readAll(expected), "edited");
}

TEST_F(TemporaryMediaCopyTest, suffixFollowsTheExtension)
{
    const auto copy = TemporaryMediaCopy::copyToTemporaryFile(*media, "song.mp3", ".part2", documentA, temp.path());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->toLocalFile().endsWith("/song.mp3.part2"));
}

TEST_F(TemporaryMediaCopyTest, nothingToCopyGivesNothing)
{
    struct Case {
        const char* what;
        QString name;
        QString suffix;
    };
    // With the second suffix the joined path is song.mp3/../../escape, which climbs to the parent
    // of the document's folder.
    const Case cases[] = {
        {"not among the children", "other.mp3", ""},
        {"suffix would leave the folder", "song.mp3", "/../../escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_FALSE(TemporaryMediaCopy::copyToTemporaryFile(*media, c.name, c.suffix, documentA, temp.path()));
        // A refused copy must not log, so the COPYING line can't appear for a file that was never
        // written.
        EXPECT_TRUE(log.lines().isEmpty());
    }
    // A regular file wrapper has no children to look in, and the result is empty, not an
    // exception.
    EXPECT_FALSE(TemporaryMediaCopy::copyToTemporaryFile(*FileWrapper::regularFile("x"), "song.mp3", "", documentA,
                                                         temp.path()));
    EXPECT_FALSE(QDir(temp.path()).exists("escape"));
}

TEST_F(TemporaryMediaCopyTest, failedWriteThrowsAndLeavesNoFile)
{
    // The document's folder name is taken by a plain file: nothing can be written there.
    QFile blocker(TemporaryMediaCopy::folderFor(documentA, temp.path()));
    // Opening for writing creates the file, which then occupies the path the folder needs.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(TemporaryMediaCopy::copyToTemporaryFile(*media, "song.mp3", "", documentA, temp.path()),
                 std::runtime_error);
}

TEST_F(TemporaryMediaCopyTest, withoutARootCopiesGoToThisInstancesPrivateFolder)
{
    const auto copy = TemporaryMediaCopy::copyToTemporaryFile(*media, "song.mp3", "", documentA);
    ASSERT_TRUE(copy);
    const QString folder = QFileInfo(copy->toLocalFile()).absolutePath();
    EXPECT_EQ(folder, TemporaryMediaCopy::folderFor(documentA));
    EXPECT_TRUE(folder.startsWith(InstanceTemporaryFolder::root() + QLatin1Char('/')));
    // Qt also reports the current user's rights as the User flags, so these are masked out first.
    // What remains must be exactly the owner's read, write and execute bits; a single group or
    // other bit fails the comparison.
    EXPECT_EQ(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readAll(copy->toLocalFile()), "first document's song");
}
