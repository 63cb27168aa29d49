// The link between one card's text editor and its document window, one per card and
// window (the window state owns them, the delegate refers back to it weakly): it moves the
// window's keyboard focus to the neighbouring card when the caret leaves the text at its
// top or bottom, gives the card's text the focus on a click beside it, holds the editor's
// selection and the media import shown for the card, and imports a file dropped on the
// card's text. Every text editor of the card shares it, so they all agree on the focus,
// the selection and the running import. Main thread.
#pragma once

#include "app/model/TextRange.h"
#include "app/shell/Binding.h"
#include "app/shell/DeckCardListField.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QKeyEvent;

namespace vantle {

class Card;
class MediaIngestion;
class TarquelleDoc;

class TextEditorNavigationDelegate : public ObservableObject {
    Q_OBJECT
public:
    // The editing commands that may leave the card: Up and Ctrl+Home go up, Down and
    // Ctrl+End go down (Shift may be held for each).
    enum class Command { none, moveUp, moveDown };
    static Command command(const QKeyEvent& key);

    // The card's delegate in `windowState`'s window, made and kept by the window state
    // the first time a view asks. Once made, every selection that starts after the
    // beginning of the text becomes the window's text entry (on the next main-loop turn).
    static TextEditorNavigationDelegate* of(DocumentWindowState& windowState, const std::shared_ptr<Card>& card);

    TextEditorNavigationDelegate(std::shared_ptr<TarquelleDoc> doc, DeckCardListField target,
                                 DocumentWindowState* documentWindowState);

    const std::shared_ptr<TarquelleDoc>& doc() const { return doc_; }
    const DeckCardListField& target() const { return target_; }
    DocumentWindowState* documentWindowState() const { return documentWindowState_; }

    // The import shown for this card; none at first.
    Published<std::shared_ptr<MediaIngestion>> mediaIngestion{this};
    // Read and write access to mediaIngestion for other views. A write announces a change
    // of this delegate, of the card and of its slide before storing the import, so every
    // view of the card redraws when an import starts or ends. Reading after the delegate
    // is gone gives none.
    const Binding<std::shared_ptr<MediaIngestion>>& ingestion() const { return ingestion_; }
    // The selection of the card's editor, in the editor's text positions.
    Published<TextRange> textSelection{this, TextRange{0, 0}};

    // Asked before the editor performs `command` with its whole text and selection: moves
    // the window's focus to the previous (next) card when the selection starts at the very
    // start (end) of the text and there is such a card.
    void perform(Command command, const QString& text, TextRange selection);
    void moveUp(const QString& text, TextRange selection);
    void moveDown(const QString& text, TextRange selection);
    // Gives the card's text the window's focus, leaving its selection as it is.
    void takeFocus();
    // Imports a dropped file that the text does not take as an inline image. The import
    // is shown for the card while it runs; its errors are the import's own to show.
    void ingestDroppedFile(const QUrl& url);
    // Makes `ingestion` the import shown for the card. One that ends well leaves by
    // itself; one that failed stays, so its message can be read until a view dismisses it.
    void show(const std::shared_ptr<MediaIngestion>& ingestion);

    // For the editor that receives the focus: where `reason` puts the caret in a text of
    // `length` positions (movedUp: the end, movedDown: the start; none leaves it).
    static std::optional<TextRange> caretForFocus(DeckCardListField::Reason reason, int length);

private:
    void move(int offset, DeckCardListField::Reason reason);

    std::shared_ptr<TarquelleDoc> doc_;
    DeckCardListField target_;
    QPointer<DocumentWindowState> documentWindowState_;
    Binding<std::shared_ptr<MediaIngestion>> ingestion_;
};

} // namespace vantle
