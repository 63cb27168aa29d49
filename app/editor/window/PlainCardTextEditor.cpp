/*
 * Wraps a QTextEdit as a card text editor and also holds the factory that decides which editor
 * CardTextEditor::make() creates. User edits, caret moves and focus changes in the inner widget
 * come out as this class's signals. Changes made by the program run with showing_ set, which mutes
 * those signals so that they do not echo back to the caller. updateHeight() follows the text and
 * the width, and gives the widget a fixed height to match.
 */
#include "app/editor/window/PlainCardTextEditor.h"


#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vantle {

namespace {

CardTextEditor::Factory& installedFactory()
{
    static CardTextEditor::Factory factory;
    return factory;
}

} // namespace

CardTextEditor* CardTextEditor::make(QWidget* parent)
{
    if (const auto& factory = installedFactory()) return factory(parent);
    return new PlainCardTextEditor(parent);
}

// An empty factory brings the plain editor back, since make() tests for one on each call.
void CardTextEditor::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

PlainCardTextEditor::PlainCardTextEditor(QWidget* parent) : CardTextEditor(parent), edit_(new QTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    edit_->setAcceptRichText(false);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab moves to the next widget instead of putting a tab character into the card.
    edit_->setTabChangesFocus(true);
    // Light text on the dark card, as the rows are drawn.
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, QColor(0x3a, 0x3d, 0x46));
    palette.setColor(QPalette::Text, Qt::white);
    edit_->setPalette(palette);
    // Focus and key events go to the inner edit, not to this widget, so they can only be seen
    // through a filter.
    edit_->installEventFilter(this);
    offerCardMenuItems(edit_);
    setFocusProxy(edit_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(edit_, &QTextEdit::textChanged, this, [this] {
        // The height is settled before the edit is announced, so listeners already find the new
        // size.
        updateHeight();
        if (!showing_) emit textEdited(edit_->toPlainText());
    });
    connect(edit_, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!showing_) emit selectionMoved(selection());
    });
    connect(edit_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateHeight(); });
    updateHeight();
}

QString PlainCardTextEditor::text() const
{
    return edit_->toPlainText();
}

void PlainCardTextEditor::setText(const QString& text)
{
    // Refilling with equal text would needlessly reset the caret and the undo history, for
    // instance when an edit comes back from the card.
    if (edit_->toPlainText() == text) return;
    showing_ = true;
    // Filling the editor sends the caret to the start; the old selection is put back, cut to the
    // new text's length.
    const TextRange kept = selection();
    edit_->setPlainText(text);
    setSelection(kept);
    showing_ = false;
    updateHeight();
}

TextRange PlainCardTextEditor::selection() const
{
    const QTextCursor cursor = edit_->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void PlainCardTextEditor::setSelection(TextRange range)
{
    // Ranges past the end are cut, not refused: in a text of 5, a range from 3 to 13 selects 3 to
    // 5, and one starting at 9 becomes a caret at 5.
    const int size = int(edit_->toPlainText().size());
    const int start = std::clamp(range.location, 0, size);
    const int end = std::clamp(range.end(), start, size);
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
}

void PlainCardTextEditor::takeFocus(DeckCardListField::Reason reason)
{
    if (const auto caret = TextEditorNavigationDelegate::caretForFocus(reason, int(edit_->toPlainText().size())))
        setSelection(*caret);
    if (!edit_->hasFocus()) {
        // Focus handed over by the window is no user click: announce nothing back.
        const bool was = showing_;
        showing_ = true;
        edit_->setFocus(Qt::OtherFocusReason);
        showing_ = was;
    }
}

bool PlainCardTextEditor::hasEditorFocus() const
{
    return edit_->hasFocus();
}

int PlainCardTextEditor::contentHeight() const
{
    // Rounded up so the last line is not clipped: a document 40.2 high gives 41 without a frame,
    // and one 10 high gives minimumHeight, 28.
    const int document = int(std::ceil(edit_->document()->size().height()));
    return std::max(minimumHeight, document + 2 * edit_->frameWidth());
}

QSize PlainCardTextEditor::sizeHint() const
{
    return {200, contentHeight()};
}

bool PlainCardTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        // showing_ is set while takeFocus() runs, so only focus that came some other way is
        // announced.
        if (event->type() == QEvent::FocusIn && !showing_) emit focusTaken();
        if (event->type() == QEvent::KeyPress) navigate(TextEditorNavigationDelegate::command(*static_cast<QKeyEvent*>(event)));
    }
    return CardTextEditor::eventFilter(watched, event);
}

void PlainCardTextEditor::resizeEvent(QResizeEvent* event)
{
    CardTextEditor::resizeEvent(event);
    // A new width wraps the lines differently, which can change the height with no edit at all.
    updateHeight();
}

void PlainCardTextEditor::updateHeight()
{
    // The width has to be set before measuring, as the document's height depends on where its
    // lines wrap.
    edit_->document()->setTextWidth(edit_->viewport()->width());
    const int height = contentHeight();
    if (height == lastHeight_) return;
    // Stored before the resize: setFixedHeight() can lead back here through resizeEvent(), and
    // that inner call must find the height unchanged and stop.
    lastHeight_ = height;
    setFixedHeight(height);
    emit contentHeightChanged();
}

} // namespace vantle
