// A single-file script document as the thumbnailer reads and draws it: whatever the
// bytes, it either gives no picture or a picture of exactly the size asked for.
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "quicklook/thumbnail/ThumbnailProvider.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <exception>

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
    std::shared_ptr<TarquelleDoc> doc;
    try {
        doc = TarquelleDoc::read(FileWrapper::regularFile(bytes), TarquelleDoc::ContentType::singleFile);
    } catch (const std::exception&) {
        return 0;
    }
    if (!doc) return 0;
    const QSize requested(64, 64);
    if (ThumbnailProvider::drawThumbnail(*doc, false, requested).size() != requested) std::abort();
    return 0;
}
