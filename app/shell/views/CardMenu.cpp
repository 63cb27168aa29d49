#include "app/shell/views/CardMenu.h"

namespace vantle {

CardMenu::CardMenu(std::function<std::shared_ptr<Card>()> card, QObject* parent) : QObject(parent), card_(std::move(card))
{
}

} // namespace vantle
