#include "platform/core/Defaults.h"

#include "platform/core/Json.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vantle;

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
