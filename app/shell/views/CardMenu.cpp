#include "app/shell/views/CardMenu.h"

#include <QApplication>

namespace vantle {

CardMenu::CardMenu(Fill fill, QObject* parent)
    : QObject(parent), fill_(std::move(fill)), menu_(std::make_unique<QMenu>(QStringLiteral("Card")))
{
    menu_->setObjectName(QStringLiteral("cardMenu"));
    connect(menu_.get(), &QMenu::aboutToShow, this, &CardMenu::refresh);
    // The menu is there exactly while a card has focus, which moves with the keyboard focus.
    connect(qApp, &QApplication::focusChanged, this, &CardMenu::refresh);
    menus_.append(menu_.get());
    refresh();
}

CardMenu::~CardMenu() = default;

void CardMenu::refresh()
{
    // The actions belong to the window that supplied them; the menu only lists them.
    menu_->clear();
    const bool filled = fill_ && fill_(*menu_);
    menu_->menuAction()->setVisible(filled);
}

} // namespace vantle
