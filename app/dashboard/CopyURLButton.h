// The context-menu item that copies a deep link: its title with the URL under it; choosing
// it puts exactly the URL on the clipboard as plain text and raises the owner's `copied`
// flag, which a one-shot timer lowers two seconds later (each copy its own timer, never
// cancelled). Main thread.
#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

namespace vantle {

class CopyURLButton {
public:
    static constexpr int copiedMs = 2000;

    // Adds the item to `menu`. `copied` (may be empty) receives true at a copy and false
    // two seconds later, as long as `owner` lives.
    static QAction* addTo(QMenu* menu, const QString& url, const QString& title, QObject* owner,
                          std::function<void(bool)> copied = {});
    // What choosing the item does.
    static void copy(const QString& url, QObject* owner, const std::function<void(bool)>& copied);
};

} // namespace vantle
