// The picker with which the user chooses the OBS scene a card switches to when it goes
// live. It lists the scenes the OBS client last received, highest OBS index first, and
// keeps showing a stored name OBS no longer has, marked with a warning sign. Choosing an
// entry writes its name into the card at once; there is no entry for "no scene". With no
// scenes received yet it shows nothing. Main thread.
#pragma once

#include "app/control/OBSScene.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QMenu;

namespace vantle {

class Card;
class OBSWebSocketClient;
class Script;

class OBSSceneSelector : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        bool missing = false;   // the card's name, which OBS's list no longer has
        bool selected = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // The picker's entries for the scenes and the card's stored name.
    static std::vector<Entry> entries(const std::vector<OBSScene>& scenes, const std::optional<QString>& stored);

    // `script` is the card's script, kept for the edit zone that hosts the picker.
    OBSSceneSelector(OBSWebSocketClient* obsClient, std::shared_ptr<Script> script, std::shared_ptr<Card> segment,
                     QWidget* parent = nullptr);

    QComboBox* picker() const { return picker_; }

    // The same entries as checkable menu items, for menus that offer the choice.
    static void fillMenu(QMenu* menu, const OBSWebSocketClient& obsClient, const std::shared_ptr<Card>& segment);

private:
    void rebuild();

    QPointer<OBSWebSocketClient> obsClient_;
    std::shared_ptr<Script> script_;
    std::shared_ptr<Card> segment_;
    QComboBox* picker_;
};

} // namespace vantle
