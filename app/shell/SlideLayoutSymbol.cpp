/*
 * Names the symbol for a layout through a switch without a default, so compilers that warn about
 * unhandled enumerators point here when a layout is added.
 */
#include "app/shell/SlideLayoutSymbol.h"

namespace vantle {

QString slideLayoutSymbolName(SlideLayout layout)
{
    switch (layout) {
    case SlideLayout::lowerThird: return QStringLiteral("rectangle.bottomthird.inset.filled");
    case SlideLayout::left: return QStringLiteral("rectangle.lefthalf.inset.filled");
    case SlideLayout::right: return QStringLiteral("rectangle.righthalf.inset.filled");
    case SlideLayout::center: return QStringLiteral("rectangle.center.inset.filled");
    case SlideLayout::upperThird: return QStringLiteral("rectangle.topthird.inset.filled");
    // Leaves the switch for the plain filled rectangle, which also serves unlisted values.
    case SlideLayout::fullScreenEphemeral: break;
    }
    return QStringLiteral("rectangle.inset.filled");
}

} // namespace vantle
