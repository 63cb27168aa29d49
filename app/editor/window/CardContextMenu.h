// The context menu of a card row, acting on the card it was opened on (the menu card):
// blank cards before and after it; copy, duplicate and delete of the menu card, or of
// the whole selection when the selection holds the menu card; the window's video
// clipboard; a pasted picture as the slide image; adding or removing the slide; the
// card's deep link. Its items follow the model each time it is shown or the script or
// card changes. Every change of the document is undoable. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QMenu>

#include <memory>
#include <vector>

namespace vantle {

class Card;
class DocumentWindowState;
class TarquelleDoc;
class UndoManager;

class CardContextMenu : public QMenu {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<Card>>;

    enum class Item {
        insertBefore, insertAfter, copy, duplicate, remove, copyVideo, pasteVideo, pasteImage, slide, copyDeepLink
    };

    // `selection` is the card list's selection (no card twice, list order); `state` the
    // window's state, whose copied video is the video clipboard.
    CardContextMenu(std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> card, Binding<CardList> selection,
                    DocumentWindowState* state, UndoManager* undoManager, QWidget* parent = nullptr);

    const std::shared_ptr<Card>& card() const { return card_; }
    // The action of an item; none while it is hidden.
    QAction* action(Item item) const;
    // Builds the items again from the model (done before each showing).
    void rebuild();

private:
    CardList targets() const;
    bool actsOnSelection() const;

    std::shared_ptr<TarquelleDoc> document_;
    std::shared_ptr<Card> card_;
    Binding<CardList> selection_;
    DocumentWindowState* state_;
    UndoManager* undoManager_;
    std::vector<std::pair<Item, QAction*>> actions_;
};

} // namespace vantle
