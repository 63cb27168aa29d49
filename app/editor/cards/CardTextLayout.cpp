/*
 * Computes all text geometry in one pass and answers later queries from the stored result. A
 * document change and a new exclusion area both run layoutAll(), which leaves line positions in
 * each block's QTextLayout and keeps the block rectangles and the total size here. Drawing, hit
 * testing and the bounding rectangles only read that state, so it has to be rebuilt before they
 * are used after a change. Line positions are relative to their block's layout, whose own position
 * is in document coordinates.
 */
#include "app/editor/cards/CardTextLayout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace vantle {

CardTextLayout::CardTextLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

void CardTextLayout::setExclusionRect(const QRectF& rect)
{
    // An unchanged area returns early, which saves a full layout and the update signals that come
    // with it.
    if (rect == exclusion_) return;
    exclusion_ = rect;
    layoutAll();
}

qreal CardTextLayout::lineAdvance(const QTextLine& line, const QTextBlockFormat& format)
{
    const qreal height = line.height();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight: return height * format.lineHeight() / 100.0;
    case QTextBlockFormat::FixedHeight: return format.lineHeight();
    case QTextBlockFormat::MinimumHeight: return std::max(height, format.lineHeight());
    case QTextBlockFormat::LineDistanceHeight: return height + format.lineHeight();
    default: return height;
    }
}

void CardTextLayout::layoutAll()
{
    const QTextDocument* doc = document();
    const qreal margin = doc->documentMargin();
    const qreal page = doc->pageSize().width();
    // Without a page width nothing wraps.
    const qreal textWidth = page > 0 ? std::max<qreal>(0, page - 2 * margin) : 1e7;
    const QTextOption option = doc->defaultTextOption();
    // One slot per block, indexed by block number; assigning anew also drops the rectangles of
    // removed blocks.
    blockRects_.assign(size_t(doc->blockCount()), QRectF());

    qreal y = margin;
    qreal widest = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // As the platform's text layout does, the first paragraph's top margin goes into
        // the document margin.
        if (block != doc->begin()) y += format.topMargin();
        const qreal left = margin + format.leftMargin();
        const qreal width = std::max<qreal>(0, textWidth - format.leftMargin() - format.rightMargin());
        QTextLayout* layout = block.layout();
        layout->setTextOption(option);
        layout->beginLayout();
        qreal lineY = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // A line has no height until it has been given a width, so it is first laid out at
            // full width and only then tested against the exclusion area.
            line.setLineWidth(width);
            // A line beside the exclusion area is laid out again, ending left of it.
            const qreal top = y + lineY;
            const bool beside = !exclusion_.isEmpty() && top < exclusion_.bottom() &&
                                top + lineAdvance(line, format) > exclusion_.top();
            if (beside) {
                // With the area's left edge at 300 and the paragraph starting at 10, the line gets
                // 290. An area that begins right of the paragraph's width leaves the line as it
                // is, and one that begins left of the paragraph gives 0, not a negative width.
                const qreal room = std::max<qreal>(0, exclusion_.left() - left);
                if (room < width) line.setLineWidth(room);
            }
            line.setPosition(QPointF(0, lineY));
            lineY += lineAdvance(line, format);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        layout->setPosition(QPointF(left, y));
        // Without a page width, the block is as wide as the widest line met so far.
        blockRects_[size_t(block.blockNumber())] = QRectF(left, y, page > 0 ? width : widest, lineY);
        y += lineY + format.bottomMargin();
    }

    const QSizeF size(page > 0 ? page : widest + 2 * margin, y + margin);
    const bool resized = size != size_;
    // Stored before the signals go out, so a slot that asks for documentSize() gets the new value.
    size_ = size;
    emit update(QRectF(0, 0, 1e9, 1e9));
    if (resized) emit documentSizeChanged(size_);
}

// The changed range is ignored: a change in one paragraph can move every paragraph below it, so
// all are laid out again.
void CardTextLayout::documentChanged(int, int, int) { layoutAll(); }

void CardTextLayout::draw(QPainter* painter, const PaintContext& context)
{
    const QVariant widthProperty = property("cursorWidth");
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            // Clips the selection to this block, in block positions. For a block at 10 with length
            // 6 and a selection from 12 to 30, `from` is 2 and `to` is min(20, 6) = 6, giving a
            // range of 4. A selection wholly outside the block ends with `from` not below `to` and
            // is skipped.
            const int from = std::max(selection.cursor.selectionStart() - start, 0);
            const int to = std::min(selection.cursor.selectionEnd() - start, length);
            if (from < to) selections.append({from, to - from, selection.format});
        }
        layout->draw(painter, QPointF(), selections, context.clip);
        // The end is exclusive, so a cursor at the boundary of two blocks is drawn once, in the
        // second.
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            layout->drawCursor(painter, QPointF(), context.cursorPosition - start, cursorWidth);
    }
    painter->restore();
}

int CardTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    const QTextDocument* doc = document();
    // The paragraph at the point's height; above the text the first, below it the last.
    QTextBlock block = doc->begin();
    while (block.next().isValid() && point.y() >= blockBoundingRect(block.next()).top()) block = block.next();
    // An exact hit must lie within the block and, further down, on the text of a line; a fuzzy hit
    // takes the nearest position instead.
    if (accuracy == Qt::ExactHit && !blockBoundingRect(block).contains(point)) return -1;
    const QTextLayout* layout = block.layout();
    const QPointF inLayout = point - layout->position();
    if (layout->lineCount() == 0) return block.position();
    // Finds the last line whose top is at or above the point, so the extra spacing below a line
    // still counts as that line.
    int index = 0;
    while (index + 1 < layout->lineCount() && inLayout.y() >= layout->lineAt(index + 1).y()) ++index;
    const QTextLine line = layout->lineAt(index);
    if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(inLayout)) return -1;
    return block.position() + line.xToCursor(inLayout.x());
}

QRectF CardTextLayout::frameBoundingRect(QTextFrame*) const { return QRectF(QPointF(), size_); }

QRectF CardTextLayout::blockBoundingRect(const QTextBlock& block) const
{
    const int number = block.blockNumber();
    // An invalid block has number -1, and a block added since the last layout may have no slot
    // yet; both give an empty rectangle.
    if (number < 0 || size_t(number) >= blockRects_.size()) return {};
    return blockRects_[size_t(number)];
}

} // namespace vantle
