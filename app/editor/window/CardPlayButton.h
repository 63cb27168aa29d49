// The play or stop button of a card row: "stop" while the card is the script's current
// card (pressing it ends the presentation), "play" otherwise (pressing it makes the card
// current, first starting the presentation clock when nothing in the script is current).
#pragma once

#include <QToolButton>

#include <memory>

namespace vantle {

class Card;
class Script;

class CardPlayButton : public QToolButton {
    Q_OBJECT
public:
    explicit CardPlayButton(QWidget* parent = nullptr);

    void setCard(Script* script, std::shared_ptr<Card> card);
    // Whether it shows "stop" (the card is current).
    bool showsStop() const { return showsStop_; }
    void refresh();
    void press();

private:
    Script* script_ = nullptr;
    std::shared_ptr<Card> card_;
    bool showsStop_ = false;
};

} // namespace vantle
