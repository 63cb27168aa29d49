/*
 * Measures the whole text in the full-size font on each resize and sets a font scaled to fit the
 * text area. Painting then draws the text through the style instead of QLabel, eliding what still
 * overflows. Scaling starts from the stored full-size font, so repeated resizes do not compound
 * and a widened label grows back.
 */
#include "app/dashboard/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace vantle {

namespace {
// How much smaller each try is, once the first guess still came out a little too wide
// (glyph widths do not follow the font size exactly).
constexpr qreal scaleStep = 0.01;
} // namespace

ShrinkToFitLabel::ShrinkToFitLabel(const QString& text, const QFont& fullSizeFont, qreal minimumScaleFactor,
                                   QWidget* parent)
    : QLabel(parent), fullSize_(fullSizeFont), minimumScaleFactor_(minimumScaleFactor)
{
    setTextFormat(Qt::PlainText);
    setFont(fullSize_);
    setText(text);
}

QString ShrinkToFitLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

// Fitting, eliding and drawing share this rectangle, so the width measured is the width drawn in.
QRect ShrinkToFitLabel::textArea() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

QFont ShrinkToFitLabel::scaled(qreal factor) const
{
    QFont font = fullSize_;
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (fullSize_.pointSizeF() > 0) font.setPointSizeF(fullSize_.pointSizeF() * factor);
    else font.setPixelSize(std::max(1, qRound(fullSize_.pixelSize() * factor)));
    return font;
}

void ShrinkToFitLabel::fit()
{
    const qreal available = textArea().width();
    const auto width = [&](const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text()); };
    const qreal full = width(fullSize_);
    QFont fitted = fullSize_;
    if (available > 0 && full > available) {
        // With 90 available and 100 needed the first try is 0.9, then 0.89 and so on, never below
        // the minimum.
        qreal factor = std::max(minimumScaleFactor_, available / full);
        fitted = scaled(factor);
        while (width(fitted) > available && factor > minimumScaleFactor_) {
            factor = std::max(minimumScaleFactor_, factor - scaleStep);
            fitted = scaled(factor);
        }
    }
    if (fitted != font()) setFont(fitted);
}

void ShrinkToFitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ShrinkToFitLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, textArea(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace vantle
