// Starts the real executable, each test with its own runtime, configuration, data and
// defaults folders so that nothing reaches the user's instance (or another test's).
#pragma once

#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace vantle::test {

class LaunchFixture : public ::testing::Test {
protected:
    // One start of the application; kept running until the test ends.
    class Instance {
    public:
        // `services`: whether it starts its listeners and discovery (off unless a test needs them).
        Instance(const QProcessEnvironment& environment, const QStringList& arguments, const QString& directory = {},
                 bool services = false)
        {
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::SeparateChannels);
            if (!directory.isEmpty()) process.setWorkingDirectory(directory);
            process.start(QStringLiteral(VANTLE_APP_EXECUTABLE),
                          (services ? QStringList() : QStringList{QStringLiteral("--no-services")}) + arguments);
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
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), root.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("VANTLE_DEFAULTS_FILE"), root.filePath(QStringLiteral("defaults.json")));
    }

    static QString fixture(const char* name) { return QFileInfo(fixturePath(QString::fromUtf8(name))).absoluteFilePath(); }

    QTemporaryDir home;
    QProcessEnvironment environment;
};

} // namespace vantle::test
