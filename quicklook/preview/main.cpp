// The document previewer: "vantle-kestrune-preview FILE" shows a script document's cards
// in a window; "vantle-kestrune-preview FILE --png OUTPUT" draws that window's content,
// 800 x 800, into a PNG instead (written whole or not at all) and exits.
#include "platform/core/AtomicFile.h"
#include "quicklook/preview/PreviewViewController.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vantle-kestrune-preview FILE [--png OUTPUT]\n");
    return 2;
}

int writePicture(vantle::PreviewViewController& controller, const QString& output)
{
    controller.ensurePolished();
    controller.resize(vantle::PreviewViewController::contentSize);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!controller.grab().save(&buffer, "PNG")) return 1;
    try {
        vantle::writeFileAtomically(output, png);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Checked before the application starts: a wrong call needs no display to be told so.
    const bool toPicture = argc == 4 && qstrcmp(argv[2], "--png") == 0;
    const bool toWindow = argc == 2 && argv[1][0] != '-';
    if (!toWindow && !toPicture) return usage();
    // Drawing into a picture needs no display, so it also runs where there is none.
    if (toPicture && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);

    vantle::PreviewViewController controller;
    controller.setWindowTitle(QFileInfo(arguments[0]).fileName());
    const bool shown = controller.preparePreviewOfFile(arguments[0]);
    if (toPicture) return shown ? writePicture(controller, arguments[2]) : 1;
    controller.show();
    return app.exec();
}
