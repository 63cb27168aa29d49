/*
 * Wraps a CardTextView and keeps the user's edits apart from text the model puts in. User edits
 * run from the view's textChanged through viewTextChanged to the undo recorder and then to
 * textEdited. Model text enters through setText with showing_ raised, which silences the same
 * signals. shownText_ is the baseline of both paths, so each must update it. The widget's height
 * follows the laid-out document through updateHeight.
 */
#include "app/editor/cards/TextViewEditor.h"

#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/SlideSyntaxHighlighter.h"
#include "app/model/CardImport.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

TextViewEditor::TextViewEditor(QWidget* parent) : CardTextEditor(parent), view_(new CardTextView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->installEventFilter(this);
    offerCardMenuItems(view_);
    setFocusProxy(view_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(view_, &QTextEdit::textChanged, this, &TextViewEditor::viewTextChanged);
    connect(view_, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!showing_) emit selectionMoved(selection());
    });
    // A plain caret move fires only cursorPositionChanged, while extending a selection can fire
    // both, so listeners may hear the same range twice.
    connect(view_, &QTextEdit::selectionChanged, this, [this] {
        if (!showing_) emit selectionMoved(selection());
    });
    connect(view_, &CardTextView::moveUpCommand, this,
            [this] { navigate(TextEditorNavigationDelegate::Command::moveUp); });
    connect(view_, &CardTextView::moveDownCommand, this,
            [this] { navigate(TextEditorNavigationDelegate::Command::moveDown); });
    connect(view_, &CardTextView::escapePressed, this, &TextViewEditor::resignToFirstResponderProxy);
    connect(view_, &CardTextView::fileDropped, this, &TextViewEditor::ingestDroppedFile);
    connect(view_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateHeight(); });
    updateHeight();
}

void TextViewEditor::bindCard(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document,
                              DocumentWindowState* windowState, UndoManager* undoManager)
{
    undo_.bind(card, undoManager);
    windowState_ = windowState;
    document_ = document;
    // The callbacks hold the document weakly and lock it at each use, so they do not extend its
    // life. Once it or its container is gone, lookups answer false and the store returns an empty
    // name.
    std::weak_ptr<TarquelleDoc> weak = document;
    view_->highlighter()->setMediaLookup([weak](const QString& name) {
        const auto doc = weak.lock();
        return doc && doc->container() && doc->container()->child(name) != nullptr;
    });
    // Images land in the "Media" folder under a free name, which the image line then names.
    view_->setMediaStore([weak, this](const QString& preferredName, const QByteArray& bytes) -> QString {
        const auto doc = weak.lock();
        if (!doc || !doc->container()) return {};
        const QString name = CardImport::uniqueMediaName(CardImport::safeMediaName(preferredName), *doc->container());
        if (!doc->container()->setChild(name, FileWrapper::regularFile(bytes))) return {};
        view_->highlighter()->rehighlight();
        return name;
    });
    card_ = card;
    undoManager_ = undoManager;
}

void TextViewEditor::setExclusionRect(const QRectF& rect)
{
    view_->setExclusionRect(rect.translated(-view_->geometry().topLeft()));
}

QString TextViewEditor::text() const
{
    return view_->toPlainText();
}

void TextViewEditor::setText(const QString& text)
{
    if (text == shownText_ && view_->toPlainText() == text) return;
    logLine(QStringLiteral("updating string "));
    const bool wasEmpty = view_->document()->isEmpty();
    // setPlainText fires the text and cursor signals before it returns, so the flag must be up
    // first and stay up until the selection is back.
    showing_ = true;
    const TextRange kept = selection();
    view_->setPlainText(text);
    shownText_ = text;
    if (wasEmpty) logLine(QStringLiteral("resetting font cos it was empty before"));
    view_->configureAppearance();
    // A caret past the new end moves to it: 12 in a text of 5 units becomes 5. A range is passed
    // on unchanged, and setSelection clamps it.
    setSelection(kept.length > 0 ? kept : TextRange{std::min(kept.location, int(text.size())), 0});
    showing_ = false;
    // Text from the model is no continuation of what the user typed.
    undo_.breakRun();
    updateHeight();
}

void TextViewEditor::viewTextChanged()
{
    updateHeight();
    if (showing_) return;
    const QString now = view_->toPlainText();
    // Format changes (the margins above slide lines) come here too: only text counts.
    if (now == shownText_) return;
    const QString before = shownText_;
    // The baseline moves before the announcement, so a listener that hands this same text back to
    // setText meets the early return there and the caret stays put.
    shownText_ = now;
    undo_.record(before, now);
    emit textEdited(now);
}

TextRange TextViewEditor::selection() const
{
    const int start = view_->selectionStart();
    return {start, view_->selectionEnd() - start};
}

// Positions count UTF-16 units, are clamped to the text and then snap backwards: if a two-unit
// emoji follows one letter, position 2 lies inside the emoji and becomes 1.
int TextViewEditor::snapToGrapheme(int position) const
{
    const QString current = view_->toPlainText();
    position = std::clamp(position, 0, int(current.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, current);
    finder.setPosition(position);
    if (position == 0 || position == current.size() || finder.isAtBoundary()) return position;
    return std::max(0, int(finder.toPreviousBoundary()));
}

void TextViewEditor::setSelection(TextRange range)
{
    const int start = snapToGrapheme(range.location);
    // Both ends snap backwards, so a range over only the first half of that emoji, 1 to 2,
    // collapses to a caret at 1. The max keeps the end from falling before the start.
    const int end = std::max(start, snapToGrapheme(range.end()));
    QTextCursor cursor = view_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
}

void TextViewEditor::takeFocus(DeckCardListField::Reason reason)
{
    if (const auto caret = TextEditorNavigationDelegate::caretForFocus(reason, int(text().size())))
        setSelection(*caret);
    if (!view_->hasFocus()) {
        // Focus handed over by the window is no user click: announce nothing back.
        const bool was = showing_;
        showing_ = true;
        view_->setFocus(Qt::OtherFocusReason);
        // The old value comes back rather than false, so a call made while text is being put in
        // leaves the flag up.
        showing_ = was;
    }
}

bool TextViewEditor::hasEditorFocus() const
{
    return view_->hasFocus();
}

void TextViewEditor::resignToFirstResponderProxy()
{
    if (!windowState_) return;
    windowState_->focus.set(std::optional<DeckCardListField>());
    QPointer<DocumentWindowState> state = windowState_;
    // The timer is bound to this editor and is dropped with it; the guarded pointer covers a
    // window state destroyed before the next turn.
    QTimer::singleShot(0, this, [state] {
        if (state) state->focusFirstResponderProxy();
    });
}

void TextViewEditor::ingestDroppedFile(const QUrl& url)
{
    if (auto* delegate = navigationDelegate()) delegate->ingestDroppedFile(url);
}

int TextViewEditor::contentHeight() const
{
    // Rounding up keeps a fractional height from cutting the last line: 40.2 becomes 41, while
    // anything below 28 becomes 28.
    const int document = int(std::ceil(view_->document()->size().height()));
    return std::max(minimumHeight, document);
}

QSize TextViewEditor::sizeHint() const
{
    return {200, contentHeight()};
}

bool TextViewEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here and still reaches the view. Focus the user gives starts a
    // new undo run, so later typing does not join the edits made before.
    if (watched == view_ && event->type() == QEvent::FocusIn && !showing_) {
        undo_.breakRun();
        emit focusTaken();
    }
    return CardTextEditor::eventFilter(watched, event);
}

void TextViewEditor::resizeEvent(QResizeEvent* event)
{
    CardTextEditor::resizeEvent(event);
    updateHeight();
}

void TextViewEditor::updateHeight()
{
    // The height depends on where lines wrap, so the document must take the viewport's width
    // before it is measured.
    view_->document()->setTextWidth(view_->viewport()->width());
    const int height = contentHeight();
    if (height == lastHeight_) return;
    // Stored before it is applied: setFixedHeight can come back here through resizeEvent, and the
    // nested call then finds the height unchanged and stops.
    lastHeight_ = height;
    setFixedHeight(height);
    emit contentHeightChanged();
}

} // namespace vantle
