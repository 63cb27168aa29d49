// The Card menu's scene choices for one card: "OBS Scene" and "Ecamm Live Scene"
// submenus, holding the same entries as the card's scene selectors and built each time
// they open, for the card the menu acts on. A submenu is disabled while there is no card
// or its production software has listed no scenes.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QMenu;

namespace vantle {

class Card;
class TarquelleDoc;

class CardSceneMenus : public QObject {
    Q_OBJECT
public:
    using CardSource = std::function<std::shared_ptr<Card>()>;
    using DocumentSource = std::function<std::shared_ptr<TarquelleDoc>()>;

    static const QString obsTitle;     // "&OBS Scene"
    static const QString ecammTitle;   // "&Ecamm Live Scene"

    // Adds the two submenus to `menu`, which owns them (and this).
    CardSceneMenus(QMenu* menu, CardSource card, DocumentSource document);
    // Makes the two submenus, owned by this, for a host that lists them in a menu it
    // fills itself (`addTo`).
    CardSceneMenus(CardSource card, DocumentSource document, QObject* parent);
    ~CardSceneMenus() override;

    // Appends the two submenus to `menu`, which lists them without owning them.
    void addTo(QMenu* menu) const;

    // Enables each submenu while there is a card and its software lists scenes; done
    // each time `menu` opens, and by a host that shows the submenus in a menu of its own.
    void refresh();

private:
    void fillOnOpen();

    std::unique_ptr<QMenu> ownedObs_;
    std::unique_ptr<QMenu> ownedEcamm_;
    CardSource card_;
    DocumentSource document_;
    QMenu* obs_;
    QMenu* ecamm_;
};

} // namespace vantle
