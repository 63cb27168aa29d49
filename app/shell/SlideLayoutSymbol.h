// The symbol a slide layout is shown by wherever it is picked or shown: the part of the
// slide its text takes, filled ("rectangle.bottomthird.inset.filled", ...).
#pragma once

#include "app/model/SlideLayout.h"

#include <QString>

namespace vantle {

QString slideLayoutSymbolName(SlideLayout layout);

} // namespace vantle
