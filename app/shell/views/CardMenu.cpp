#include "app/shell/views/CardMenu.h"

#include "app/control/views/CardSceneMenus.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/FocusedDocument.h"

namespace vantle {

CardMenu::CardMenu(std::function<std::shared_ptr<Card>()> card, QObject* parent) : QObject(parent), card_(std::move(card))
{
    cardMenu_ = std::make_unique<QMenu>(QStringLiteral("&Card"));
    menus_.append(cardMenu_.get());
    // The card with focus, else the focused document's current card.
    new CardSceneMenus(
        cardMenu_.get(),
        [this]() -> std::shared_ptr<Card> {
            if (auto focused = card_ ? card_() : nullptr) return focused;
            const auto document = FocusedDocument::shared().document();
            if (!document) return nullptr;
            const auto& script = *document->script();
            const auto index = script.currentCardIndex();
            return index ? script.cards()[size_t(*index)] : nullptr;
        },
        [] { return FocusedDocument::shared().document(); });
}

CardMenu::~CardMenu() = default;

} // namespace vantle
