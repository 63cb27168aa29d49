// The editable list of one card's triggers: one row per trigger, in the card's order,
// each row the editor of its kind and a delete button. Rows are kept by trigger, so a
// change of the list elsewhere (an undo, a reorder, a new trigger) moves, adds or
// removes rows without rebuilding the ones whose field the user is typing in. Delete
// removes every element with the row trigger's id (an emptied list stays an empty
// list) as one undo step; the editors' edits undo through the same undo manager. With
// `urlsOnly` (the screen-sharing panels) only the URL triggers are listed. Main thread.
#pragma once

#include <QWidget>

#include <QHash>
#include <QPointer>

#include <memory>

class QVBoxLayout;

namespace vantle {

class Card;
class PlainSymbolButton;
class Trigger;
class Triggerable;
class UndoManager;

class TriggersListEditor : public QWidget {
    Q_OBJECT
public:
    TriggersListEditor(std::shared_ptr<Card> card, bool urlsOnly, UndoManager* undoManager, QWidget* parent = nullptr);

    // Makes the inspector's trigger list the editor views embed; its edits undo through
    // the undo manager of the open document that holds the card.
    static void install();
    static void uninstall();

    void refresh();

    const std::shared_ptr<Card>& card() const { return card_; }
    bool urlsOnly() const { return urlsOnly_; }
    // The rows' editors in list order.
    QList<QWidget*> editors() const;
    PlainSymbolButton* deleteButton(int row) const;

private:
    struct Row {
        QWidget* row = nullptr;
        QWidget* editor = nullptr;
        PlainSymbolButton* remove = nullptr;
    };
    Row makeRow(const std::shared_ptr<Triggerable>& trigger, const Trigger& entry);
    void remove(const QUuid& id);

    std::shared_ptr<Card> card_;
    bool urlsOnly_;
    QPointer<UndoManager> undoManager_;
    QVBoxLayout* rows_;
    QHash<const Triggerable*, Row> shown_;
    QList<const Triggerable*> order_;
};

} // namespace vantle
