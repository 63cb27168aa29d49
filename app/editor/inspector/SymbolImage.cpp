/*
 * Renders a named symbol to a 16 by 16 pixmap in a fixed-size label and uses the same name as its
 * accessible name.
 */
#include "app/editor/inspector/SymbolImage.h"

#include "app/shell/SystemSymbol.h"

namespace vantle {

SymbolImage::SymbolImage(const QString& symbolName, QWidget* parent) : QLabel(parent)
{
    setFixedSize(16, 16);
    setSymbolName(symbolName);
}

void SymbolImage::setSymbolName(const QString& symbolName)
{
    symbolName_ = symbolName;
    setPixmap(SystemSymbol::icon(symbolName).pixmap(16, 16));
    setAccessibleName(symbolName);
}

} // namespace vantle
