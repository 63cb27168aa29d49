// The card commands of one deck editor window that the menu bar reaches: Cut, Copy and
// Paste of whole cards while the card list (not a card's text) has focus, and the items
// of the Card menu while the window is the focused one. The card clipboard supplies the
// implementation through an installed factory; until one is installed a window has no
// card commands and those menu entries do nothing. Main thread.
#pragma once

#include <functional>
#include <memory>

class QMenu;

namespace vantle {

class DeckEditorWindow;

class DeckCardCommands {
public:
    virtual ~DeckCardCommands() = default;

    // The window's selected cards to the clipboard (and, for cut, out of the script with undo).
    virtual void cut() = 0;
    virtual void copy() = 0;
    // The clipboard's cards (or text, or pictures) into the script with undo.
    virtual void paste() = 0;
    virtual bool canCopy() const = 0;
    virtual bool canPaste() const = 0;

    // Adds this window's Card menu items to `menu`, which is empty; called each time the
    // menu is about to show.
    virtual void fillCardMenu(QMenu& menu) = 0;

    using Factory = std::function<std::unique_ptr<DeckCardCommands>(DeckEditorWindow& window)>;
    // An empty factory takes the commands out again (windows made later get none).
    static void installFactory(Factory factory);
    // The commands for a new window; nullptr while no factory is installed.
    static std::unique_ptr<DeckCardCommands> make(DeckEditorWindow& window);
};

} // namespace vantle
