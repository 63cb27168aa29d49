// The text editor of one card row, as the row sees it: a seam through which card editing,
// which builds on this library, installs the rich card text editor at start-up. Positions
// are QString indices.
#pragma once

#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/model/TextRange.h"
#include "app/shell/DeckCardListField.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QTextEdit;

namespace vantle {

class Card;
class DocumentWindowState;
class TarquelleDoc;
class UndoManager;

class CardTextEditor : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<CardTextEditor*(QWidget* parent)>;
    // An editor from the installed factory. Building a card row before one is installed
    // is a fault of the program's composition and stops it, saying so.
    static CardTextEditor* make(QWidget* parent);
    static void setFactory(Factory factory);

    using QWidget::QWidget;

    virtual QString text() const = 0;
    // Shows `text` as the model has it; announces no edit.
    virtual void setText(const QString& text) = 0;
    virtual TextRange selection() const = 0;
    virtual void setSelection(TextRange range) = 0;
    // Takes the keyboard focus because the window's focus moved here for `reason`:
    // movedDown puts the caret at the start, movedUp at the end, others leave it.
    virtual void takeFocus(DeckCardListField::Reason reason) = 0;
    virtual bool hasEditorFocus() const = 0;
    // The height the whole text needs at the current width.
    virtual int contentHeight() const = 0;
    // The area over the text that the card row's edit zone covers, in this editor's
    // coordinates: an editor that can, flows its text around it.
    virtual void setExclusionRect(const QRectF& rect) { (void)rect; }
    // The card shown and the document window it is edited in; an editor that records
    // typing for undo does it on `undoManager`.
    virtual void bindCard(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document,
                          DocumentWindowState* windowState, UndoManager* undoManager)
    {
        (void)card, (void)document, (void)windowState, (void)undoManager;
    }
    // The card's navigation delegate: moves the focus to the neighbouring card when the
    // caret leaves the text, and imports files dropped on the text.
    void setNavigationDelegate(TextEditorNavigationDelegate* delegate) { navigation_ = delegate; }
    TextEditorNavigationDelegate* navigationDelegate() const { return navigation_; }

    // Makes the card's menu (owned by `parent`), which a right click on the text offers as
    // a "Card" submenu after the text's own items, so the card's commands are at hand over
    // the whole text, not only over its margin.
    using CardMenuMaker = std::function<QMenu*(QWidget* parent)>;
    void setCardMenuMaker(CardMenuMaker maker) { cardMenuMaker_ = std::move(maker); }

    // The title of that submenu.
    static const QString cardMenuTitle;

protected:
    // Gives `edit`'s context menu the text's standard items and then the card's submenu.
    void offerCardMenuItems(QTextEdit* edit);

    // Asked before the editor performs a command that may leave the card.
    void navigate(TextEditorNavigationDelegate::Command command)
    {
        if (navigation_ && command != TextEditorNavigationDelegate::Command::none)
            navigation_->perform(command, text(), selection());
    }

signals:
    // The user changed the text; the whole new text.
    void textEdited(const QString& text);
    void selectionMoved(TextRange range);
    // The user put the caret here (a click, Tab).
    void focusTaken();
    void contentHeightChanged();

private:
    QPointer<TextEditorNavigationDelegate> navigation_;
    CardMenuMaker cardMenuMaker_;
};

} // namespace vantle
