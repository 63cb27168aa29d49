// The icon of an installed application, found from its bundle identifier (on this
// desktop the desktop-entry id, e.g. "org.mozilla.firefox"): the entry's Icon key, from
// the icon theme or as a file. Shows nothing when no application has that id.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>

#include <optional>

namespace vantle {

class AppIcon : public QLabel {
    Q_OBJECT
public:
    explicit AppIcon(std::optional<QString> bundleIdentifier, int size = 16, QWidget* parent = nullptr);

    const std::optional<QString>& bundleIdentifier() const { return bundleIdentifier_; }
    bool hasImage() const { return !image_.isNull(); }

    // The application's icon, null when it cannot be found.
    static QIcon icon(const QString& bundleIdentifier);
    // The "Icon" value of the desktop entry with that id, when the entry is installed.
    static std::optional<QString> iconName(const QString& bundleIdentifier);

private:
    std::optional<QString> bundleIdentifier_;
    QIcon image_;
};

} // namespace vantle
