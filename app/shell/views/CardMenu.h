// The menu bar's "Card" menu: the card commands of the focused document window, which
// its editor supplies each time the menu opens (the window holds the same actions, so
// their shortcuts work while the menu is closed), then the card's production-software
// scenes. Always in the menu bar, enabled while a document window is focused.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>

namespace vantle {

class Card;
class CardSceneMenus;

class CardMenu : public QObject {
    Q_OBJECT
public:
    // Fills the (emptied) menu for the focused window; false while no window supplies items.
    using Fill = std::function<bool(QMenu& menu)>;

    explicit CardMenu(Fill fill, QObject* parent = nullptr);
    ~CardMenu() override;

    // The menus this set adds to the menu bar, in order.
    const QList<QMenu*>& menus() const { return menus_; }
    QMenu* cardMenu() const { return menu_.get(); }
    // Empties the menu and asks the focused window for its items.
    void refresh();

private:
    Fill fill_;
    std::unique_ptr<QMenu> menu_;
    QList<QMenu*> menus_;
    // The scene submenus, kept between showings: emptying the Card menu must not take them.
    CardSceneMenus* scenes_ = nullptr;
};

} // namespace vantle
