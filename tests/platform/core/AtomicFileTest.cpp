/*
 * Checks three promises of writeFileAtomically on real files in temporary folders: the mode the
 * file ends up with, the sync of the folder after the rename, and the clearing of temporaries that
 * a dead writer left behind. Umask, file locks and a probe for folder syncs set up the conditions,
 * and the folder is then inspected from outside.
 */
#include "platform/core/AtomicFile.h"

#include "tests/support/FolderSyncProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace vantle;
using vantle::test::FolderSyncProbe;

namespace {
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits. If stat
    // fails, the zeroed struct gives mode 0, which matches no expected value.
    return st.st_mode & 07777;
}

void makeFile(const QString& path, const QByteArray& bytes = "old")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The umask belongs to the whole process, so it is put back on leaving the scope, also when the
// write throws.
struct Umask {
    mode_t previous;
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
};
} // namespace

TEST(AtomicFile, NewFilesHonourTheUmaskAndReplacedOnesKeepTheirMode)
{
    struct Case {
        const char* name;
        mode_t umask;
        std::optional<mode_t> existing;
        std::optional<unsigned> requested;
        mode_t expected;
    };
    // A new file gets 0666 less the umask: 022 gives 0644, 077 gives 0600, 002 gives 0664. A
    // replaced file keeps its mode, so 0640 stays where a new file would get 0644. A requested
    // mode overrides both, so 0600 wins over an existing 0644 and over umask 000.
    const Case cases[] = {
        {"new file, usual umask", 022, std::nullopt, std::nullopt, 0644},
        {"new file, private umask", 077, std::nullopt, std::nullopt, 0600},
        {"new file, group-writable umask", 002, std::nullopt, std::nullopt, 0664},
        {"replaced file the user made group-readable", 022, 0640, std::nullopt, 0640},
        {"replaced file the user made private", 000, 0600, std::nullopt, 0600},
        {"private file new", 000, std::nullopt, 0600u, 0600},
        {"private file replacing a world-readable one", 022, 0644, 0600u, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.json"));
        if (c.existing) {
            makeFile(path);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existing), 0);
        }
        {
            const Umask mask(c.umask);
            writeFileAtomically(path, "new", c.requested);
        }
        EXPECT_EQ(modeOf(path), c.expected);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("new"));
    }
}

TEST(AtomicFile, TheRenameIsSyncedAndAFailedFolderSyncIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.json"));
    FolderSyncProbe::reset();
    writeFileAtomically(path, "one");
    EXPECT_EQ(FolderSyncProbe::timesSynced(QFile::encodeName(dir.path()).constData()), 1u);

    FolderSyncProbe::failFolders = true;
    EXPECT_THROW(writeFileAtomically(path, "two"), std::runtime_error);
    // The probe's state is static, so the forced failure must be cleared before other tests write
    // files.
    FolderSyncProbe::reset();
}

TEST(AtomicFile, TemporariesLeftByACrashedWriterAreRemovedByTheNextWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.json"));
    makeFile(dir.filePath(QStringLiteral(".file.json.Ab12Cd")), "half a file");
    // A temporary can also be a folder with contents, so clearing it has to go all the way down.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".file.json.Zz99Yy/new/Media")));
    makeFile(dir.filePath(QStringLiteral(".file.json.Zz99Yy/new/Media/clip.mov")), "half a package");
    // A writer still at work holds its temporary locked; other names are not ours.
    const QString inUse = dir.filePath(QStringLiteral(".file.json.Lock3d"));
    makeFile(inUse);
    const int held = ::open(QFile::encodeName(inUse).constData(), O_RDONLY);
    // The lock belongs to this open descriptor, so it holds against another open of the file even
    // within one process. It must stay open until the write below is done.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Each name misses the pattern of a dot, the target's name, a dot and six characters in one
    // way: seven characters at the end, another target, no leading dot.
    const QStringList others{QStringLiteral(".file.json.backup1"), QStringLiteral(".other.json.Ab12Cd"),
                             QStringLiteral("file.json.Ab12Cd")};
    for (const QString& name : others) makeFile(dir.filePath(name));

    writeFileAtomically(path, "new");
    ::close(held);

    QStringList expected = others;
    expected << QStringLiteral(".file.json.Lock3d") << QStringLiteral("file.json");
    expected.sort();
    // Hidden entries must be included, since the temporaries start with a dot and would otherwise
    // go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name).join(u' '),
              expected.join(u' '));
}
