// Colours from hexadecimal text, the five brand colours the views share and the text
// colour on the dark cards (each made once, on first use, opaque sRGB).
#pragma once

#include <QColor>
#include <QString>

namespace vantle {

class Color {
public:
    // "RGB", "RRGGBB" or "AARRGGBB", with anything that is not a letter or digit at
    // either end ignored (a leading "#"). Text of another length gives the nearly
    // transparent (1, 1, 0, 1) of 255.
    static QColor fromHex(const QString& hex);

    static const QColor& brandLightBlue();   // 8DDCEA
    static const QColor& brandPink();        // DC3E7D
    static const QColor& brandTeal();        // 4798A6
    static const QColor& brandRaspberry();   // CB4B7C
    static const QColor& brandCharcoal();    // 272B34
    // Text drawn straight on the card list's dark cards, whatever the desktop's theme.
    static const QColor& onCardText();       // F2F2F5
};

} // namespace vantle
