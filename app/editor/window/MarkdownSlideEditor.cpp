/*
 * Joins one card at a time to a text editor and keeps text, selection and focus in step in both
 * directions. setCard moves the connections to the new card; typing goes through userEdited into
 * the card and then to handleTextChange, which continues lists and starts new cards. Values are
 * compared before most writes, so that an update coming back from the other side ends there.
 */
#include "app/editor/window/MarkdownSlideEditor.h"

#include "app/editor/window/CardTextEditor.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QVBoxLayout>

namespace vantle {

namespace {

const QString bulletMarker = QStringLiteral("* ");

} // namespace

MarkdownSlideEditor::MarkdownSlideEditor(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                                         UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(windowState), windowStateAlive_(&windowState),
      undoManager_(undoManager),
      editor_(CardTextEditor::make(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor_);
    setFocusProxy(editor_);

    connect(editor_, &CardTextEditor::textEdited, this, &MarkdownSlideEditor::userEdited);
    connect(editor_, &CardTextEditor::focusTaken, this, [this] {
        // windowState_ is a plain reference, so windowStateAlive_ is tested before it is used: the
        // window state may be destroyed before this widget.
        if (!card_ || !windowStateAlive_) return;
        auto field = DeckCardListField::markdown(card_);
        if (windowState_.focus.get() != field) windowState_.focus = field;
    });
    connect(editor_, &CardTextEditor::selectionMoved, this, [this](TextRange range) {
        if (auto* delegate = editor_->navigationDelegate(); delegate && delegate->textSelection.get() != range)
            delegate->textSelection = range;
    });
}

void MarkdownSlideEditor::setCard(std::shared_ptr<Card> card)
{
    if (card == card_) return;
    // The watch object is the context of the old card's text connection and selection sink, so
    // deleting it ends both together.
    delete cardWatch_;
    cardWatch_ = nullptr;
    card_ = std::move(card);
    if (card_) {
        cardWatch_ = new QObject(this);
        connect(card_.get(), &ObservableObject::changed, cardWatch_, [this] { showCardText(); });
    }
    auto* delegate = card_ && windowStateAlive_ ? TextEditorNavigationDelegate::of(windowState_, card_) : nullptr;
    editor_->setNavigationDelegate(delegate);
    editor_->bindCard(card_, document_, windowStateAlive_.data(), undoManager_);
    editor_->setText(card_ ? card_->text() : QString());
    // The card's selection is the delegate's, so a row shown again for the card keeps it
    // and a selection set through the delegate reaches the editor.
    editor_->setSelection(delegate ? delegate->textSelection.get() : TextRange{0, 0});
    // A delegate exists only with a card, so cardWatch_ is not null here. The comparison in the
    // sink stops a selection the editor has just reported from being set in it again.
    if (delegate)
        delegate->textSelection.sink(cardWatch_, [this](const TextRange& range) {
            if (editor_->selection() != range) editor_->setSelection(range);
        });
}

TextRange MarkdownSlideEditor::selection() const
{
    return editor_->selection();
}

void MarkdownSlideEditor::setSelection(TextRange range)
{
    editor_->setSelection(range);
}

void MarkdownSlideEditor::showCardText()
{
    if (card_) editor_->setText(card_->text());
}

void MarkdownSlideEditor::userEdited(const QString& text)
{
    if (!card_ || !windowStateAlive_) return;
    const QString old = card_->text();
    if (old == text) return;
    // A local share keeps the edited card alive, and the entry on that card, even if a handler run
    // by setText switches this editor to another one.
    const auto card = card_;
    card->setText(text);
    TextEntry entry{card, editor_->selection().location};
    if (windowState_.textEntry.get() != entry) windowState_.textEntry = entry;
    handleTextChange(old, text);
}

void MarkdownSlideEditor::handleTextChange(const QString& old, const QString& now)
{
    // Acts just on a line break added at the very end with the caret behind it; a break typed
    // further up, or pasted text, is left as entered.
    if (!card_ || now != old + QLatin1Char('\n') || editor_->selection().location != now.size()) return;
    const QStringList lines = old.split(QLatin1Char('\n'));
    const auto card = card_;

    // Return after two blank lines starts a new card: with old "a\n\n" the lines are "a", "" and
    // "", so this card is trimmed to "a" and the focus moves to the added one.
    if (lines.size() >= 2 && lines[lines.size() - 1].trimmed().isEmpty() && lines[lines.size() - 2].trimmed().isEmpty()) {
        card->setText(card->text().trimmed());
        Script& script = *document_->script();
        std::shared_ptr<Card> added;
        // The closure fills added by reference, so it has to run before this call returns: the
        // next line uses the result.
        script.changeCardsWithUndo(undoManager_, [&script, card, &added] { added = script.insertNewCard(card.get()); });
        windowState_.moveFocus(DeckCardListField::markdown(added), DeckCardListField::Reason::added);
        return;
    }

    const QString& last = lines.last();
    if (!last.startsWith(bulletMarker)) return;
    // Return on an empty bullet ends the list: "* a\n* " becomes "* a\n", without the marker or
    // the new break. On a bullet with text it continues: "* a" becomes "* a\n* ".
    if (last == bulletMarker) {
        QString kept;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) kept += lines[i] + QLatin1Char('\n');
        card->setText(kept);
    } else {
        card->setText(card->text() + bulletMarker);
    }
    // Puts the caret behind the changed text. The editor must hold that text by now, which it gets
    // through showCardText when the card signals its change.
    editor_->setSelection({int(card->text().size()), 0});
}

} // namespace vantle
