// Finds an application's icon by its desktop-entry id (the "bundle identifier" of this
// platform): the entry under $XDG_DATA_HOME or $XDG_DATA_DIRS "applications", then its
// Icon= key as an absolute file or an icon-theme name.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vantle {

class ApplicationIcons {
public:
    // Nothing when no entry of that id exists; a blank picture when it names no usable
    // icon. The id may carry ".desktop" or not.
    static std::optional<QImage> icon(const QString& desktopEntryId, int size = 72);
    // The entry's file, if one exists.
    static QString desktopEntryPath(const QString& desktopEntryId);
};

} // namespace vantle
