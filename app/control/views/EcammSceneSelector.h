// The pull-down menu with which the user chooses, for one card, the Ecamm Live scene that
// is selected when the card goes live: a blank entry that clears the choice, then the
// scenes the Ecamm Live client knows, nested scenes in submenus. The label shows the
// chosen scene's title, or a warning sign and the stored title when Ecamm Live no longer
// lists it. Choosing a scene for the script's current card applies the card again at
// once. With no scenes known it shows nothing. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QIcon>
#include <QString>
#include <QToolButton>

#include <memory>
#include <optional>

class QMenu;

namespace vantle {

class Card;
class EcammClient;
class TarquelleDoc;

class EcammSceneSelector : public QToolButton {
    Q_OBJECT
public:
    static const QString clearTitle;   // " "

    EcammSceneSelector(EcammClient& client, std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> segment,
                       bool highlighted, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    struct Label {
        QString text;
        bool warning = false;
    };
    static Label label(const EcammClient& client, const Card& segment);

    // The menu's entries for `segment`, into `menu` (emptied first); the same menu the
    // button pulls down, for other menus that offer the choice.
    static void fillMenu(QMenu* menu, EcammClient& client, const std::shared_ptr<TarquelleDoc>& document,
                         const std::shared_ptr<Card>& segment, bool highlighted);
    // The card's scene binding: writing runs the choice rule.
    static Binding<std::optional<QString>> sceneBinding(EcammClient& client, const std::shared_ptr<TarquelleDoc>& document,
                                                        const std::shared_ptr<Card>& segment, bool highlighted);

private:
    void rebuild();

    EcammClient& client_;
    std::shared_ptr<TarquelleDoc> document_;
    std::shared_ptr<Card> segment_;
    bool highlighted_;
    QMenu* menu_;
};

} // namespace vantle
