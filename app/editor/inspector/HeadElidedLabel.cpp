/*
 * Keeps the full text apart from the shortened one QLabel shows, and shortens it again on each
 * resize.
 */
#include "app/editor/inspector/HeadElidedLabel.h"

#include <QResizeEvent>

namespace vantle {

HeadElidedLabel::HeadElidedLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HeadElidedLabel::setFullText(const QString& text)
{
    fullText_ = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

QSize HeadElidedLabel::sizeHint() const
{
    // Measured on the full text: measured on the shown text, a once shortened label would not ask
    // for its width back.
    return {fontMetrics().horizontalAdvance(fullText_) + 2, QLabel::minimumSizeHint().height()};
}

QSize HeadElidedLabel::minimumSizeHint() const
{
    // Room for two ellipses lets a layout shrink the label below its text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2, QLabel::minimumSizeHint().height()};
}

void HeadElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void HeadElidedLabel::elide() { setText(fontMetrics().elidedText(fullText_, Qt::ElideLeft, width())); }

} // namespace vantle
