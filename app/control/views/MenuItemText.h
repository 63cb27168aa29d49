// A name from outside (a scene of the production software) as the text of a menu item:
// '&' marks a shortcut letter in menus, so it is doubled to show as itself.
#pragma once

#include <QString>

namespace vantle {

inline QString menuItemText(QString name) { return name.replace(u'&', QStringLiteral("&&")); }

} // namespace vantle
