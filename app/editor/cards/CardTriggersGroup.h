// The edit zone's triggers: one chip per trigger of the card, in list order: a keystroke
// trigger as its application and keystroke, every other kind as a lozenge with the
// trigger's symbol and its title shortened in the middle. A present but empty list still
// shows the (empty) group. A click toggles `editing`: while it is on, a popover below the
// group holds the card's trigger list editor, whose edits undo through `undoManager`;
// closing the popover turns it off.
#pragma once

#include "app/editor/cards/LozengePopover.h"
#include "platform/core/UndoManager.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vantle {

class Card;
class KeystrokeView;
class LozengeButton;

class CardTriggersGroup : public QWidget {
    Q_OBJECT
public:
    CardTriggersGroup(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent = nullptr);

    void refresh();
    QList<LozengeButton*> lozenges() const;
    QList<KeystrokeView*> keystrokeViews() const;
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    // The open trigger list popover; null while not editing.
    LozengePopover* popover() const { return popover_; }

signals:
    void editingChanged(bool editing);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<Card> card_;
    QPointer<UndoManager> undoManager_;
    QVBoxLayout* column_;
    QPointer<LozengePopover> popover_;
    bool editing_ = false;
};

} // namespace vantle
