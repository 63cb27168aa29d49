#include "app/link/FourCharCode.h"

#include <QStringView>
#include <QTextBoundaryFinder>

namespace vantle {

uint32_t fourCharCode(const QString& text)
{
    // Characters as a reader sees them, so "é" written as e + accent counts once.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() != -1) ++characters;
    if (characters != 4) return 0;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() < 4) return 0;
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code = (code << 8) | uint8_t(utf8[i]);
    return code;
}

} // namespace vantle
