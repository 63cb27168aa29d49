/*
 * Runs the credential store against a secrets file in a temporary folder made afresh for each
 * test, and in two tests with the default backend, which may use a keyring. The store answers
 * through callbacks, so most tests go through helpers that wait for the answer before the next
 * step. The tests check the file's permissions and contents after writes and removals, and the
 * order and timing of the answers. Two tests call the store directly, because what happens between
 * the request and its answer is the point there.
 */
#include "app/shell/CredentialStore.h"
#include "tests/support/CredentialWait.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace vantle;

namespace {

// Gives the permission bits alone, without the file type. A file that cannot be examined gives 0,
// which never equals the 0600 the tests expect.
mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    // The secrets folder does not exist at first, so a first write has to create it as well as the
    // file.
    QString path() const { return dir.filePath(QStringLiteral("secrets/credentials.json")); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CredentialStoreTest, FileKeepsSecretsReadableByTheOwnerOnly)
{
    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    EXPECT_FALSE(test::readNow(store, QStringLiteral("obs-password")));

    // The quote, the space and the non-ASCII letter must survive JSON escaping and text encoding
    // unchanged.
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("obs-password"), QStringLiteral("pa\"ss wörd")));
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("service-token"), QStringLiteral("tok")));
    EXPECT_EQ(fileMode(path()), mode_t(0600));
    EXPECT_EQ(test::readNow(store, QStringLiteral("obs-password")), QStringLiteral("pa\"ss wörd"));

    // Another process (a later launch) reads the same file.
    CredentialStore later(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    EXPECT_EQ(test::readNow(later, QStringLiteral("service-token")), QStringLiteral("tok"));
    ASSERT_TRUE(test::removeNow(later, QStringLiteral("obs-password")));
    // The first store wrote this secret itself, yet must see that the other instance removed it:
    // an answer from remembered contents would be out of date.
    EXPECT_FALSE(test::readNow(store, QStringLiteral("obs-password")));
    EXPECT_EQ(test::readNow(store, QStringLiteral("service-token")), QStringLiteral("tok"));
    EXPECT_EQ(fileMode(path()), mode_t(0600));

    // Nothing but the file itself is left in its folder (no temporary copies).
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CredentialStoreTest, LooseFileIsReplacedByAPrivateOneOnWrite)
{
    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("a"), QStringLiteral("1")));
    // Loosens the file to 0644 behind the store's back. The next write must bring back 0600 and
    // still carry over the secret written before.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(fileMode(path()), mode_t(0600));
    EXPECT_EQ(test::readNow(store, QStringLiteral("a")), QStringLiteral("1"));
}

TEST_F(CredentialStoreTest, DamagedFileIsKeptAsideNotOverwritten)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The JSON stops inside a string, as after an interrupted write, so it cannot be parsed.
    damaged.write("{\"obs-password\": \"half");
    damaged.close();

    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    EXPECT_FALSE(test::readNow(store, QStringLiteral("obs-password")));
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("obs-password"), QStringLiteral("new")));
    EXPECT_EQ(test::readNow(store, QStringLiteral("obs-password")), QStringLiteral("new"));
    QFile aside(path() + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The damaged bytes must be kept exactly, since a user may still recover something from them
    // by hand.
    EXPECT_EQ(aside.readAll(), QByteArray("{\"obs-password\": \"half"));
}

TEST_F(CredentialStoreTest, WithoutAKeyringSecretsGoToThePrivateFile)
{
    // No session bus to reach a Secret Service on (and none to start one).
    const QByteArray address = "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("no-bus")));
    // Names a socket inside the temporary folder that nothing listens on, so connecting fails. The
    // last argument replaces a value already set.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    // Without a display, D-Bus cannot launch a bus through X11 either.
    unsetenv("DISPLAY");

    test::LogCapture log;
    // No backend is given here, so the store tries the keyring before it falls back to the file.
    CredentialStore store(QStringLiteral("vantle-kestrune-test"), path());
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("obs-password"), QStringLiteral("fallback-secret")));
    EXPECT_EQ(test::readNow(store, QStringLiteral("obs-password")), QStringLiteral("fallback-secret"));
    EXPECT_EQ(fileMode(path()), mode_t(0600));
    EXPECT_TRUE(log.contains(QStringLiteral("No keyring available")));
    // The log must report the fallback without ever quoting the secret itself.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QStringLiteral("fallback-secret"))) << line.toStdString();

    ASSERT_TRUE(test::removeNow(store, QStringLiteral("obs-password")));
    EXPECT_FALSE(test::readNow(store, QStringLiteral("obs-password")));
}

// The keyring answers over D-Bus, perhaps only after the user unlocks it. Work queued on
// the main thread meanwhile (a URL command, a socket read) must not run inside a call to
// the store, in the middle of its caller's work; the answers come later, in order.
TEST_F(CredentialStoreTest, QueuedWorkNeverRunsInsideACallAndTheAnswersArriveInOrder)
{
    // The keyring of the session bus, or the file where no keyring runs there.
    CredentialStore store(QStringLiteral("vantle-kestrune-test"), path());
    const QString key = QStringLiteral("obs-password");
    // True only while a store operation is on the stack.
    bool inCall = false;
    int commandsRun = 0;
    int commandsRunInsideACall = 0;
    // Queues a command just before the operation. If the operation ran an event loop of its own
    // while waiting, the command would run there, find inCall true and be counted as run inside a
    // call.
    auto call = [&](const std::function<void()>& operation) {
        QMetaObject::invokeMethod(
            qApp, [&] { ++commandsRun, commandsRunInsideACall += inCall ? 1 : 0; }, Qt::QueuedConnection);
        inCall = true;
        operation();
        inCall = false;
    };
    QStringList answers;
    // A missing secret is noted as a word, so that it keeps its place in the order of answers.
    auto noteRead = [&](std::optional<QString> secret) { answers << secret.value_or(QStringLiteral("nothing")); };
    call([&] { store.write(key, QStringLiteral("queued-secret"), nullptr, [&](bool kept) { answers << (kept ? "kept" : "lost"); }); });
    call([&] { store.read(key, nullptr, noteRead); });
    call([&] { store.remove(key, nullptr, [&](bool removed) { answers << (removed ? "removed" : "left"); }); });
    call([&] { store.read(key, nullptr, noteRead); });
    EXPECT_TRUE(answers.isEmpty()) << "answered inside the call";

    ASSERT_TRUE(test::spinUntil([&] { return answers.size() == 4; }, 30000)) << answers.join(' ').toStdString();
    EXPECT_EQ(commandsRun, 4);
    EXPECT_EQ(commandsRunInsideACall, 0);
    // The two reads differ only by the removal between them, so this order also shows that each
    // operation takes effect before the next one is answered.
    EXPECT_EQ(answers, QStringList({"kept", "queued-secret", "removed", "nothing"}));
}

TEST_F(CredentialStoreTest, AnAnswerForAReceiverThatIsGoneIsDropped)
{
    CredentialStore store(QStringLiteral("test"), path(), CredentialStore::Backend::FileOnly);
    ASSERT_TRUE(test::writeNow(store, QStringLiteral("a"), QStringLiteral("1")));
    auto receiver = std::make_unique<QObject>();
    bool answered = false;
    store.read(QStringLiteral("a"), receiver.get(), [&](std::optional<QString>) { answered = true; });
    // Destroys the receiver after the request but before the event loop can deliver the answer.
    receiver.reset();
    // The store answers in order: once the later read is answered, the earlier one was due.
    EXPECT_EQ(test::readNow(store, QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_FALSE(answered);
}
