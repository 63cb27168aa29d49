// Copying a movie into the recordings folder: where it lands, and that a copy that cannot
// be made (no folder, a full disk, no source) says so, leaves nothing half-written behind
// and never touches the movie it copies.
#include "platform/core/RecordingsFolder.h"

#include "tests/support/RefusedLocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

namespace vantle {
namespace {

// Files written by this process stop at `bytes` while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit limit = saved_;
        limit.rlim_cur = std::min(bytes, saved_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A write past the limit fails with EFBIG instead of ending the process.
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    struct rlimit saved_ {};
    void (*signal_)(int) = nullptr;
};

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
        // A copy being made is a hidden file beside its name, as earlier versions' were
        // ".part" files.
        return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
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
    // The disk fills up midway: a file size limit stops the copy's writes as a full disk
    // would.
    QDir().mkpath(dir_.filePath(QStringLiteral("full")));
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
        {
            const FileSizeLimit limit(qstrcmp(c.folder, "full") == 0 ? 1024 * 1024 : RLIM_INFINITY);
            EXPECT_EQ(RecordingsFolder::copyInto(dir_.filePath(QString::fromLatin1(c.from)), target, false, &error), std::nullopt)
                << c.to;
        }
        EXPECT_FALSE(error.isEmpty()) << c.to;
        EXPECT_FALSE(QFile::exists(target)) << c.to;
        EXPECT_EQ(leftovers(dir_.filePath(QString::fromLatin1(c.folder))), QStringList()) << c.to;
    }
    EXPECT_EQ(read(source_), movie_);
}

// Another copy, or the user, may make a file under the chosen name while the movie is
// still being copied: that file stays as it is, and the movie takes the next free name.
TEST_F(RecordingsFolderCopy, AFileMadeUnderTheChosenNameDuringTheCopyIsNeverReplaced)
{
    const QString folder = dir_.filePath(QStringLiteral("Recordings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Long enough to copy that the file below is made while it runs.
    write(source_, QByteArray(64 * 1024 * 1024, 'm'));
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE), 0);
    const QString target = QDir(folder).filePath(QStringLiteral("Talk.mov"));
    bool madeFirst = false;
    // As soon as the copy's temporary file appears (whatever it is called), the name the
    // copy chose is taken. A file "done", made once the copy has returned, ends the watch
    // in any case.
    const QByteArray done = "done";
    std::thread other([&] {
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t got = ::read(watch, events, sizeof events);
            if (got <= 0) return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0) continue;
                const QByteArray name(event->name);
                if (name == done) return;
                // The finished copy taking its name.
                if (name == "Talk.mov" || (name.startsWith("Talk (") && name.endsWith(").mov"))) continue;
                const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    madeFirst = ::write(fd, "made meanwhile", 14) == 14;
                    ::close(fd);
                }
                return;
            }
        }
    });
    QString error;
    const auto landed = RecordingsFolder::copyInto(source_, target, false, &error);
    write(QDir(folder).filePath(QString::fromLatin1(done)), "");
    other.join();
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(done)));
    ::close(watch);
    ASSERT_TRUE(landed.has_value()) << error.toStdString();
    if (madeFirst) {
        EXPECT_EQ(read(target), QByteArray("made meanwhile"));
        EXPECT_EQ(*landed, QDir(folder).filePath(QStringLiteral("Talk (2).mov")));
    } else {
        EXPECT_EQ(*landed, target);
    }
    EXPECT_EQ(read(*landed), read(source_));
    EXPECT_EQ(leftovers(folder), QStringList());
}

// A copy that died midway (the program crashed) left its temporary sibling: the next copy
// into the folder takes it away, but never one that a running copy is still writing.
TEST_F(RecordingsFolderCopy, TemporarySiblingsOfDeadCopiesAreSweptAndLiveOnesKept)
{
    const QString folder = dir_.filePath(QStringLiteral("Recordings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString dead = QDir(folder).filePath(QStringLiteral(".Talk.mov.Ab12Cd.vantle-copy"));
    const QString otherName = QDir(folder).filePath(QStringLiteral(".Intro.mov.Qw56Er.vantle-copy"));
    const QString earlier = QDir(folder).filePath(QStringLiteral("Intro - 2024-05-01 10-00-00.mov.part"));
    const QString live = QDir(folder).filePath(QStringLiteral(".Outro.mov.Xy34Zw.vantle-copy"));
    for (const QString& path : {dead, otherName, earlier, live}) write(path, "half a movie");
    const int writing = ::open(QFile::encodeName(live).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    QString error;
    const auto landed = RecordingsFolder::copyInto(source_, QDir(folder).filePath(QStringLiteral("Talk.mov")), false, &error);
    ASSERT_TRUE(landed.has_value()) << error.toStdString();
    EXPECT_EQ(leftovers(folder), QStringList{QStringLiteral(".Outro.mov.Xy34Zw.vantle-copy")});
    ::close(writing);
    EXPECT_EQ(read(*landed), movie_);
}

// On a file system that takes no locks the copy still lands, and leaves nothing beside it.
TEST_F(RecordingsFolderCopy, AFileSystemWithoutLocksStillTakesTheCopy)
{
    for (const int error : {ENOLCK, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(error);
        const QString folder = dir_.filePath(QStringLiteral("Recordings %1").arg(error));
        ASSERT_TRUE(QDir().mkpath(folder));
        test::refusedLockError = error;
        QString why;
        const auto landed = RecordingsFolder::copyInto(source_, QDir(folder).filePath(QStringLiteral("Talk.mov")), false, &why);
        test::refusedLockError = 0;
        ASSERT_TRUE(landed.has_value()) << why.toStdString();
        EXPECT_EQ(read(*landed), movie_);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Talk.mov")});
    }
}

// A copy stopped midway (its recording was thrown away, the program quits) fails and takes
// its partial file with it; the movie it copied from stays whole.
TEST_F(RecordingsFolderCopy, ACopyStoppedMidwayLeavesNothingBehind)
{
    const QString folder = dir_.filePath(QStringLiteral("Recordings"));
    const QString target = QDir(folder).filePath(QStringLiteral("Talk.mov"));
    int parts = 0;
    QStringList seenMidway;
    QString error;
    const auto landed = RecordingsFolder::copyInto(source_, target, false, &error, {}, [&] {
        if (parts == 1) seenMidway = leftovers(folder);
        return ++parts < 2;
    });
    EXPECT_EQ(landed, std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(seenMidway.size(), 1);   // the first part was in its temporary
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(leftovers(folder), QStringList());
    EXPECT_EQ(read(source_), movie_);
}

// The folder is the user's: a copy into it clears away only what a copy of this program
// left, as regular files, and never a file, folder or link target of the user's that
// merely looks like one.
TEST_F(RecordingsFolderCopy, AUsersOwnFilesBesideTheCopyAreNeverSwept)
{
    const QString folder = dir_.filePath(QStringLiteral("Recordings"));
    const QString outside = dir_.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QDir in(folder);
    const QStringList usersFiles = {
        QStringLiteral("holiday.mov.part"),                 // a download in progress
        QStringLiteral("notes.part"),
        QStringLiteral(".config.backup"),                   // hidden, with a six-letter extension
    };
    for (const QString& name : usersFiles) write(in.filePath(name), "the user's");
    // A folder of the user's under each of our temporaries' names, with a file inside.
    const QStringList usersFolders = {
        QStringLiteral("Vantle Recording - 2024-05-01 10-00-00.mov.part"),
        QStringLiteral(".Vantle Recording - 2024-05-01 10-00-00.mov.Ab12Cd"),
        QStringLiteral(".Vantle Recording - 2024-05-01 10-00-00.mov.Ab12Cd.vantle-copy"),
        QStringLiteral("Album.part"),
    };
    for (const QString& name : usersFolders) {
        ASSERT_TRUE(in.mkpath(name));
        write(in.filePath(name + QStringLiteral("/photo.jpg")), "the user's");
    }
    // Links named as our leftovers, pointing at the user's files elsewhere.
    write(QDir(outside).filePath(QStringLiteral("thesis.pdf")), "the user's");
    const QStringList links = {
        QStringLiteral("Talk - 2024-05-01 10-00-00.mov.part"),
        QStringLiteral(".Talk - 2024-05-01 10-00-00.mov.Zx98Yv"),
    };
    for (const QString& name : links)
        ASSERT_TRUE(QFile::link(QDir(outside).filePath(QStringLiteral("thesis.pdf")), in.filePath(name)));

    QString error;
    ASSERT_TRUE(RecordingsFolder::copyInto(source_, in.filePath(QStringLiteral("Talk.mov")), false, &error).has_value())
        << error.toStdString();
    for (const QString& name : usersFiles) EXPECT_EQ(read(in.filePath(name)), QByteArray("the user's")) << name.toStdString();
    for (const QString& name : usersFolders)
        EXPECT_EQ(read(in.filePath(name + QStringLiteral("/photo.jpg"))), QByteArray("the user's")) << name.toStdString();
    for (const QString& name : links) EXPECT_TRUE(QFileInfo(in.filePath(name)).isSymLink()) << name.toStdString();
    EXPECT_EQ(read(QDir(outside).filePath(QStringLiteral("thesis.pdf"))), QByteArray("the user's"));
}

// What this program's copies left, in each form it has written them, goes at the next copy.
TEST_F(RecordingsFolderCopy, EveryFormOfTemporaryThisProgramWroteIsSwept)
{
    const QString folder = dir_.filePath(QStringLiteral("Recordings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir in(folder);
    const QStringList left = {
        QStringLiteral("Vantle Recording - 2024-05-01 10-00-00.mov.part"),
        QStringLiteral("Talk - 2024-05-01 10-00-00 (2).mov.Ab12Cd.part"),
        QStringLiteral(".Vantle Recording - 2024-05-01 10-00-00 (recovered).mov.Qw56Er"),
        QStringLiteral(".Vantle Recording - 2024-05-01 10-00-00 (recovered) (3).mov.Xy34Zw"),
        QStringLiteral(".calibration.mov.Mn12Op.vantle-copy"),
    };
    for (const QString& name : left) write(in.filePath(name), "half a movie");
    QString error;
    const auto landed = RecordingsFolder::copyInto(source_, in.filePath(QStringLiteral("Talk.mov")), false, &error);
    ASSERT_TRUE(landed.has_value()) << error.toStdString();
    EXPECT_EQ(in.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Talk.mov")});
}

} // namespace
} // namespace vantle
