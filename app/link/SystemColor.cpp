/*
 * Maps each log colour to a coloured square, with the system and plain variants of a colour
 * sharing one result.
 */
#include "app/link/SystemColor.h"

namespace vantle {

QString emoji(SystemColor color)
{
    switch (color) {
    case SystemColor::systemGreen:
    case SystemColor::green: return QStringLiteral("\U0001F7E9");
    case SystemColor::systemRed:
    case SystemColor::red: return QStringLiteral("\U0001F7E5");
    case SystemColor::systemOrange:
    case SystemColor::orange: return QStringLiteral("\U0001F7E7");
    case SystemColor::systemBlue:
    case SystemColor::blue: return QStringLiteral("\U0001F7E6");
    case SystemColor::white:
    case SystemColor::black:
    case SystemColor::other: break;
    }
    // Reached for white, black and other, which leave the switch without a square.
    return {};
}

} // namespace vantle
