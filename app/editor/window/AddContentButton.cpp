/*
 * Finds the card to add to and pops up that card's menu below the button. The click handler and
 * refresh both ask targetCard, and refresh runs on each change of the window state, so the enabled
 * look follows the selection and focus.
 */
#include "app/editor/window/AddContentButton.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/AddContentMenu.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"

#include <algorithm>

namespace vantle {

AddContentButton::AddContentButton(std::shared_ptr<TarquelleDoc> doc, DocumentWindowState& state, QWidget* parent)
    : QToolButton(parent), doc_(std::move(doc)), state_(state)
{
    setText(tr("Add..."));
    setIcon(SystemSymbol::icon(QStringLiteral("plus")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] {
        if (AddContentMenu* menu = menuForTarget()) menu->popup(mapToGlobal(rect().bottomLeft()));
    });
    connect(&state_, &ObservableObject::changed, this, &AddContentButton::refresh);
    refresh();
}

AddContentButton::~AddContentButton()
{
    // The menus are children of the window, not of the button. They go here, before the members
    // do, because they were given a pointer to ingestion_.
    for (auto& [id, menu] : menus_) delete menu;
}

std::shared_ptr<Card> AddContentButton::targetCard() const
{
    // The script is the outer loop, so with cards 3 and 1 selected in that order card 1 is
    // returned. Selected cards are matched by id, and the script's own object is handed out.
    const auto& selected = state_.selectedCards.get();
    if (doc_)
        for (const auto& card : doc_->script()->cards())
            if (std::any_of(selected.begin(), selected.end(), [&](const auto& s) { return s && s->hasSameID(card.get()); }))
                return card;
    return state_.focusedCard.get();
}

AddContentMenu* AddContentButton::menuForTarget()
{
    const auto card = targetCard();
    if (!card) return nullptr;
    AddContentMenu*& menu = menus_[card->id().toString()];
    // A new id starts as a null entry, filled here. The open binding ignores writes, so the menu's
    // own close calls have no effect.
    if (!menu)
        menu = new AddContentMenu(doc_, card, Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion_),
                                  Binding<bool>([] { return true; }, [](bool) {}), window());
    return menu;
}

void AddContentButton::refresh() { setEnabled(targetCard() != nullptr); }

} // namespace vantle
