// A stand-in for the recording service: prints "started <pid>", takes the service's name on
// the session bus once the file named by VANTLE_TEST_SERVICE_GATE exists, and ends once
// that file is gone again (or when the name is taken already).
#include "recording-service/ReelkeepProtocol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("started %d\n", int(::getpid()));
    std::fflush(stdout);
    const QString gate = qEnvironmentVariable("VANTLE_TEST_SERVICE_GATE");
    bool named = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const bool open = !gate.isEmpty() && QFile::exists(gate);
        if (named && !open) QCoreApplication::exit(0);
        if (named || !open) return;
        named = QDBusConnection::sessionBus().registerService(QString::fromLatin1(vantle::ReelkeepProtocol::serviceName));
        if (!named) QCoreApplication::exit(1);
    });
    poll.start(20);
    // Never outlives a test that forgot it.
    QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
