// The buttons of the guide videos, shown in the Help menu's "Guides" submenu. The
// dashboard fills them in.
#pragma once

#include <QObject>

class QMenu;

namespace vantle {

class Vantle_2_0_VideoButtons : public QObject {
    Q_OBJECT
public:
    explicit Vantle_2_0_VideoButtons(QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);
};

} // namespace vantle
