// One command of the program shown as a row that runs it: icon, title, the keyboard
// shortcut's hint, "Copied!" for two seconds after its deep link was copied, the deep link
// below the title (and in the tooltip, with what a click does), and an optional line below
// (the number buttons of a numbered command). A click, or the
// shortcut while the row's window is active, opens the row's "vantle://" URL on the road
// every opener's URL takes, so the row does exactly what its copied link does. A row
// without a path only shows; it has no shortcut and no context menu. Main thread.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QShortcut;
class QHBoxLayout;

namespace vantle {

class URLCommandRow : public QWidget {
    Q_OBJECT
public:
    URLCommandRow(QIcon icon, QString title, std::optional<QString> path, std::optional<QKeySequence> shortcut,
                  std::optional<QString> shortcutText, QWidget* parent = nullptr);

    // The text form of a shortcut as the desktop writes it ("Ctrl+Shift+K", "Space").
    static QString shortcutLabel(const QKeySequence& shortcut);
    // Opens "vantle://" + path as any opener's URL; nothing for text that forms no URL.
    static void open(const QString& path);

    std::optional<QString> url() const;
    void setPath(std::optional<QString> path);
    QString hint() const;
    bool copied() const { return copied_; }
    QLabel* copiedLabel() const { return copiedLabel_; }
    QLabel* urlLabel() const { return urlLabel_; }
    QMenu* contextMenu() const { return context_; }
    // Where a numbered command puts its buttons.
    QHBoxLayout* content() const { return content_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setCopied(bool copied);
    // The room the icon takes before the title, so the link lines up under it.
    static int iconWidth(const QIcon& icon);

    std::optional<QString> path_;
    std::optional<QKeySequence> shortcut_;
    std::optional<QString> shortcutText_;
    QString title_;
    QLabel* copiedLabel_;
    QLabel* urlLabel_ = nullptr;
    QMenu* context_ = nullptr;
    QShortcut* activation_ = nullptr;
    QHBoxLayout* content_;
    bool copied_ = false;
};

} // namespace vantle
