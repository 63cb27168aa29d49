#include "app/shell/CredentialStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace vantle;

namespace {

mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("secrets/credentials.json")); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CredentialStoreTest, FileKeepsSecretsReadableByTheOwnerOnly)
{
    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    EXPECT_FALSE(store.read(QStringLiteral("obs-password")));

    ASSERT_TRUE(store.write(QStringLiteral("obs-password"), QStringLiteral("pa\"ss wörd")));
    ASSERT_TRUE(store.write(QStringLiteral("service-token"), QStringLiteral("tok")));
    EXPECT_EQ(fileMode(path()), mode_t(0600));
    EXPECT_EQ(store.read(QStringLiteral("obs-password")), QStringLiteral("pa\"ss wörd"));

    // Another process (a later launch) reads the same file.
    CredentialStore later(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    EXPECT_EQ(later.read(QStringLiteral("service-token")), QStringLiteral("tok"));
    ASSERT_TRUE(later.remove(QStringLiteral("obs-password")));
    EXPECT_FALSE(store.read(QStringLiteral("obs-password")));
    EXPECT_EQ(store.read(QStringLiteral("service-token")), QStringLiteral("tok"));
    EXPECT_EQ(fileMode(path()), mode_t(0600));

    // Nothing but the file itself is left in its folder (no temporary copies).
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CredentialStoreTest, LooseFileIsReplacedByAPrivateOneOnWrite)
{
    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    ASSERT_TRUE(store.write(QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_TRUE(store.write(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(fileMode(path()), mode_t(0600));
    EXPECT_EQ(store.read(QStringLiteral("a")), QStringLiteral("1"));
}

TEST_F(CredentialStoreTest, DamagedFileIsKeptAsideNotOverwritten)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"obs-password\": \"half");
    damaged.close();

    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    EXPECT_FALSE(store.read(QStringLiteral("obs-password")));
    ASSERT_TRUE(store.write(QStringLiteral("obs-password"), QStringLiteral("new")));
    EXPECT_EQ(store.read(QStringLiteral("obs-password")), QStringLiteral("new"));
    QFile aside(path() + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"obs-password\": \"half"));
}

TEST_F(CredentialStoreTest, WithoutAKeyringSecretsGoToThePrivateFile)
{
    // No session bus to reach a Secret Service on (and none to start one).
    const QByteArray address = "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("no-bus")));
    setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    unsetenv("DISPLAY");

    test::LogCapture log;
    CredentialStore store(QStringLiteral("vantle-kestrune-test"), path());
    ASSERT_TRUE(store.write(QStringLiteral("obs-password"), QStringLiteral("fallback-secret")));
    EXPECT_EQ(store.read(QStringLiteral("obs-password")), QStringLiteral("fallback-secret"));
    EXPECT_EQ(fileMode(path()), mode_t(0600));
    EXPECT_TRUE(log.contains(QStringLiteral("No keyring available")));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QStringLiteral("fallback-secret"))) << line.toStdString();

    ASSERT_TRUE(store.remove(QStringLiteral("obs-password")));
    EXPECT_FALSE(store.read(QStringLiteral("obs-password")));
}
