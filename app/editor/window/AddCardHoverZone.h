// The thin zone above every card row: while the pointer is in it, it shows a plus sign
// and a white rule; a click inserts a blank card before the row's card (undoably). A card
// dropped on it lands before the row's card, as on the row itself.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class Card;
class DeckCardList;

class AddCardHoverZone : public QWidget {
    Q_OBJECT
public:
    static constexpr int zoneHeight = 14;

    explicit AddCardHoverZone(DeckCardList& list, QWidget* parent = nullptr);

    void setCard(std::shared_ptr<Card> card) { card_ = std::move(card); }
    bool isHovering() const { return hovering_; }
    bool isHoveringOnLine() const { return hoveringOnLine_; }
    // 1 while the pointer is in the zone, else 0.001.
    double lineOpacity() const { return hovering_ ? 1.0 : 0.001; }

    // What a click does: a blank card right before the row's card.
    void insertCardBefore();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DeckCardList& list_;
    std::shared_ptr<Card> card_;
    bool hovering_ = false;
    bool hoveringOnLine_ = false;
};

} // namespace vantle
