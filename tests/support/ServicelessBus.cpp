/*
 * Runs a private dbus-daemon from a configuration written into the temporary folder. start()
 * reports a missing program separately from a failure to come up, and sets the address only on
 * success. The destructor ends the daemon while the folder with its socket still exists.
 */
#include "tests/support/ServicelessBus.h"

#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <QFile>

namespace vantle::test {

ServicelessBus::~ServicelessBus() { PipeWireDaemon::end(&daemon_, 3000); }

Readiness ServicelessBus::start()
{
    if (const QString missing = missingPrograms({QStringLiteral("dbus-daemon")}); !missing.isEmpty()) return {missing, {}};
    const QString socket = folder_.filePath(QStringLiteral("bus"));
    QFile config(folder_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly)) return {{}, QStringLiteral("cannot write the bus configuration")};
    // No service directory is listed, so the daemon has nothing to activate; the policy lets any
    // client own any name.
    config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                     .arg(socket)
                     .toUtf8());
    config.close();
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    // It prints its address once it takes connections; its socket file comes before that.
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                                  QStringLiteral("--config-file=") + config.fileName()});
    if (!daemon_.waitForStarted(10000)) return {{}, QStringLiteral("dbus-daemon did not start")};
    QByteArray printed;
    // Output may arrive in pieces, so it is gathered until a newline; a daemon that exits ends the
    // wait early.
    spinUntil([&] {
        printed += daemon_.readAllStandardOutput();
        return printed.contains('\n') || daemon_.state() == QProcess::NotRunning;
    }, 20000);
    if (!printed.contains('\n')) return {{}, QStringLiteral("the test's bus did not come up")};
    // The printed line only signals readiness; the address comes from the socket path.
    address_ = QStringLiteral("unix:path=") + socket;
    return {};
}

} // namespace vantle::test
