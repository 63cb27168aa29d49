// The Card menu's items for the card the menu is for: the "Layout" submenu of
// its slide (five layouts, Ctrl-1 … Ctrl-5, the current one checked) and the dark-text
// switch. The actions belong to the document window, so their shortcuts work while the
// menu is closed; each change is undoable on the document's undo manager, and a layout
// choice also becomes the layout of new slides. Main thread.
#pragma once

#include "app/model/SlideLayout.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace vantle {

class Card;
class Slide;
class UndoManager;

class CardSlideMenu : public QObject {
    Q_OBJECT
public:
    // `focusedCard` gives the card the commands act on (none while the menu is for no card).
    CardSlideMenu(QWidget* window, std::function<std::shared_ptr<Card>()> focusedCard,
                  std::function<UndoManager*()> undoManager);

    static QString menuLabel(SlideLayout layout);

    // Adds the items for the focused card: nothing without one, nothing more for a card
    // without a slide.
    void fill(QMenu& menu);

    // The layout actions in menu order, and the dark-text switch.
    const QList<QAction*>& layoutActions() const { return layouts_; }
    QAction* darkTextAction() const { return darkText_; }

    // With undo; undoing sets the layout of new slides back too.
    static void setLayout(const std::shared_ptr<Slide>& slide, SlideLayout layout, UndoManager* undoManager);
    static void setDarkText(const std::shared_ptr<Slide>& slide, bool dark, UndoManager* undoManager);

    // Enables and checks the actions for the card as it is now.
    void refresh();

private:
    std::shared_ptr<Slide> focusedSlide() const;

    std::function<std::shared_ptr<Card>()> focusedCard_;
    std::function<UndoManager*()> undoManager_;
    QList<QAction*> layouts_;
    QAction* darkText_ = nullptr;
};

} // namespace vantle
