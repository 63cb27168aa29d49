// One card of the card list: the add-card hover zone above it, the card's play button
// and its text editor, on the card background (framed while selected). It is the drag
// source of its card and a drop target: a card dragged onto it (or onto its hover zone)
// lands before its card; files, text and pictures dropped on it join its card.
// A click in the text column beside the text (below a short text, say) gives the card's
// text the focus; a click elsewhere on the row selects the card as the list's tap does.
// Rows are recycled while the list scrolls, so setCard() rebinds one to another card.
#pragma once

#include "app/editor/window/EditedCard.h"

#include <QPoint>
#include <QWidget>

#include <memory>

class QMimeData;

namespace vantle {

class AddCardHoverZone;
class Card;
class CardContextMenu;
class CardDropDelegate;
class CardEditZoneView;
class CardPlayButton;
class DeckCardList;
class MarkdownSlideEditor;

class CardRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int firstRowTopPadding = 4;

    explicit CardRow(DeckCardList& list, QWidget* parent = nullptr);

    // `index` is the card's place in the script (the first row gets extra top padding).
    void setCard(std::shared_ptr<Card> card, int index);
    const std::shared_ptr<Card>& card() const { return card_; }

    MarkdownSlideEditor* editor() const { return editor_; }
    CardPlayButton* playButton() const { return playButton_; }
    AddCardHoverZone* hoverZone() const { return hoverZone_; }
    // The lozenges beside the text; none until card editing installs its maker.
    CardEditZoneView* editZone() const { return editZone_; }

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    // A card drag is over the row (a green line above it); a file drag is over it.
    bool isTargetedForCardDrop() const { return cardDropTargeted_; }
    bool isTargetedForURLDrop() const { return urlDropTargeted_; }

    // The part of the row that belongs to the card's text: from the editor's leading edge
    // to the edit zone, as tall as the row's content. The editor covers its top; clicks
    // in the rest of it go to the text, under an I-beam pointer.
    QRect textColumn() const;

    // The height the row needs at its current width.
    int preferredHeight() const;
    EditedCard editedCard() const;

    // The drag data of the row's card: the card records and their plain text.
    QMimeData* makeDragData() const;
    // The row's context menu, as a right click opens it: the menu of the first selected
    // card, whichever row was clicked, and none while nothing is selected. The click
    // leaves the selection alone.
    CardContextMenu* makeContextMenu();
    // The card's menu as it is, leaving the selection alone (the text's context menu
    // offers it); owned by `parent`.
    CardContextMenu* makeCardMenu(QWidget* parent);

signals:
    void preferredHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    // A control joining or leaving the edit zone can change the row's height.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CardContextMenu* makeCardMenu(const std::shared_ptr<Card>& card, QWidget* parent);
    void clearDropTargeting();
    // Logs the focus as it is, then has the card's navigation delegate give its text the focus.
    void focusText();
    // The handler a drag of this data goes to: cards land before the row's card, files,
    // text and pictures join it.
    CardDropDelegate* dropDelegateFor(const QMimeData* data) const;
    // Puts the edit zone over the top-trailing corner of the text and has the text flow
    // around it.
    void placeEditZone();

    DeckCardList& list_;
    std::shared_ptr<Card> card_;
    int index_ = 0;
    AddCardHoverZone* hoverZone_;
    CardPlayButton* playButton_;
    MarkdownSlideEditor* editor_;
    CardEditZoneView* editZone_ = nullptr;
    CardDropDelegate* rowDrop_;
    CardDropDelegate* zoneDrop_;
    bool selected_ = false;
    bool compact_ = false;
    bool cardDropTargeted_ = false;
    bool urlDropTargeted_ = false;
    QPoint pressPosition_;
    bool pressed_ = false;
};

} // namespace vantle
