// Edits the text of one card: binds a CardTextEditor to the card's text (every change
// re-derives the card's slide), ties the editor's keyboard focus to the window's focus,
// and gives Return at the end of the text its list and card behaviour: after a bullet
// line it opens the next bullet, on an empty bullet it removes the marker, and after two
// empty lines it trims the card and moves on to a new card created after it.
#pragma once

#include "app/model/TextRange.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle {

class Card;
class CardTextEditor;
class DocumentWindowState;
class TarquelleDoc;
class UndoManager;

class MarkdownSlideEditor : public QWidget {
    Q_OBJECT
public:
    MarkdownSlideEditor(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                        UndoManager* undoManager, QWidget* parent = nullptr);

    // Rebinds the editor to another card (rows are recycled); none shows nothing.
    void setCard(std::shared_ptr<Card> card);
    const std::shared_ptr<Card>& card() const { return card_; }
    CardTextEditor* textEditor() const { return editor_; }

    TextRange selection() const;
    void setSelection(TextRange range);

    // Reacts to one edit from `old` to `now`, with the caret where the editor has it.
    void handleTextChange(const QString& old, const QString& now);

private:
    void showCardText();
    void userEdited(const QString& text);

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    QPointer<DocumentWindowState> windowStateAlive_;   // the window deletes it before its rows
    std::shared_ptr<Card> card_;
    UndoManager* undoManager_;
    CardTextEditor* editor_;
    QObject* cardWatch_ = nullptr;   // the subscription to the bound card's changes
};

} // namespace vantle
