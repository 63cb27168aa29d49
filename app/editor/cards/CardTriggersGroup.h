// The edit zone's triggers: one lozenge per trigger of the card, in list order, each with
// the trigger's symbol and its title shortened in the middle. A present but empty list
// still shows the (empty) group. A click toggles `editing`, the state the triggers editor
// opens on.
#pragma once

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vantle {

class Card;
class LozengeButton;

class CardTriggersGroup : public QWidget {
    Q_OBJECT
public:
    explicit CardTriggersGroup(std::shared_ptr<Card> card, QWidget* parent = nullptr);

    void refresh();
    QList<LozengeButton*> lozenges() const;
    bool isEditing() const { return editing_; }

signals:
    void editingChanged(bool editing);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<Card> card_;
    QVBoxLayout* column_;
    bool editing_ = false;
};

} // namespace vantle
