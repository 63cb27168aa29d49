// Opens the card context menu on a card row of any document window's card list: a right
// click (or the menu key) on a row, or on any widget inside it, shows the menu for that
// row's card, with the list's selection, window state and undo manager. The composition
// root installs it once, for every window the program opens. Main thread.
#pragma once

#include <QObject>

namespace vantle {

class CardRowContextMenus : public QObject {
    Q_OBJECT
public:
    static void install();
    static void uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vantle
