/*
 * Turns hexadecimal text into colours in three steps: trim both ends, read the leading hexadecimal
 * number, then split it according to the length of the trimmed text. The length alone picks the
 * layout, not the number of digits that were read. The shared colours go through the same path,
 * each from a six-digit literal held in a local static.
 */
#include "app/shell/Color.h"

#include <limits>

namespace vantle {

namespace {
// The leading hexadecimal number of `text` (after an optional "0x"), saturating on
// overflow; 0 when it starts with no hexadecimal digit.
quint64 scanHex(const QString& text)
{
    qsizetype i = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) i = 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int digit = (c >= u'0' && c <= u'9')   ? c - u'0'
                          : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                          : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                     : -1;
        if (digit < 0) break;
        // A value above this limit has bits in its top four places, which the next shift would
        // drop.
        if (value > (std::numeric_limits<quint64>::max() >> 4)) return std::numeric_limits<quint64>::max();
        value = (value << 4) | quint64(digit);
    }
    return value;
}

// Only the ends are trimmed. "#F2F-F2" becomes "F2F-F2", which counts as six characters although
// the scan stops at F2F, giving red 0, green 15 and blue 47.
QString trimmedToAlphanumerics(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !text[begin].isLetterOrNumber()) ++begin;
    while (end > begin && !text[end - 1].isLetterOrNumber()) --end;
    return text.mid(begin, end - begin);
}
} // namespace

QColor Color::fromHex(const QString& hex)
{
    const QString trimmed = trimmedToAlphanumerics(hex);
    const quint64 v = scanHex(trimmed);
    quint64 a = 1, r = 1, g = 1, b = 0;
    switch (trimmed.size()) {
    case 3:
        a = 255;
        // Multiplying by 17 doubles a hexadecimal digit: "F80" gives 15 * 17 = 255, 8 * 17 = 136
        // and 0, the same as "FF8800".
        r = (v >> 8) * 17;
        g = ((v >> 4) & 0xF) * 17;
        b = (v & 0xF) * 17;
        break;
    case 6:
        a = 255;
        // For "8DDCEA" this gives 0x8D = 141, then 0xDC = 220 and 0xEA = 234.
        r = v >> 16;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    case 8:
        a = v >> 24;
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    default: break;
    }
    // Short text can hold a larger number than its length suggests ("0x…" prefixes, or
    // digits past a non-digit are ignored); keep every component within one byte.
    const auto unit = [](quint64 component) { return double(std::min<quint64>(component, 255)) / 255.0; };
    return QColor::fromRgbF(float(unit(r)), float(unit(g)), float(unit(b)), float(unit(a)));
}

const QColor& Color::brandLightBlue()
{
    static const QColor color = fromHex(QStringLiteral("8DDCEA"));
    return color;
}

const QColor& Color::brandPink()
{
    static const QColor color = fromHex(QStringLiteral("DC3E7D"));
    return color;
}

const QColor& Color::brandTeal()
{
    static const QColor color = fromHex(QStringLiteral("4798A6"));
    return color;
}

const QColor& Color::brandRaspberry()
{
    static const QColor color = fromHex(QStringLiteral("CB4B7C"));
    return color;
}

const QColor& Color::brandCharcoal()
{
    static const QColor color = fromHex(QStringLiteral("272B34"));
    return color;
}

const QColor& Color::onCardText()
{
    static const QColor color = fromHex(QStringLiteral("F2F2F5"));
    return color;
}

} // namespace vantle
