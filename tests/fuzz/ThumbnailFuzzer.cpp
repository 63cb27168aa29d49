// A script document as the desktop's thumbnailer reads and draws it from disk: the bytes
// as a single-file document and as the "Script.json" of a package, drawn through the
// same reader the thumbnailer program uses. Whatever the bytes, each gives no picture or
// a picture of exactly the size asked for, and the two forms of the same script agree.
#include "quicklook/thumbnail/ThumbnailProvider.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* workFolder()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vantle-fuzz-XXXXXX")
                                                                          : QDir::tempPath() + QStringLiteral("/vantle-fuzz-XXXXXX"));
    return &folder;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts for the card texts need an application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantle;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString single = workFolder()->filePath(QStringLiteral("Notes.tarquelle"));
    const QString package = workFolder()->filePath(QStringLiteral("Notes.vantle"));
    QDir().mkpath(package);
    if (!writeBytes(single, bytes) || !writeBytes(package + QStringLiteral("/Script.json"), bytes)) std::abort();

    const QSize requested(64, 64);
    const auto fromSingle = ThumbnailProvider::drawThumbnail(single, requested);
    const auto fromPackage = ThumbnailProvider::drawThumbnail(package, requested);
    if (fromSingle.has_value() != fromPackage.has_value()) std::abort();
    if (fromSingle && (fromSingle->size() != requested || fromPackage->size() != requested)) std::abort();
    return 0;
}
