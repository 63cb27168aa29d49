// Copying a movie into the recordings folder: where it lands, and that a copy that cannot
// be made (no folder, a full disk, no source) says so, leaves nothing half-written behind
// and never touches the movie it copies.
#include "platform/core/RecordingsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class RecordingsFolderCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_ = dir_.filePath(QStringLiteral("working/ABC.mov"));
        QDir().mkpath(dir_.filePath(QStringLiteral("working")));
        write(source_, movie_);
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList leftovers(const QString& folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::System);
    }

    QTemporaryDir dir_;
    QString source_;
    // Larger than one read, so the copy loops.
    const QByteArray movie_ = QByteArray(3 * 1024 * 1024 + 17, 'm');
};

TEST_F(RecordingsFolderCopy, LandsWholeUnderAFreeNameOrInPlaceOfTheOldFile)
{
    const QString target = dir_.filePath(QStringLiteral("Recordings/Talk.mov"));
    QString error;
    // The folder is made on the way.
    EXPECT_EQ(RecordingsFolder::copyInto(source_, target, false, &error), target) << error.toStdString();
    EXPECT_EQ(read(target), movie_);

    // Taken now: the next copy goes beside it, as does one whose card log is there.
    write(dir_.filePath(QStringLiteral("Recordings/Talk (2).txt")), "log");
    EXPECT_EQ(RecordingsFolder::copyInto(source_, target, false, &error), dir_.filePath(QStringLiteral("Recordings/Talk (3).mov")));
    EXPECT_EQ(read(target), movie_);

    // A given path is replaced.
    write(target, "old");
    EXPECT_EQ(RecordingsFolder::copyInto(source_, target, true, &error), target);
    EXPECT_EQ(read(target), movie_);
    EXPECT_EQ(read(source_), movie_);
    EXPECT_EQ(leftovers(dir_.filePath(QStringLiteral("Recordings"))), QStringList());
}

TEST_F(RecordingsFolderCopy, TheCallersOwnCardLogKeepsTheMovieUnderItsName)
{
    // The recorder writes the card log under the movie's name while it records: that log
    // must not push its own movie to another name, while anyone else's file still does.
    const struct {
        const char* existing;   // files already in the folder, '|' between them
        const char* ownLog;     // the caller's card log, or empty
        const char* landed;
    } cases[] = {
        {"Talk.txt", "Talk.txt", "Talk.mov"},
        {"Talk.txt", "", "Talk (2).mov"},
        {"Talk.txt", "Other.txt", "Talk (2).mov"},
        {"Talk.txt|Talk.mov", "Talk.txt", "Talk (2).mov"},
        {"Talk.txt|Talk.mov|Talk (2).txt", "Talk.txt", "Talk (3).mov"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        for (const QString& name : QString::fromLatin1(c.existing).split(u'|')) write(folder.filePath(name), "taken");
        const QString own = *c.ownLog ? folder.filePath(QString::fromLatin1(c.ownLog)) : QString();
        QString error;
        EXPECT_EQ(RecordingsFolder::copyInto(source_, folder.filePath(QStringLiteral("Talk.mov")), false, &error, own),
                  folder.filePath(QString::fromLatin1(c.landed)))
            << c.existing << " own " << c.ownLog << " " << error.toStdString();
        EXPECT_EQ(read(folder.filePath(QString::fromLatin1(c.landed))), movie_) << c.existing;
    }
}

TEST_F(RecordingsFolderCopy, ACopyThatCannotBeMadeSaysWhyAndLeavesNothing)
{
    // A file where the folder should be.
    write(dir_.filePath(QStringLiteral("blocked")), "a file");
    // The copy's temporary sibling leads to a device that is always full.
    QDir().mkpath(dir_.filePath(QStringLiteral("full")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir_.filePath(QStringLiteral("full/Talk.mov.part"))));
    const struct {
        const char* from;
        const char* to;
        const char* folder;
    } cases[] = {
        {"working/ABC.mov", "blocked/Recordings/Talk.mov", "blocked"},
        {"working/ABC.mov", "full/Talk.mov", "full"},
        {"working/missing.mov", "Recordings/Talk.mov", "Recordings"},
    };
    for (const auto& c : cases) {
        QString error;
        const QString target = dir_.filePath(QString::fromLatin1(c.to));
        EXPECT_EQ(RecordingsFolder::copyInto(dir_.filePath(QString::fromLatin1(c.from)), target, false, &error), std::nullopt) << c.to;
        EXPECT_FALSE(error.isEmpty()) << c.to;
        EXPECT_FALSE(QFile::exists(target)) << c.to;
        EXPECT_EQ(leftovers(dir_.filePath(QString::fromLatin1(c.folder))), QStringList()) << c.to;
    }
    EXPECT_EQ(read(source_), movie_);
}

} // namespace
} // namespace vantle
