// Menu-bar commands for the card that has focus. Card editing fills them in.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>

namespace vantle {

class Card;

class CardMenu : public QObject {
    Q_OBJECT
public:
    explicit CardMenu(std::function<std::shared_ptr<Card>()> card, QObject* parent = nullptr);
    ~CardMenu() override;

    // The menus this set adds to the menu bar, in order.
    const QList<QMenu*>& menus() const { return menus_; }

private:
    std::function<std::shared_ptr<Card>()> card_;   // nothing while no card has focus
    QList<QMenu*> menus_;
    std::unique_ptr<QMenu> cardMenu_;   // "Card": the card's production-software scenes
};

} // namespace vantle
