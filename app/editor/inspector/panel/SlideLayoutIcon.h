// The picture of a slide layout on the layout pickers: the slide's frame with the part
// its text takes filled in, drawn here so the pickers read the same on every icon theme.
// The theme's own symbol is used where it has one.
#pragma once

#include "app/model/SlideLayout.h"

#include <QIcon>
#include <QString>

namespace vantle {

class SlideLayoutIcon {
public:
    // The symbol name the layout is known by ("rectangle.bottomthird.inset.filled", ...).
    static QString symbolName(SlideLayout layout);
    static QIcon icon(SlideLayout layout);
};

} // namespace vantle
