/*
 * Reads the command line into a LaunchArguments, or gives the message for the first check that
 * fails.
 */
#include "streamdeck-plugin/LaunchArguments.h"

namespace vantle {

std::variant<LaunchArguments, QString> LaunchArguments::parse(int argc, const char* const* argv)
{
    if (argc != 9) return QStringLiteral("Invalid number of parameters %1 instead of 9\n").arg(argc);
    LaunchArguments arguments;
    int port = 0;
    // argc is 9 here, so i takes 1, 3, 5 and 7, and i + 1 stays within argv.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromUtf8(argv[i]);
        const QString value = QString::fromUtf8(argv[i + 1]);
        if (name == QLatin1String("-port")) {
            bool ok = false;
            port = value.toInt(&ok);
            // Text that is no number becomes 0, which the range check below refuses. The last
            // -port decides, even if an earlier one was good.
            if (!ok) port = 0;
        } else if (name == QLatin1String("-pluginUUID")) {
            arguments.pluginUUID = value;
        } else if (name == QLatin1String("-registerEvent")) {
            arguments.registerEvent = value;
        } else if (name == QLatin1String("-info")) {
            arguments.info = value;
        }
    }
    // A port the socket layer cannot have is as unusable as none.
    if (port <= 0 || port > 65535) return QStringLiteral("Invalid port number");
    if (arguments.pluginUUID.isEmpty()) return QStringLiteral("Invalid plugin UUID");
    if (arguments.registerEvent.isEmpty()) return QStringLiteral("Invalid registerEvent");
    // The range check above makes this narrowing lossless. An empty info is let through.
    arguments.port = quint16(port);
    return arguments;
}

} // namespace vantle
