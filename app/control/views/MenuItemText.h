// A name from outside (a scene, a window, a device) as the text of a menu item or a
// button: '&' marks a shortcut letter there, so it is doubled to show as itself.
#pragma once

#include <QString>

namespace vantle {

inline QString menuItemText(QString name) { return name.replace(u'&', QStringLiteral("&&")); }

} // namespace vantle
