// A picture pasted into a card's text from any application: the first byte splits the
// input into the image bytes and the pasted HTML; whatever they hold, reading ends in a
// PNG with a safe name or in none, never in a crash.
#include "app/editor/cards/PastedImage.h"
#include "app/model/CardImport.h"

#include <QByteArray>
#include <QDateTime>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    if (size == 0) return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const QByteArray html(reinterpret_cast<const char*>(data + 1), qsizetype(split));
    const QByteArray image(reinterpret_cast<const char*>(data + 1 + split), qsizetype(size - 1 - split));
    (void)vantle::PastedImage::imageSourceName(html);
    const auto pasted = vantle::PastedImage::fromBytes(image, html, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    if (pasted && vantle::CardImport::safeMediaName(pasted->preferredName) != pasted->preferredName) std::abort();
    return 0;
}
