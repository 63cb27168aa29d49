// The Stream Deck plug-in's entry: reads the launch arguments, connects to the Stream
// Deck software and to the application, and runs until the Stream Deck software goes.
#include "app/control/ApplicationBus.h"
#include "streamdeck-plugin/ApplicationIcons.h"
#include "streamdeck-plugin/CommandURLOpener.h"
#include "streamdeck-plugin/LaunchArguments.h"
#include "streamdeck-plugin/Plugin.h"
#include "streamdeck-plugin/StreamDeckConnection.h"
#include "streamdeck-plugin/TarquelleClient.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace vantle;
    const auto parsed = LaunchArguments::parse(argc, argv);
    if (const QString* error = std::get_if<QString>(&parsed)) {
        std::fputs(error->toLocal8Bit().constData(), stderr);
        return 1;
    }
    const LaunchArguments& arguments = std::get<LaunchArguments>(parsed);

    // The plug-in draws key pictures but never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TarquelleClient link;
    // Where no service discovery runs, the application's port can be given directly.
    bool portGiven = false;
    const int port = qEnvironmentVariableIntValue("VANTLE_STREAMDECK_LINK_PORT", &portGiven);
    if (portGiven && port > 0 && port <= 65535)
        link.connectToPort(quint16(port));
    else
        link.startBrowsing();

    // Commands go to the application through the desktop, which may start it. Another
    // bus name than the application's own can be given (side-by-side instances, tests).
    const QString busName = qEnvironmentVariable("VANTLE_STREAMDECK_APPLICATION_BUS_NAME", ApplicationBus::name);
    const CommandURLOpener opener(QDBusConnection::sessionBus(), busName);
    Plugin plugin(link, [&opener](const QString& url) { opener.open(url); },
                  [](const QString& bundleId) { return ApplicationIcons::icon(bundleId); });
    StreamDeckConnection connection(arguments.port, arguments.pluginUUID, arguments.registerEvent, arguments.info, plugin);
    plugin.setConnectionManager(&connection);
    QObject::connect(&connection, &StreamDeckConnection::disconnected, &app, [] { QCoreApplication::exit(0); });
    connection.open();
    return app.exec();
}
