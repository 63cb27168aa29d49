// Copying a movie into the recordings folder: where it lands, and that a copy that cannot
// be made (no folder, a full disk, no source) says so, leaves nothing half-written behind
// and never touches the movie it copies.
#include "platform/core/RecordingsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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
    const QString dead = QDir(folder).filePath(QStringLiteral(".Talk.mov.Ab12Cd"));
    const QString otherName = QDir(folder).filePath(QStringLiteral(".Intro.mov.Qw56Er"));
    const QString earlier = QDir(folder).filePath(QStringLiteral("Intro.mov.part"));
    const QString live = QDir(folder).filePath(QStringLiteral(".Outro.mov.Xy34Zw"));
    for (const QString& path : {dead, otherName, earlier, live}) write(path, "half a movie");
    const int writing = ::open(QFile::encodeName(live).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    QString error;
    const auto landed = RecordingsFolder::copyInto(source_, QDir(folder).filePath(QStringLiteral("Talk.mov")), false, &error);
    ASSERT_TRUE(landed.has_value()) << error.toStdString();
    EXPECT_EQ(leftovers(folder), QStringList{QStringLiteral(".Outro.mov.Xy34Zw")});
    ::close(writing);
    EXPECT_EQ(read(*landed), movie_);
}

} // namespace
} // namespace vantle
