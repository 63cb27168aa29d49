/*
 * Draws a one-line label, with an optional symbol before it and an optional trailing text, on a
 * coloured capsule. contentWidth is the shared measure: sizeHint applies it to the full label,
 * while shownText and capsuleRect apply it to what fits the current width. paintEvent then lays
 * out the pieces with the same paddings and gaps, so a change to one of these gaps has to be made
 * in both the measuring and the painting.
 */
#include "app/editor/cards/LozengeButton.h"

#include "app/shell/Color.h"
#include "app/shell/SystemSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantle {

namespace {

constexpr int spacing = 4;

} // namespace

LozengeButton::LozengeButton(QWidget* parent) : QAbstractButton(parent)
{
    // Maximum lets a layout shrink the button below its size hint but not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

LozengeButton::LozengeButton(const QString& text, const QString& symbolName, QWidget* parent) : LozengeButton(parent)
{
    setText(text);
    setSymbolName(symbolName);
}

const QColor& LozengeButton::highlightColor()
{
    static const QColor color = [] {
        QColor c = Color::brandRaspberry();
        c.setAlphaF(0.8f);
        return c;
    }();
    return color;
}

void LozengeButton::setSymbolName(const QString& symbolName)
{
    // A new button already has an empty name, so setting an empty one returns here and
    // showsSymbol_ stays false.
    if (symbolName_ == symbolName) return;
    symbolName_ = symbolName;
    setIcon(symbolName.isEmpty() ? QIcon() : SystemSymbol::icon(symbolName));
    // An icon object can exist and still have nothing to draw, so a pixmap is requested as a test.
    showsSymbol_ = !icon().isNull() && !icon().pixmap(QSize(16, 16)).isNull();
    updateGeometry();
    update();
}

void LozengeButton::setTrailingText(const QString& text)
{
    if (trailingText_ == text) return;
    trailingText_ = text;
    updateGeometry();
    update();
}

void LozengeButton::setElideMode(Qt::TextElideMode mode)
{
    // Only a repaint is needed: the size hint measures the uncut label and doesn't depend on the
    // mode.
    elideMode_ = mode;
    update();
}

int LozengeButton::symbolSize() const { return fontMetrics().height(); }

int LozengeButton::contentWidth(const QString& text) const
{
    const QFontMetricsF metrics(font());
    int width = 0;
    if (showsSymbol_) width += symbolSize();
    // Whole pixels rounded up: a label as wide as it asks for is drawn in full, never elided
    // for a fraction of a pixel.
    const auto advance = [&](const QString& piece) { return int(std::ceil(metrics.horizontalAdvance(piece))); };
    // The gap before the label counts only when a symbol precedes it. With a symbol of 16, a label
    // of 50 and a trailing text of 24, the width is 16 + 4 + 50 + 8 + 24 = 102.
    if (!text.isEmpty()) width += (width ? spacing : 0) + advance(text);
    if (!trailingText_.isEmpty()) width += spacing * 2 + advance(trailingText_);
    return width;
}

QSize LozengeButton::sizeHint() const
{
    const int width = std::min(contentWidth(text()) + 2 * horizontalPadding, maximumLozengeWidth);
    return {width, fontMetrics().height() + 2 * verticalPadding};
}

QSize LozengeButton::minimumSizeHint() const { return {2 * horizontalPadding + symbolSize(), sizeHint().height()}; }

QString LozengeButton::shownText() const
{
    const int box = std::min(width(), maximumLozengeWidth) - 2 * horizontalPadding;
    // Measuring an empty label gives the room taken by the symbol and trailing text. In a 200 wide
    // lozenge with a symbol of 16 and a trailing text of 24, the label gets 184 - 48 - 4 = 132.
    const int available = box - contentWidth(QString()) - (showsSymbol_ ? spacing : 0);
    return fontMetrics().elidedText(text(), elideMode_, std::max(available, 0));
}

QRect LozengeButton::capsuleRect() const
{
    const QString shown = shownText();
    const int wanted = contentWidth(shown) + 2 * horizontalPadding;
    // The capsule shrinks around the elided label, so it can be narrower than the widget: 118
    // wanted in a width of 240 starts at x = 61.
    const int capsuleWidth = std::min({wanted, width(), maximumLozengeWidth});
    const int capsuleHeight = std::min(fontMetrics().height() + 2 * verticalPadding, height());
    return QRect((width() - capsuleWidth) / 2, (height() - capsuleHeight) / 2, capsuleWidth, capsuleHeight);
}

void LozengeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect capsule = capsuleRect();
    QPainterPath path;
    path.addRoundedRect(capsule, cornerRadius, cornerRadius);
    painter.fillPath(path, highlightColor());

    QRect content = capsule.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter.setPen(Qt::white);
    if (showsSymbol_) {
        const int size = symbolSize();
        const QRect symbol(content.left(), content.top() + (content.height() - size) / 2, size, size);
        // A symbol takes the colour of the text beside it.
        painter.drawPixmap(symbol, SystemSymbol::tinted(symbolName_, size, Qt::white, devicePixelRatioF()));
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1.
        content.setLeft(symbol.right() + 1 + spacing);
    }
    if (!trailingText_.isEmpty()) {
        painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter, trailingText_);
        // The label's area ends before the trailing text, so the two don't overlap.
        content.setRight(content.right() - fontMetrics().horizontalAdvance(trailingText_) - spacing * 2);
    }
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace vantle
