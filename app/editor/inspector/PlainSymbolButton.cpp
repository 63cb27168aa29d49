#include "app/editor/inspector/PlainSymbolButton.h"

#include "app/shell/SystemSymbol.h"

namespace vantle {

PlainSymbolButton::PlainSymbolButton(const QString& symbolName, const QString& help, QWidget* parent)
    : QToolButton(parent), symbolName_(symbolName)
{
    setIcon(SystemSymbol::icon(symbolName));
    // Where the theme has no such icon the button still says what it does.
    if (icon().isNull()) setText(help);
    setToolTip(help);
    setAccessibleName(help);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
}

} // namespace vantle
