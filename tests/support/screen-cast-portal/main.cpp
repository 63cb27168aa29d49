// The stand-in ScreenCast portal the capture tests talk to (see ScreenCastStandIn.h):
// owns org.freedesktop.portal.Desktop on the session bus until it is terminated.
//   vantle_test_screen_cast_portal [--version N] [--source-types N] [--cursor-modes N]
//                                  [--size WxH] [--colour 0xAARRGGBB]
#include "tests/support/screen-cast-portal/ScreenCastStandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusMessage>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("interface version"), QStringLiteral("N"));
    const QCommandLineOption types(QStringLiteral("source-types"), QStringLiteral("AvailableSourceTypes"), QStringLiteral("N"));
    const QCommandLineOption cursors(QStringLiteral("cursor-modes"), QStringLiteral("AvailableCursorModes"), QStringLiteral("N"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("the screen's size"), QStringLiteral("WxH"));
    const QCommandLineOption colour(QStringLiteral("colour"), QStringLiteral("the screen's colour"), QStringLiteral("0xAARRGGBB"));
    parser.addOptions({version, types, cursors, size, colour});
    parser.process(app);

    vantle::test::ScreenCastStandIn::Options options;
    if (parser.isSet(version)) options.version = parser.value(version).toUInt();
    if (parser.isSet(types)) options.sourceTypes = parser.value(types).toUInt();
    if (parser.isSet(cursors)) options.cursorModes = parser.value(cursors).toUInt();
    if (parser.isSet(size)) {
        const QStringList parts = parser.value(size).split(QLatin1Char('x'));
        if (parts.size() == 2) {
            options.width = parts[0].toInt();
            options.height = parts[1].toInt();
        }
    }
    if (parser.isSet(colour)) options.colour = parser.value(colour);

    // Terminated, it still closes its sessions (and their sources) on the way out.
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });

    QDBusConnection bus = QDBusConnection::sessionBus();
    int status = 0;
    {
        vantle::test::ScreenCastStandIn portal(bus, options);
        if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::SubPath)) {
            std::fprintf(stderr, "stand-in portal: cannot register its object\n");
            return 1;
        }
        if (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
            std::fprintf(stderr, "stand-in portal: the name org.freedesktop.portal.Desktop is taken: %s\n",
                         qPrintable(bus.lastError().message()));
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        status = app.exec();
    }
    // The sessions it closed on the way out sent their Closed signals; the bus answers a
    // call only after them, so none is left queued when the process ends.
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
             QDBus::Block, 5000);
    return status;
}
