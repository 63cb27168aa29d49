#include "app/shell/views/AppIcon.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace vantle {

AppIcon::AppIcon(std::optional<QString> bundleIdentifier, int size, QWidget* parent)
    : QLabel(parent), bundleIdentifier_(std::move(bundleIdentifier))
{
    if (bundleIdentifier_) image_ = icon(*bundleIdentifier_);
    setFixedSize(size, size);
    if (!image_.isNull()) setPixmap(image_.pixmap(size, size));
}

std::optional<QString> AppIcon::iconName(const QString& bundleIdentifier)
{
    // An id is a file name, never a path.
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(u'/')) return std::nullopt;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, bundleIdentifier + QStringLiteral(".desktop"));
    if (entry.isEmpty()) return std::nullopt;
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QLatin1String("Icon="))) {
            const QString value = line.mid(5).trimmed();
            if (value.isEmpty()) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

QIcon AppIcon::icon(const QString& bundleIdentifier)
{
    const auto name = iconName(bundleIdentifier);
    if (!name) return {};
    if (QFileInfo(*name).isAbsolute()) return QFileInfo::exists(*name) ? QIcon(*name) : QIcon();
    return QIcon::fromTheme(*name);
}

} // namespace vantle
