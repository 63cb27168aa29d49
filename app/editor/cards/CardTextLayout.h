// The layout of a card's text: paragraphs one below the other, each with its block
// format's margins and line height, wrapped at the page width. Lines that stand beside the
// exclusion area (the card row's edit zone) end left of it; the lines of the same
// paragraph below it take the whole width again. The text is laid out at once on every
// change (a card holds a few paragraphs). Main thread.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QRectF>

#include <vector>

namespace vantle {

class CardTextLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit CardTextLayout(QTextDocument* document);

    // In document coordinates; empty: none.
    void setExclusionRect(const QRectF& rect);
    QRectF exclusionRect() const { return exclusion_; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return size_; }
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layoutAll();
    // The height one line takes under `format`'s line height.
    static qreal lineAdvance(const QTextLine& line, const QTextBlockFormat& format);

    QRectF exclusion_;
    QSizeF size_;
    std::vector<QRectF> blockRects_;   // by block number
};

} // namespace vantle
