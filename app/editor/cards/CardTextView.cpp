#include "app/editor/cards/CardTextView.h"

#include "app/editor/cards/SlideSyntaxHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace vantle {

namespace {

// The union of a block's laid-out lines that have any width, in document coordinates.
QRectF lineBounds(const QTextBlock& block)
{
    QRectF bounds;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.naturalTextWidth() <= 0) continue;
        bounds |= line.naturalTextRect();
    }
    return bounds.isNull() ? bounds : bounds.translated(layout->position());
}

bool isPlainKey(const QKeyEvent* event, Qt::KeyboardModifiers allowed = Qt::NoModifier)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return mods == allowed;
}

} // namespace

CardTextView::CardTextView(QWidget* parent) : QTextEdit(parent), highlighter_(new SlideSyntaxHighlighter(document()))
{
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // Light text on the dark card, as the rows are drawn.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor(0x3a, 0x3d, 0x46));
    colors.setColor(QPalette::Text, Qt::white);
    setPalette(colors);
    configureAppearance();
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { updateBlockMargins(from, added); });
}

void CardTextView::configureAppearance()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
    document()->setDefaultFont(font);
    setFont(font);

    QTextCharFormat text;
    text.setFont(font);
    text.setForeground(Qt::white);
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(130, QTextBlockFormat::ProportionalHeight);

    const bool was = adjustingMargins_;
    adjustingMargins_ = true;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraph);
    all.setCharFormat(text);
    setCurrentCharFormat(text);
    adjustingMargins_ = was;
    updateBlockMargins(0, document()->characterCount());
}

int CardTextView::selectionStart() const
{
    return textCursor().selectionStart();
}

int CardTextView::selectionEnd() const
{
    return textCursor().selectionEnd();
}

void CardTextView::updateBlockMargins(int from, int length)
{
    if (adjustingMargins_) return;
    adjustingMargins_ = true;
    // The highlighter has classified the changed blocks by now (it is connected first).
    QTextBlock block = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(from + std::max(0, length));
    while (block.isValid()) {
        const qreal wanted = SlideSyntaxHighlighter::hasSlideBlock(block) ? slideBlockTopMargin : 0;
        if (block.blockFormat().topMargin() != wanted) {
            QTextBlockFormat format;
            format.setTopMargin(wanted);
            QTextCursor(block).mergeBlockFormat(format);
        }
        if (block == last) break;
        block = block.next();
    }
    adjustingMargins_ = false;
}

QRectF CardTextView::slideBlockRect(const QTextBlock& block) const
{
    if (!SlideSyntaxHighlighter::hasSlideBlock(block)) return {};
    QRectF bounds = lineBounds(block);
    if (bounds.isNull()) return {};
    bounds.adjust(-slideBlockInset, -slideBlockInset, slideBlockInset, slideBlockInset);
    return bounds.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void CardTextView::paintEvent(QPaintEvent* event)
{
    const QRect visible = viewport()->rect();
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const auto kind = SlideSyntaxHighlighter::syntax(block);
            if (!kind || *kind == SlideSyntax::comment) continue;
            const QRectF rect = slideBlockRect(block);
            if (rect.isEmpty() || !rect.intersects(visible)) continue;
            const qreal radius = std::min({4.0, rect.width() / 2, rect.height() / 2});
            QPainterPath path;
            path.addRoundedRect(rect, radius, radius);
            painter.fillPath(path, SlideSyntaxHighlighter::highlightColor());
        }
    }
    QTextEdit::paintEvent(event);

    // The selection on a slide line: the first selected segment of the block.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return;
    QPainter painter(viewport());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        if (!SlideSyntaxHighlighter::hasSlideBlock(block)) continue;
        const int from = std::max(start, block.position()) - block.position();
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(from);
        if (!line.isValid() || to <= from) continue;
        const int lineEnd = std::min(to, line.textStart() + line.textLength());
        const qreal x1 = line.cursorToX(from);
        const qreal x2 = line.cursorToX(lineEnd);
        QRectF segment(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
        segment.translate(block.layout()->position());
        segment.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        painter.fillRect(segment, SlideSyntaxHighlighter::selectionOverlayColor());
    }
}

void CardTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        event->accept();
        return;
    }
    const bool up = (event->key() == Qt::Key_Up && isPlainKey(event)) ||
                    (event->key() == Qt::Key_Home && isPlainKey(event, Qt::ControlModifier));
    const bool down = (event->key() == Qt::Key_Down && isPlainKey(event)) ||
                      (event->key() == Qt::Key_End && isPlainKey(event, Qt::ControlModifier));
    if (up) emit moveUpCommand();
    if (down) emit moveDownCommand();
    if (!up && !down) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Up on the first line goes to the very start and Down on the last line to the very
    // end, so a second press reaches the neighbouring card.
    QTextCursor cursor = textCursor();
    const int before = cursor.position();
    QTextEdit::keyPressEvent(event);
    if (textCursor().position() != before || event->key() == Qt::Key_Home || event->key() == Qt::Key_End) return;
    const auto mode = event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    cursor.movePosition(up ? QTextCursor::Start : QTextCursor::End, mode);
    setTextCursor(cursor);
}

} // namespace vantle
