/*
 * Paints a tile in which a symbol and an optional bold caption are centred vertically as one
 * block. Wrapping happens in linesFor alone: sizeHint runs it for the width it is about to ask
 * for, painting and titleLines for the width the tile really has. Both take their font from
 * titleFont and their wrap width from textWidth, and these must stay common to both, or the
 * reserved height no longer fits the lines drawn.
 */
#include "app/editor/cards/TemplateIcon.h"

#include "app/shell/Color.h"
#include "app/shell/SystemSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace vantle {

namespace {

// One tinted copy of the symbol; the offset counts from the top-left corner of the unshifted
// symbol.
struct Layer {
    bool filled;
    QColor colour;
    QPoint offset;
};

} // namespace

TemplateIcon::TemplateIcon(QString title, QString iconName, int size, std::optional<int> maxWidth, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), iconName_(std::move(iconName)), size_(size), maxWidth_(maxWidth)
{
    // Without a cap the hint is also the minimum width, so a layout leaves room for the caption;
    // with one, Preferred lets the tile shrink and the caption wrap.
    setSizePolicy(maxWidth ? QSizePolicy::Preferred : QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (maxWidth) setMaximumWidth(*maxWidth);
}

QFont TemplateIcon::titleFont() const
{
    QFont font = this->font();
    font.setBold(true);
    return font;
}

// The symbol's size is the lower bound, so the wrap width stays usable in a narrow tile: with size
// 40, a tile 50 wide gives max(34, 40) = 40.
int TemplateIcon::textWidth(int tileWidth) const { return std::max(tileWidth - 2 * padding, size_); }

QStringList TemplateIcon::linesFor(int width) const
{
    QStringList lines;
    if (title_.isEmpty()) return lines;
    const QFontMetrics metrics(titleFont());
    QTextLayout layout(title_, titleFont());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The list holds finished lines only, so at size 2 the third is being made. It is cut from
        // the whole remaining title, because the wrapped part alone might fit and show no
        // ellipsis.
        if (lines.size() == maximumTitleLines - 1) {
            // The last allowed line takes the rest of the title, cut with an ellipsis.
            lines << metrics.elidedText(title_.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << title_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList TemplateIcon::titleLines() const { return linesFor(textWidth(width())); }

QSize TemplateIcon::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    // With size 40, no title and no cap, the hint is 40 + 16 + 3 = 59 in both directions.
    int width = size_ + 2 * padding + 3;
    if (!title_.isEmpty()) width = std::max(width, metrics.horizontalAdvance(title_) + 2 * padding);
    if (maxWidth_) width = std::min(width, *maxWidth_);
    const int lines = int(linesFor(textWidth(width)).size());
    const int height = 2 * padding + size_ + 3 + (lines ? spacing + lines * metrics.lineSpacing() : 0);
    return {width, height};
}

QPixmap TemplateIcon::tinted(bool filled, const QColor& colour) const
{
    return SystemSymbol::tinted(filled ? iconName_ + ".fill" : iconName_, size_, colour, devicePixelRatioF());
}

void TemplateIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor clear(Qt::black);
    clear.setAlphaF(0.001f);
    QPainterPath frame;
    // The half-pixel inset keeps the 1 wide pen inside the widget, so no edge of the frame is cut
    // off.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(frame, clear);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawPath(frame);

    const QStringList lines = titleLines();
    const QFontMetrics metrics(titleFont());
    const int contentHeight = size_ + (lines.isEmpty() ? 0 : spacing + int(lines.size()) * metrics.lineSpacing());
    const int top = (height() - contentHeight) / 2;
    const QPoint symbolOrigin((width() - size_) / 2, top);
    // Back to front; y offsets grow downwards here, upwards on the brand's drawings.
    const Layer layers[] = {
        {true, Color::fromHex("DC3E7D"), {1, 1}},
        {true, Color::fromHex("8DDCEA"), {-2, -3}},
        {true, Qt::white, {0, 0}},
        {false, Qt::black, {0, 0}},
    };
    for (const Layer& layer : layers) {
        const QPixmap pixmap = tinted(layer.filled, layer.colour);
        if (!pixmap.isNull()) painter.drawPixmap(symbolOrigin + layer.offset, pixmap);
    }

    painter.setFont(titleFont());
    painter.setPen(palette().color(QPalette::WindowText));
    int y = top + size_ + spacing;
    for (const QString& line : lines) {
        painter.drawText(QRect(padding, y, width() - 2 * padding, metrics.lineSpacing()), Qt::AlignHCenter, line);
        y += metrics.lineSpacing();
    }
}

} // namespace vantle
