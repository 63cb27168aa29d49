/*
 * Links one card's text to the keyboard focus, text entry and media import of its window. A key
 * event becomes a command, perform() checks that the selection is at the matching end of the text,
 * and move() asks the window state to focus the neighbouring card with a reason, which
 * caretForFocus() turns into a caret for the editor that receives it. Imports are shown through
 * the ingestion binding, so that views of the card and its slide hear of them too.
 */
#include "app/editor/window/TextEditorNavigationDelegate.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"

#include <QKeyEvent>
#include <QTimer>

namespace vantle {

namespace {

// Only Shift (and the keypad flag arrows carry) may come with the command's own keys.
bool hasOnly(const QKeyEvent& key, Qt::KeyboardModifiers required)
{
    // Arrow keys may carry the keypad flag, so it is masked out along with Shift. Shift+Up still
    // matches no modifiers, while Ctrl+Up keeps Control and is not a command.
    const auto modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return modifiers == required;
}

} // namespace

TextEditorNavigationDelegate::Command TextEditorNavigationDelegate::command(const QKeyEvent& key)
{
    if ((key.key() == Qt::Key_Up && hasOnly(key, Qt::NoModifier)) ||
        (key.key() == Qt::Key_Home && hasOnly(key, Qt::ControlModifier)))
        return Command::moveUp;
    if ((key.key() == Qt::Key_Down && hasOnly(key, Qt::NoModifier)) ||
        (key.key() == Qt::Key_End && hasOnly(key, Qt::ControlModifier)))
        return Command::moveDown;
    return Command::none;
}

TextEditorNavigationDelegate* TextEditorNavigationDelegate::of(DocumentWindowState& windowState,
                                                               const std::shared_ptr<Card>& card)
{
    const auto target = DeckCardListField::markdown(card);
    // The window state's direct children serve as the registry, so a delegate is found again by
    // its target and no separate map has to be kept in step.
    for (auto* delegate : windowState.findChildren<TextEditorNavigationDelegate*>(Qt::FindDirectChildrenOnly))
        if (delegate->target() == target) return delegate;

    auto* delegate = new TextEditorNavigationDelegate(windowState.document(), target, &windowState);
    // The constructor sets no parent. This call gives the window state ownership and lets the next
    // lookup find the delegate.
    delegate->setParent(&windowState);
    QPointer<DocumentWindowState> state = &windowState;
    std::weak_ptr<Card> weakCard = card;
    delegate->textSelection.sink(delegate, [state, weakCard](const TextRange& range) {
        if (range.location <= 0) return;
        const int start = range.location;
        // The timer fires after this call has returned, when the window state or the card may be
        // gone, so both are checked again before use.
        QTimer::singleShot(0, state.data(), [state, weakCard, start] {
            const auto card = weakCard.lock();
            if (!state || !card) return;
            TextEntry entry{card, start};
            // An entry equal to the current one is not assigned again.
            if (state->textEntry.get() != entry) state->textEntry = entry;
        });
    });
    return delegate;
}

TextEditorNavigationDelegate::TextEditorNavigationDelegate(std::shared_ptr<TarquelleDoc> doc, DeckCardListField target,
                                                           DocumentWindowState* documentWindowState)
    : doc_(std::move(doc)), target_(std::move(target)), documentWindowState_(documentWindowState),
      ingestion_([] { return std::shared_ptr<MediaIngestion>(); }, [](std::shared_ptr<MediaIngestion>) {})
{
    // The binding can be copied and outlive the delegate, hence the guarded pointer. A write after
    // that still announces the card and its slide but stores nothing. The card is captured as a
    // shared pointer, so each copy of the binding keeps it alive.
    QPointer<TextEditorNavigationDelegate> self = this;
    const std::shared_ptr<Card> card = target_.card;
    ingestion_ = Binding<std::shared_ptr<MediaIngestion>>(
        [self] { return self ? self->mediaIngestion.get() : std::shared_ptr<MediaIngestion>(); },
        [self, card](std::shared_ptr<MediaIngestion> value) {
            if (self) emit self->willChange();
            if (card) {
                emit card->willChange();
                emit card->changed();
                if (const auto slide = card->slide.get()) {
                    emit slide->willChange();
                    emit slide->changed();
                }
            }
            if (self) self->mediaIngestion = std::move(value);
        });
}

void TextEditorNavigationDelegate::perform(Command command, const QString& text, TextRange selection)
{
    if (command == Command::moveUp) moveUp(text, selection);
    if (command == Command::moveDown) moveDown(text, selection);
}

void TextEditorNavigationDelegate::moveUp(const QString&, TextRange selection)
{
    // Only the start of the selection counts, so a selection reaching from 0 into the text also
    // leaves upwards.
    if (selection.location != 0) return;
    move(-1, DeckCardListField::Reason::movedUp);
}

void TextEditorNavigationDelegate::moveDown(const QString& text, TextRange selection)
{
    // In a text of 5 positions a caret at 5 leaves downwards, but a selection of 3 from 2 stays,
    // although it ends at 5.
    if (selection.location != text.size()) return;
    move(1, DeckCardListField::Reason::movedDown);
}

void TextEditorNavigationDelegate::move(int offset, DeckCardListField::Reason reason)
{
    if (!doc_ || !doc_->script() || !target_.card) return;
    const auto neighbour = doc_->script()->card(offset, *target_.card);
    // With no neighbour the focus stays where it is.
    if (!neighbour) return;
    logLine(QStringLiteral("Changing focus to ") + neighbour->text().left(5) + QStringLiteral(" (") +
            (reason == DeckCardListField::Reason::movedUp ? QStringLiteral("moved up") : QStringLiteral("moved down")) +
            QStringLiteral(")"));
    if (documentWindowState_) documentWindowState_->moveFocus(DeckCardListField::markdown(neighbour), reason);
}

void TextEditorNavigationDelegate::takeFocus()
{
    logLine(QStringLiteral("Taking focus"));
    if (documentWindowState_) documentWindowState_->moveFocus(target_, DeckCardListField::Reason::any);
}

void TextEditorNavigationDelegate::ingestDroppedFile(const QUrl& url)
{
    if (!doc_ || !target_.card) return;
    auto ingestion = std::make_shared<MediaIngestion>(url);
    // Shown before it starts, so the import is stored and its release arranged by the time
    // ingest() runs.
    show(ingestion);
    UndoManager* undoManager = doc_->undoManager();
    ingestion->ingest(doc_, target_.card, undoManager, Settings::shared().ingestConfirmationAtLength.get());
}

void TextEditorNavigationDelegate::show(const std::shared_ptr<MediaIngestion>& ingestion)
{
    // Goes through the binding and not straight to mediaIngestion, because only the binding's
    // setter announces the card and the slide. Null clears the import shown.
    ingestion_.set(ingestion);
    if (ingestion) ingestion->releaseWhenDone(ingestion_);
}

// A range of length 0 is a bare caret: movedUp in a text of 12 positions gives 12, 0. Other
// reasons, such as the one takeFocus() passes, give none.
std::optional<TextRange> TextEditorNavigationDelegate::caretForFocus(DeckCardListField::Reason reason, int length)
{
    logLine(QStringLiteral("Becoming first responder with reason: ") + DeckCardListField::name(reason));
    if (reason == DeckCardListField::Reason::movedDown) {
        logLine(QStringLiteral("jump to start"));
        return TextRange{0, 0};
    }
    if (reason == DeckCardListField::Reason::movedUp) {
        logLine(QStringLiteral("jup to end"));
        return TextRange{length, 0};
    }
    return std::nullopt;
}

} // namespace vantle
