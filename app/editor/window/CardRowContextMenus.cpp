/*
 * An application-wide event filter sees each context-menu event before its widget does. It climbs
 * the parent chain to the card row, then on to the list holding that row, and pops up a card menu
 * built on the list's document, selection and undo manager. Events it can't place go on to their
 * widget as usual.
 */
#include "app/editor/window/CardRowContextMenus.h"

#include "app/editor/window/CardContextMenu.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/DeckCardList.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>

namespace vantle {

namespace {
// The QPointer turns null when the filter is deleted, by uninstall() or with the application that
// owns it, so install() can then make a new one.
QPointer<CardRowContextMenus>& installed()
{
    static QPointer<CardRowContextMenus> filter;
    return filter;
}
} // namespace

void CardRowContextMenus::install()
{
    if (installed() || !qApp) return;
    installed() = new CardRowContextMenus;
    installed()->setParent(qApp);
    qApp->installEventFilter(installed());
}

void CardRowContextMenus::uninstall() { delete installed().data(); }

bool CardRowContextMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()) return false;
    // A text editor inside the row keeps its own menu; the row's other parts show the card's.
    CardRow* row = nullptr;
    // Stopping at the window keeps clicks in a popup or dialog parented to a row from counting as
    // clicks on the row.
    for (QWidget* w = static_cast<QWidget*>(watched); w && !w->isWindow(); w = w->parentWidget()) {
        if (w->inherits("QTextEdit") || w->inherits("QPlainTextEdit") || w->inherits("QLineEdit")) return false;
        if ((row = qobject_cast<CardRow*>(w))) break;
    }
    if (!row || !row->card()) return false;
    DeckCardList* list = nullptr;
    for (QWidget* w = row->parentWidget(); w && !list; w = w->parentWidget()) list = qobject_cast<DeckCardList*>(w);
    if (!list) return false;
    auto* menu = new CardContextMenu(list->document(), row->card(), Binding<CardContextMenu::CardList>::to(
                                         list->windowState().selectedCards),
                                     &list->windowState(), list->undoManager(), row);
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}

} // namespace vantle
