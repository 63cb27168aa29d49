#include "app/shell/views/CardMenu.h"

#include "app/control/views/CardSceneMenus.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/FocusedDocument.h"

#include <QApplication>

namespace vantle {

namespace {
// The scenes are chosen for the focused document's current card.
std::shared_ptr<Card> currentCardOfFocusedDocument()
{
    const auto document = FocusedDocument::shared().document();
    if (!document) return nullptr;
    const auto& script = *document->script();
    const auto index = script.currentCardIndex();
    return index ? script.cards()[size_t(*index)] : nullptr;
}
} // namespace

CardMenu::CardMenu(Fill fill, QObject* parent)
    : QObject(parent), fill_(std::move(fill)), menu_(std::make_unique<QMenu>(QStringLiteral("&Card")))
{
    menu_->setObjectName(QStringLiteral("cardMenu"));
    scenes_ = new CardSceneMenus(currentCardOfFocusedDocument, [] { return FocusedDocument::shared().document(); }, this);
    connect(menu_.get(), &QMenu::aboutToShow, this, &CardMenu::refresh);
    // The editor's items are there exactly while a card has focus, which moves with the
    // keyboard focus. The open menu takes the focus itself, and a rebuild then would empty
    // it under the pointer: it was filled as it opened.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!menu_->isVisible()) refresh();
    });
    menus_.append(menu_.get());
    refresh();
}

CardMenu::~CardMenu() = default;

void CardMenu::refresh()
{
    // The editor's actions belong to the window that supplied them; the menu only lists them.
    menu_->clear();
    const bool filled = fill_ && fill_(*menu_);
    const bool document = FocusedDocument::shared().document() != nullptr;
    if (filled) menu_->addSeparator();
    scenes_->addTo(menu_.get());
    scenes_->refresh();
    // The menu keeps its place in the menu bar; it opens for a focused document only.
    menu_->menuAction()->setEnabled(filled || document);
}

} // namespace vantle
