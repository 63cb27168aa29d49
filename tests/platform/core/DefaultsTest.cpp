#include "platform/core/Defaults.h"

#include "platform/core/Json.h"
#include "tests/support/RefusedLocks.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

using namespace vantle;

using test::refusedLockError;

TEST(Defaults, KeysWithSlashesPersistAcrossStores)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/defaults.json"));
    {
        Defaults d(path);
        QSignalSpy spy(&d, &Defaults::valueChanged);
        d.setValue(QStringLiteral("lut/FaceTime HD Camera"), Json("abc"));
        d.setValue(QStringLiteral("osc-server-port"), Json(53000));
        EXPECT_EQ(spy.count(), 2);
    }
    Defaults again(path);
    EXPECT_EQ(again.stringValue(QStringLiteral("lut/FaceTime HD Camera")), QStringLiteral("abc"));
    EXPECT_EQ(again.intValue(QStringLiteral("osc-server-port"), 0), 53000);
    EXPECT_EQ(again.intValue(QStringLiteral("absent"), 7), 7);
    EXPECT_FALSE(again.contains(QStringLiteral("absent")));
}

TEST(Defaults, MistypedValuesReadAsTheFallback)
{
    QTemporaryDir dir;
    Defaults d(dir.filePath(QStringLiteral("d.json")));
    d.setValue(QStringLiteral("k"), Json("text"));
    EXPECT_EQ(d.intValue(QStringLiteral("k"), 3), 3);
    EXPECT_TRUE(d.boolValue(QStringLiteral("k"), true));
    d.setValue(QStringLiteral("blob"), Json("not base64!"));
    EXPECT_FALSE(d.dataValue(QStringLiteral("blob")).has_value());
}

TEST(Defaults, UnreadableFileIsKeptAsideNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"broken\":");
    }
    Defaults d(path);
    d.setValue(QStringLiteral("a"), Json(true));
    QFile aside(path + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"broken\":"));
    EXPECT_TRUE(Defaults(path).boolValue(QStringLiteral("a"), false));
}

// Setting the value already stored leaves the file alone (it is written and synced on
// every change), yet still announces the value; a value that could not be written before
// is written as soon as it is set again.
TEST(Defaults, AnEqualValueIsNotWrittenAgainUnlessTheFileLagsBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    const auto inode = [&] {
        struct stat st{};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    Defaults d(path);
    QSignalSpy spy(&d, &Defaults::valueChanged);
    d.setValue(QStringLiteral("software"), Json("obsStudio"));
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    d.setValue(QStringLiteral("software"), Json("obsStudio"));
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(spy.count(), 2);
    d.setValue(QStringLiteral("software"), Json("ecammLive"));
    EXPECT_NE(inode(), written);
    EXPECT_EQ(Defaults(path).stringValue(QStringLiteral("software")), QStringLiteral("ecammLive"));

    // A file where the folder should be makes the write fail; once it is gone, setting
    // the same value again writes it.
    const QString blocked = dir.filePath(QStringLiteral("blocked/d.json"));
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Defaults lagging(blocked);
    lagging.setValue(QStringLiteral("k"), Json(1));
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    lagging.setValue(QStringLiteral("k"), Json(1));
    EXPECT_EQ(Defaults(blocked).intValue(QStringLiteral("k"), 0), 1);
}

TEST(Defaults, TheFileIsPrivateWhateverTheUmaskOrItsEarlierMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    const mode_t previous = ::umask(022);
    const auto modeOf = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    Defaults d(path);
    d.setValue(QStringLiteral("recentDocument"), Json("/home/someone/Talk.vantle"));
    EXPECT_EQ(modeOf(), 0600u);
    // A file an earlier version left world-readable becomes private with the next change.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    d.setValue(QStringLiteral("recentDocument"), Json("/home/someone/Other.vantle"));
    EXPECT_EQ(modeOf(), 0600u);
    ::umask(previous);
}

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each store keeps its own snapshot of the file, as each process does: a write applies
// only the keys its store changed, on top of what the file holds by then.
TEST(Defaults, WritesOfTwoStoresOnOneFileKeepEachOthersKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    Defaults application(path);
    Defaults previewer(path);
    application.setValue(QStringLiteral("teleprompter-visible"), Json(true));
    previewer.setValue(QStringLiteral("default-production-software"), Json("ecammLive"));
    application.setValue(QStringLiteral("osc-server-port"), Json(53000));
    previewer.remove(QStringLiteral("default-production-software"));
    application.remove(QStringLiteral("nothing-stored"));

    Defaults fresh(path);
    EXPECT_TRUE(fresh.boolValue(QStringLiteral("teleprompter-visible"), false));
    EXPECT_EQ(fresh.intValue(QStringLiteral("osc-server-port"), 0), 53000);
    EXPECT_FALSE(fresh.contains(QStringLiteral("default-production-software")));
    // A store that writes sees what the other wrote.
    EXPECT_TRUE(previewer.boolValue(QStringLiteral("teleprompter-visible"), false));
}

TEST(Defaults, TwoProcessesWritingAtOnceKeepEveryKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    constexpr int keys = 40;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    {
        Defaults store(path);
        for (int i = 0; i < keys; ++i) store.setValue(QStringLiteral("%1-%2").arg(QLatin1String(who)).arg(i), Json(i));
    }
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    Defaults both(path);
    for (int i = 0; i < keys; ++i) {
        EXPECT_EQ(both.intValue(QStringLiteral("child-%1").arg(i), -1), i);
        EXPECT_EQ(both.intValue(QStringLiteral("parent-%1").arg(i), -1), i);
    }
}

TEST(Defaults, ReadingWritesNothingEvenWhenTheFileIsUnreadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    for (const QByteArray& stored : {QByteArray("{\"broken\":"), QByteArray("{\"k\":1}")}) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(stored);
        }
        Defaults d(path);
        d.reload();
        (void)d.intValue(QStringLiteral("k"), 0);
        EXPECT_EQ(fileBytes(path), stored);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.json")});
    }
}

namespace {

// Reading a file against its mode is refused to this thread while alive, also when the
// test runs as root (whose override of file modes it sets aside).
class ModesApply {
public:
    ModesApply()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ModesApply()
    {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A settings file left behind by a run under another user (or that cannot be opened for
// the moment: an I/O error, no descriptor left) holds every approval and recent document:
// the store writes nothing over it, says so once, and merges into it as soon as it can be
// read again.
TEST(Defaults, AFileThatCannotBeReadIsNeitherReplacedNorLost)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    const QByteArray stored("{\"approved-camera\":true,\"recent-document\":\"/home/someone/Talk.vantle\"}");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stored);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);

    std::unique_ptr<Defaults> started;
    {
        ModesApply modes;
        ASSERT_TRUE(modes.active());
        ASSERT_FALSE(QFile(path).open(QIODevice::ReadOnly));
        test::LogCapture log;
        started = std::make_unique<Defaults>(path);
        Defaults& store = *started;
        store.setValue(QStringLiteral("osc-server-port"), Json(53000));
        store.setValue(QStringLiteral("teleprompter-visible"), Json(true));
        store.reload();
        store.remove(QStringLiteral("osc-server-port"));
        store.setValue(QStringLiteral("osc-server-port"), Json(53001));
        EXPECT_EQ(store.intValue(QStringLiteral("osc-server-port"), 0), 53001);
        EXPECT_EQ(log.lines().filter(QStringLiteral("Cannot read settings file")).count(), 1);
    }
    Defaults& store = *started;
    EXPECT_EQ(bytesOf(path), stored);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".corrupt")));

    // Readable again: the next change keeps what the file held and adds every key set meanwhile.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    store.setValue(QStringLiteral("font-scale"), Json(2));
    Defaults fresh(path);
    EXPECT_TRUE(fresh.boolValue(QStringLiteral("approved-camera"), false));
    EXPECT_EQ(fresh.stringValue(QStringLiteral("recent-document")), QStringLiteral("/home/someone/Talk.vantle"));
    EXPECT_EQ(fresh.intValue(QStringLiteral("osc-server-port"), 0), 53001);
    EXPECT_TRUE(fresh.boolValue(QStringLiteral("teleprompter-visible"), false));
    EXPECT_EQ(fresh.intValue(QStringLiteral("font-scale"), 0), 2);
    EXPECT_TRUE(store.boolValue(QStringLiteral("approved-camera"), false));
}

namespace {

// Another process holding the settings lock until it is told to let go. It tells whether
// it was told (and did not give up waiting first).
class LockHolder {
public:
    explicit LockHolder(const QString& settingsPath)
    {
        ::signal(SIGPIPE, SIG_IGN);   // a holder that gave up has closed its end
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            const int lock = ::open(QFile::encodeName(settingsPath + QStringLiteral(".lock")).constData(),
                                    O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock < 0 || ::flock(lock, LOCK_EX) != 0) ::_exit(2);
            char byte = 'L';
            if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
            // A store that waits for the lock never tells: give up after a while, so that
            // the test fails rather than hangs.
            pollfd told{release[0], POLLIN, 0};
            ::_exit(::poll(&told, 1, 60000) == 1 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char byte = 0;
        locked_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }

    // Lets go of the lock; true when the holder still held it as it was told.
    bool release()
    {
        if (child_ <= 0) return false;
        char byte = 'R';
        (void)!::write(releaseFd_, &byte, 1);
        ::close(releaseFd_);
        int status = 0;
        const bool reaped = ::waitpid(child_, &status, 0) == child_;
        child_ = -1;
        return reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t child_ = -1;
    int releaseFd_ = -1;
    bool locked_ = false;
};

} // namespace

// Another program holding the lock does not stop this one: changes are taken at once and
// written, in the order they were made, once the lock is free; a store closed meanwhile
// writes them before it goes.
TEST(Defaults, ALockHeldElsewhereDelaysTheWriteWithoutBlocking)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        Defaults store(path);
        LockHolder holder(path);
        ASSERT_TRUE(holder.locked());
        store.setValue(QStringLiteral("osc-server-port"), Json(53000));
        store.setValue(QStringLiteral("default-production-software"), Json("obsStudio"));
        store.setValue(QStringLiteral("osc-server-port"), Json(53001));
        store.remove(QStringLiteral("default-production-software"));
        EXPECT_EQ(store.intValue(QStringLiteral("osc-server-port"), 0), 53001);
        EXPECT_TRUE(holder.release());
        EXPECT_TRUE(test::spinUntil(
            [&] { return Defaults(path).intValue(QStringLiteral("osc-server-port"), 0) == 53001; }, 60000));
        EXPECT_FALSE(Defaults(path).contains(QStringLiteral("default-production-software")));
    }
    {
        Defaults store(path);
        LockHolder holder(path);
        ASSERT_TRUE(holder.locked());
        store.setValue(QStringLiteral("teleprompter-visible"), Json(true));
        EXPECT_TRUE(holder.release());
    }   // closed with the write still waiting
    Defaults fresh(path);
    EXPECT_TRUE(fresh.boolValue(QStringLiteral("teleprompter-visible"), false));
    EXPECT_EQ(fresh.intValue(QStringLiteral("osc-server-port"), 0), 53001);
}

// The program's own store, changed while the lock is held elsewhere, writes its change
// as the program exits.
TEST(Defaults, TheProgramsStoreWritesAWaitingChangeAsItExits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    LockHolder holder(path);
    ASSERT_TRUE(holder.locked());
    int set[2];
    ASSERT_EQ(::pipe2(set, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("VANTLE_DEFAULTS_FILE", QFile::encodeName(path).constData(), 1);
        Defaults::standard().setValue(QStringLiteral("recent-document"), Json("/home/someone/Talk.vantle"));
        char byte = 'S';
        (void)!::write(set[1], &byte, 1);
        std::exit(0);
    }
    ::close(set[1]);
    char byte = 0;
    EXPECT_EQ(::read(set[0], &byte, 1), 1);
    ::close(set[0]);
    EXPECT_TRUE(holder.release());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Defaults(path).stringValue(QStringLiteral("recent-document")), QStringLiteral("/home/someone/Talk.vantle"));
}

// Where the file system takes no locks, the store still writes, merging as before.
TEST(Defaults, AFileSystemWithoutLocksStillTakesTheChanges)
{
    for (const int error : {ENOLCK, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        refusedLockError = error;
        {
            Defaults application(path);
            Defaults previewer(path);
            application.setValue(QStringLiteral("teleprompter-visible"), Json(true));
            previewer.setValue(QStringLiteral("default-production-software"), Json("ecammLive"));
        }
        refusedLockError = 0;
        Defaults fresh(path);
        EXPECT_TRUE(fresh.boolValue(QStringLiteral("teleprompter-visible"), false));
        EXPECT_EQ(fresh.stringValue(QStringLiteral("default-production-software")), QStringLiteral("ecammLive"));
    }
}
