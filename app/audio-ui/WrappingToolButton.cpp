/*
 * Measures and paints a button's text with word wrap, while the style still draws the frame.
 * heightForWidth() and paintEvent() use the same paddings and text flags, so the height reported
 * to a layout matches the lines painted. A change to the text area in one has to be made in the
 * other.
 */
#include "app/audio-ui/WrappingToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace vantle {

namespace {
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int margin = 3;
} // namespace

WrappingToolButton::WrappingToolButton(const QString& text, QWidget* parent) : QToolButton(parent)
{
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingToolButton::horizontalPadding() const
{
    // Room for the drop-down arrow the style draws beside a button with a menu.
    const int indicator = menu() ? style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this) : 0;
    return 2 * margin + indicator;
}

int WrappingToolButton::verticalPadding() const { return 2 * margin; }

QSize WrappingToolButton::sizeHint() const
{
    const QSize line = fontMetrics().size(Qt::TextSingleLine, text());
    return {line.width() + horizontalPadding(), line.height() + verticalPadding()};
}

QSize WrappingToolButton::minimumSizeHint() const
{
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    return {widest + horizontalPadding(), heightForWidth(widest + horizontalPadding())};
}

int WrappingToolButton::heightForWidth(int width) const
{
    // At least one pixel is kept for widths below the padding. The box is 10000 pixels high only
    // to give the wrapped lines room to be measured.
    const int room = std::max(1, width - horizontalPadding());
    return fontMetrics().boundingRect(QRect(0, 0, room, 10000), textFlags, text()).height() + verticalPadding();
}

void WrappingToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws the frame and the menu arrow; the text is drawn here, broken to fit.
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    // The right edge moves by margin minus horizontalPadding(): with a 12-pixel indicator that is
    // 3 - 18 = -15. At width 100 this leaves 82 pixels, the same room heightForWidth() measures
    // with.
    const QRect room = rect().adjusted(margin, margin, margin - horizontalPadding(), -margin);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(room, textFlags, text());
}

} // namespace vantle
