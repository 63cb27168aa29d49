/*
 * Turns a desktop-entry id into a picture in three steps: find the entry's file, read its icon
 * key, then load that key as a file or look it up by name. A missing entry ends the search with
 * nothing, while a failure in the later steps ends in a transparent picture, so a caller can tell
 * an unknown application from one without an icon.
 */
#include "streamdeck-plugin/ApplicationIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QTextStream>

namespace vantle {

namespace {

// The Icon= value of the entry's [Desktop Entry] group.
QString iconKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Other groups, such as [Desktop Action new], may carry an Icon= line of their own;
        // inEntry is false there, so it is passed over.
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("Icon="))) return line.mid(5).trimmed();
    }
    return {};
}

QImage themed(const QString& name, int size)
{
    const QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull()) return icon.pixmap(size, size).toImage();
    // Without a desktop theme, look where themes keep application icons.
    const QStringList sizes{QStringLiteral("%1x%1").arg(size), QStringLiteral("scalable"), QStringLiteral("256x256"),
                            QStringLiteral("128x128"), QStringLiteral("48x48")};
    // The directory outranks the size, and the size outranks the format: a 48x48 file in the first
    // directory is taken before a 72x72 one in the second.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        for (const QString& dimension : sizes)
            for (const char* ext : {".png", ".svg"}) {
                const QString file = data + QStringLiteral("/icons/hicolor/") + dimension + QStringLiteral("/apps/") + name +
                                     QLatin1String(ext);
                if (QFileInfo::exists(file)) return QIcon(file).pixmap(size, size).toImage();
            }
        const QString pixmap = data + QStringLiteral("/pixmaps/") + name + QStringLiteral(".png");
        if (QFileInfo::exists(pixmap)) return QImage(pixmap).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}

} // namespace

QString ApplicationIcons::desktopEntryPath(const QString& desktopEntryId)
{
    QString id = desktopEntryId;
    if (!id.endsWith(QLatin1String(".desktop"))) id += QStringLiteral(".desktop");
    // An id is a file name, never a path.
    if (id.contains(u'/') || id.startsWith(u'.')) return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
}

std::optional<QImage> ApplicationIcons::icon(const QString& desktopEntryId, int size)
{
    const QString entry = desktopEntryPath(desktopEntryId);
    if (entry.isEmpty()) return std::nullopt;
    const QString key = iconKey(entry);
    QImage image;
    if (QDir::isAbsolutePath(key))
        image = QIcon(key).pixmap(size, size).toImage();
    else if (!key.isEmpty())
        image = themed(key, size);
    // Still null after an empty key, a name found nowhere or a file that could not be read.
    if (image.isNull()) {
        image = QImage(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    // For size 72, a 48 x 48 picture grows to 72 x 72, but a 48 x 24 one becomes 72 x 36: the
    // shape is kept, so the result need not be square.
    return image.size() == QSize(size, size) ? image
                                             : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace vantle
