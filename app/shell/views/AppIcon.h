// The icon of an installed application, found from its bundle identifier (on this
// desktop the desktop-entry id, e.g. "org.mozilla.firefox", or a window class that an
// entry names as its StartupWMClass): the entry's Icon key, from the icon theme or as a
// file. The view looks the entry up in the background each time it is shown and spins a
// small busy indicator until the icon is there; with no identifier, or one no installed
// application has, it keeps spinning. The icon is shown at the view's size.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace vantle {

class AppIcon : public QLabel {
    Q_OBJECT
public:
    explicit AppIcon(std::optional<QString> bundleIdentifier, int size = 16, QWidget* parent = nullptr);
    ~AppIcon() override;

    const std::optional<QString>& bundleIdentifier() const { return bundleIdentifier_; }
    bool hasImage() const { return !image_.isNull(); }
    // Whether the busy indicator shows (no icon yet).
    bool isLoading() const { return image_.isNull(); }

    // The application's icon, null when it cannot be found. Main thread (icon themes).
    static QIcon icon(const QString& bundleIdentifier);
    // The "Icon" value of the desktop entry with that id (or whose StartupWMClass is that
    // id), when the entry is installed. Any thread.
    static std::optional<QString> iconName(const QString& bundleIdentifier);

signals:
    // The icon was set after a background look-up.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    static QIcon iconFromName(const QString& name);

    std::optional<QString> bundleIdentifier_;
    int size_;
    QIcon image_;
    QTimer* spin_;
    int angle_ = 0;
    // Cleared when the view goes, so a look-up that finishes later sets nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
