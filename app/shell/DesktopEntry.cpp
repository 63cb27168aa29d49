/*
 * Walks the entry line by line, remembering whether the current group is the main one; the file
 * variant passes it a bounded read.
 */
#include "app/shell/DesktopEntry.h"

#include <QFile>

namespace vantle {

std::optional<QString> DesktopEntry::mainGroupValue(const QByteArray& contents, const QString& key)
{
    // With the equals sign included, a search for Name does not match "Name[de]=".
    const QByteArray prefix = key.toUtf8() + '=';
    bool inMainGroup = false;
    for (const QByteArray& raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (inMainGroup && line.startsWith(prefix)) {
            const QString value = QString::fromUtf8(line.mid(prefix.size())).trimmed();
            // The first matching line decides, so an empty value ends the search.
            if (value.isEmpty()) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QString> DesktopEntry::mainGroupValueOfFile(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return mainGroupValue(file.read(maximumSize), key);
}

} // namespace vantle
