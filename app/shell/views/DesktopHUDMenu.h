// The View menu's items for the desktop teleprompter, with their own stored settings.
// The desktop HUD fills them in.
#pragma once

#include <QObject>

class QMenu;

namespace vantle {

class DesktopHUDMenu : public QObject {
    Q_OBJECT
public:
    explicit DesktopHUDMenu(QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);
};

} // namespace vantle
