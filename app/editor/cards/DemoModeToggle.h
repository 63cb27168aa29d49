// The edit zone's "Demo Mode" switch, shown only while the card's demo mode is on: turning
// it off removes the switch, so the undo step holds the card, not the switch, and undo
// brings the mode and the switch back.
#pragma once

#include <QCheckBox>

#include <memory>

namespace vantle {

class Card;
class UndoManager;

class DemoModeToggle : public QCheckBox {
    Q_OBJECT
public:
    DemoModeToggle(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent = nullptr);

    void refresh();

private:
    std::shared_ptr<Card> card_;
    UndoManager* undoManager_;
};

} // namespace vantle
