// The desktop's thumbnailer for script documents: "-s SIZE INPUT OUTPUT".
#include "quicklook/thumbnail/ThumbnailCommand.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    // The thumbnail service runs thumbnailers without a display (often in a sandbox);
    // fonts and painting need no window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QGuiApplication::arguments();
    arguments.removeFirst();
    return vantle::ThumbnailCommand::run(arguments);
}
