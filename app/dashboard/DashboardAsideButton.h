// The "Aside 3D" pad: a click (or the key "a" with no modifier) switches the live
// presentation into or out of the aside-3D layout. It is drawn dimmed, and still works,
// while nothing is presented; its context menu copies the deep link "vantle://aside",
// which does the same from outside. It follows the shared presentation and slide service.
// Main thread.
#pragma once

#include <QWidget>

class QMenu;
class QShortcut;

namespace vantle {

class ControlPad;

class DashboardAsideButton : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* deepLink = "vantle://aside";

    explicit DashboardAsideButton(QWidget* parent = nullptr);

    // Something is presented: a presenting host with a presentable, else a live slide.
    static bool isActive();
    // The symbol for the current layout.
    static QString padIcon();

    ControlPad* pad() const { return pad_; }
    QShortcut* shortcut() const { return shortcut_; }
    QMenu* contextMenu() const { return context_; }
    bool copiedLink() const { return copiedLink_; }

public slots:
    void refresh();

private:
    ControlPad* pad_;
    QShortcut* shortcut_;
    QMenu* context_;
    bool copiedLink_ = false;
};

} // namespace vantle
