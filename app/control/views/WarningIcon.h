// The warning sign the scene selectors put beside a stored scene that the production
// software no longer lists: the icon theme's, or the style's own where the theme has none.
#pragma once

#include <QIcon>

namespace vantle {

QIcon warningIcon();

} // namespace vantle
