/*
 * Paints a button with an image above a wrapped caption and runs a given action when clicked.
 * sizeHint() and paintEvent() take their measures from the same helpers for image extent, caption
 * font and caption lines, so the size asked for and the drawing agree only while both keep using
 * them. Setters that can change the size also call updateGeometry(); highlighting and window
 * activation only repaint.
 */
#include "app/editor/window/ToolbarButton.h"

#include "app/shell/Color.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vantle {

namespace {

QFont captionFont(const QWidget& widget)
{
    QFont font = widget.font();
    // A font set in pixels reports a point size of -1, and the caption then takes 10 points. A 20
    // point font gives 17.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.85 : 10);
    return font;
}

QSize imageExtent(const QIcon& image, int height)
{
    const QList<QSize> sizes = image.availableSizes();
    // An icon may list no sizes, and a height of 0 would divide by zero below; both get a square.
    // Otherwise the width follows the first size: 200 by 100 at height 40 becomes 80 by 40.
    if (sizes.isEmpty() || sizes.first().height() <= 0) return {height, height};
    const QSize natural = sizes.first();
    return {int(std::lround(double(natural.width()) * height / natural.height())), height};
}

} // namespace

ToolbarButton::ToolbarButton(const QString& titleKey, QIcon image, bool highlighted, int imageSize,
                             std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), titleKey_(titleKey), image_(std::move(image)), highlighted_(highlighted),
      imageSize_(imageSize), action_(std::move(action))
{
    // The caption is painted from titleKey_; the base class's text is what Qt's accessibility
    // support reads, so setTitleKey() has to keep the two equal.
    setText(titleKey);
    setCursor(Qt::ArrowCursor);
    // The button is reached with Tab, but a click does not take the keyboard focus from the widget
    // that has it.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a button without an action ignores the click.
        if (action_) action_();
    });
}

void ToolbarButton::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    update();
}

void ToolbarButton::setImage(QIcon image)
{
    image_ = std::move(image);
    // The new image may have other proportions and so another width, which makes the layout ask
    // for the size hint again.
    updateGeometry();
    update();
}

void ToolbarButton::setTitleKey(const QString& titleKey)
{
    titleKey_ = titleKey;
    setText(titleKey);
    updateGeometry();
    update();
}

QStringList ToolbarButton::captionLines() const
{
    const QFont font = captionFont(*this);
    const QFontMetrics metrics(font);
    QTextLayout layout(titleKey_, font);
    QTextOption option(Qt::AlignHCenter);
    // A single word wider than the caption is broken inside the word instead of running over the
    // edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width decides how many characters the line takes, so it must come before the
        // line's length is read and before the next line is created.
        line.setLineWidth(captionWidth);
        if (lines.size() == captionLineLimit - 1) {
            // The last line takes the rest of the text, cut with an ellipsis.
            const QString rest = titleKey_.mid(line.textStart()).trimmed();
            lines << metrics.elidedText(rest, Qt::ElideRight, captionWidth);
            break;
        }
        lines << titleKey_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QColor ToolbarButton::foreground() const
{
    return highlighted_ ? QColor(Qt::white) : palette().color(QPalette::WindowText);
}

QColor ToolbarButton::background() const
{
    if (highlighted_) return Color::brandRaspberry();
    QColor clear(Qt::white);
    // The alpha is so small that the backdrop is practically invisible until the button is
    // highlighted.
    clear.setAlphaF(0.0001f);
    return clear;
}

QSize ToolbarButton::sizeHint() const
{
    const QFontMetrics metrics(captionFont(*this));
    int captionW = 0;
    const QStringList lines = captionLines();
    for (const QString& line : lines) captionW = std::max(captionW, metrics.horizontalAdvance(line));
    const QSize image = imageExtent(image_, imageSize_);
    // The caption counts with its widest line, at most captionWidth, so a short caption under a
    // narrow image gives a narrower button.
    const int width = std::max(image.width(), std::min(captionW, int(captionWidth))) + 2 * padding;
    const int captionH = int(lines.size()) * metrics.lineSpacing();
    const int height = image.height() + (lines.isEmpty() ? 0 : spacing + captionH) + 2 * padding;
    return {width, height};
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so backdrop, shadow, image and caption all take the same
    // opacity.
    painter.setOpacity(drawnOpacity());

    QPainterPath backdrop;
    backdrop.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(backdrop, background());

    const QSize imageSize = imageExtent(image_, imageSize_);
    const QRectF imageRect((width() - imageSize.width()) / 2.0, padding, imageSize.width(), imageSize.height());
    if (!image_.isNull()) {
        QPainterPath shadow;
        // The shadow lies 2 pixels lower than the image, which is painted over it and leaves the
        // lower edge showing.
        shadow.addRoundedRect(imageRect.translated(0, 2), 3, 3);
        QColor shadowColour(Qt::black);
        shadowColour.setAlphaF(0.33f);
        painter.fillPath(shadow, shadowColour);
        QPainterPath clip;
        clip.addRoundedRect(imageRect, 3, 3);
        // The rounded clip is for the image alone; without restoring, it would cut off the caption
        // drawn below.
        painter.save();
        painter.setClipPath(clip);
        image_.paint(&painter, imageRect.toAlignedRect(), Qt::AlignCenter,
                     isDown() ? QIcon::Active : QIcon::Normal);
        painter.restore();
    }

    painter.setFont(captionFont(*this));
    painter.setPen(foreground());
    const QFontMetrics metrics(painter.font());
    // QRectF::bottom() is the edge itself, not the last pixel as in QRect, so it needs no + 1.
    double y = imageRect.bottom() + spacing;
    for (const QString& line : captionLines()) {
        // The rectangle is captionWidth wide even when the button is narrower; it is centred on
        // the button and the text is centred in it, so the line still lands in the middle.
        const QRectF lineRect((width() - captionWidth) / 2.0, y, captionWidth, metrics.lineSpacing());
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}

bool ToolbarButton::event(QEvent* event)
{
    // A window passes its activation and deactivation down to every visible child.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        const bool dimmed = event->type() == QEvent::WindowDeactivate;
        if (dimmed != dimmed_) {
            dimmed_ = dimmed;
            update();
        }
    }
    // The base class gets these events as well, since they are only observed here.
    return QAbstractButton::event(event);
}

} // namespace vantle
