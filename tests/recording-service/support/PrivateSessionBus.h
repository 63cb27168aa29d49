// A session bus for this test process alone, started on first use and stopped at exit:
// recording tests run in parallel, and each needs the recording service's name to itself.
// Must be set up before anything in the process talks to the session bus.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <sys/types.h>

namespace vantle::test {

class PrivateSessionBus {
public:
    // The bus address, or empty when no bus could be started. Also exported to the
    // environment, so the process and the programs it starts use it.
    static QString address()
    {
        static const QString address = start();
        return address;
    }

private:
    static QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return {};
        static QByteArray folder = QDir::tempPath().toLocal8Bit() + "/vantle-bus-XXXXXX";
        if (!mkdtemp(folder.data())) return {};
        const QString address = QStringLiteral("unix:path=%1/bus").arg(QString::fromLocal8Bit(folder));
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--fork"),
                                                     QStringLiteral("--print-pid=1"), QStringLiteral("--address=") + address});
        if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0) return {};
        static pid_t pid = 0;
        pid = pid_t(daemon.readAllStandardOutput().trimmed().toLongLong());
        if (pid > 0) std::atexit([] { ::kill(pid, SIGTERM); });
        setenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit().constData(), 1);
        return address;
    }
};

} // namespace vantle::test
