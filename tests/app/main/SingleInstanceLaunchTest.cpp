// Starts the real executable, twice where it matters, each test with its own runtime,
// configuration and defaults folders so that nothing reaches the user's instance.
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class SingleInstanceLaunchTest : public ::testing::Test {
protected:
    // One start of the application; kept running until the test ends.
    class Instance {
    public:
        Instance(const QProcessEnvironment& environment, const QStringList& arguments, const QString& directory = {})
        {
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::SeparateChannels);
            if (!directory.isEmpty()) process.setWorkingDirectory(directory);
            process.start(QStringLiteral(VANTLE_APP_EXECUTABLE), QStringList{QStringLiteral("--no-services")} + arguments);
        }
        ~Instance()
        {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
        }

        // Waits until a line of standard output contains `text` (or the process ends).
        bool waitForOutput(const QString& text)
        {
            QDeadlineTimer deadline(20000);
            while (true) {
                output += QString::fromUtf8(process.readAllStandardOutput());
                if (output.contains(text)) return true;
                if (process.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
                process.waitForReadyRead(int(deadline.remainingTime()));
            }
        }
        bool waitUntilReady() { return waitForOutput(QStringLiteral("AppDelegate: launch finished")); }
        // Exit code once it ended by itself, or nothing.
        std::optional<int> finish()
        {
            if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) return std::nullopt;
            output += QString::fromUtf8(process.readAllStandardOutput());
            return process.exitCode();
        }

        QProcess process;
        QString output;
    };

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const QDir root(home.path());
        root.mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("VANTLE_DEFAULTS_FILE"), root.filePath(QStringLiteral("defaults.json")));
    }

    static QString fixture(const char* name) { return QFileInfo(fixturePath(QString::fromUtf8(name))).absoluteFilePath(); }

    QTemporaryDir home;
    QProcessEnvironment environment;
};

TEST_F(SingleInstanceLaunchTest, ASecondStartHandsItsURLsToTheRunningInstanceAndExits)
{
    const QString document = fixture("shell/Three Cards.vantle");
    Instance first(environment, {document});
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Opened document ") + document)) << first.output.toStdString();
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    const QString card = QStringLiteral("vantle://card/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    Instance second(environment, {card, QStringLiteral("vantle://next")});
    EXPECT_EQ(second.finish(), 0);
    EXPECT_FALSE(second.output.contains(QStringLiteral("AppDelegate"))) << "the second start ran an application of its own";

    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open ") + card)) << first.output.toStdString();
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open vantle://next"))) << first.output.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(SingleInstanceLaunchTest, ForwardedDocumentsAreResolvedWhereTheSecondStartRan)
{
    Instance first(environment, {});
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    Instance second(environment, {QStringLiteral("Three Cards.vantle")}, fixture("shell"));
    EXPECT_EQ(second.finish(), 0);
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("Opened document ") + fixture("shell/Three Cards.vantle")))
        << first.output.toStdString();
}

TEST_F(SingleInstanceLaunchTest, ABrokenDocumentLeavesTheInstanceRunning)
{
    const QString broken = fixture("shell/Broken.vantle");
    Instance first(environment, {broken});
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Could not open ") + broken)) << first.output.toStdString();
    ASSERT_TRUE(first.waitUntilReady()) << first.output.toStdString();

    Instance second(environment, {broken, QStringLiteral("vantle://next")});
    EXPECT_EQ(second.finish(), 0);
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("AppDelegate: open vantle://next"))) << first.output.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(SingleInstanceLaunchTest, AnInstanceThatDiedDoesNotBlockTheNextStart)
{
    {
        Instance crashed(environment, {});
        ASSERT_TRUE(crashed.waitUntilReady()) << crashed.output.toStdString();
        crashed.process.kill();   // leaves its socket file behind
        crashed.process.waitForFinished(5000);
    }
    ASSERT_TRUE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("runtime/vantle-kestrune.socket"))));

    Instance next(environment, {});
    EXPECT_TRUE(next.waitUntilReady()) << next.output.toStdString();
    Instance forwarded(environment, {QStringLiteral("vantle://next")});
    EXPECT_EQ(forwarded.finish(), 0);
    EXPECT_TRUE(next.waitForOutput(QStringLiteral("AppDelegate: open vantle://next"))) << next.output.toStdString();
}

} // namespace
} // namespace vantle::test
