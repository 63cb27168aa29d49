// The card list's invisible keyboard target: while no card text has the focus it takes the
// keys meant for whole cards. Escape clears the selection, Up and Down move it (Shift grows
// it), Tab gives the first selected card's text the focus, Delete removes the selected
// cards, Ctrl+D duplicates them before the first one, and the edit commands (select all,
// copy, paste, undo, redo) act on the card selection. It never takes the focus by itself
// (zero size, no focus policy): the window state gives it the focus
// (DocumentWindowState::focusFirstResponderProxy), and it registers itself there on the
// next main-loop turn after it is made. Every card edit has its undo step. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle {

class DocumentWindowState;
class TarquelleDoc;
class UndoManager;

class FirstResponderProxyView : public QWidget {
    Q_OBJECT
public:
    FirstResponderProxyView(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                            UndoManager* undoManager, QWidget* parent);

public slots:
    // The Edit menu's commands reach these while the proxy has the focus.
    void selectAll();
    void copy();
    void paste();
    void deleteSelection();
    void undo();
    void redo();

public:
    // Moves the selection by +1 or -1; `extend` keeps the cards selected so far.
    void moveSelection(int offset, bool extend);
    // Copies of the selected cards, right before the first selected card.
    void duplicateSelection();
    // The first selected card's text takes the keyboard focus.
    void focusSelectedCard();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<TarquelleDoc> document_;
    QPointer<DocumentWindowState> windowState_;
    QPointer<UndoManager> undoManager_;
};

} // namespace vantle
