/*
 * Lays stacked child widgets over one centred rectangle of fixed aspect, with an optional widget
 * in its corner. Setting the layers, setting the corner widget and resizing all end in place(),
 * which works the rectangle out again from the current size, so no geometry is stored.
 */
#include "app/editor/window/SlidePreviewBox.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace vantle {

SlidePreviewBox::SlidePreviewBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("slidePreviewBox"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SlidePreviewBox::setLayers(QList<QWidget*> layers)
{
    layers_ = std::move(layers);
    for (QWidget* layer : layers_) {
        layer->setParent(this);
        layer->show();
        layer->raise();
    }
    // Raising the layers put them above the corner widget, so it has to be raised again.
    if (corner_) corner_->raise();
    place();
}

void SlidePreviewBox::setCornerWidget(QWidget* widget)
{
    // The box deletes the corner widget it replaces, so setting the same one again must stop here.
    if (corner_ == widget) return;
    delete corner_;
    corner_ = widget;
    if (corner_) {
        corner_->setParent(this);
        corner_->show();
        corner_->raise();
    }
    place();
}

void SlidePreviewBox::place()
{
    const QRect box = boxRect();
    for (QWidget* layer : layers_) layer->setGeometry(box);
    if (!corner_) return;
    constexpr int padding = 8;
    corner_->setGeometry(cornerRect(box, corner_->sizeHint(), padding, rect()));
}

QRect SlidePreviewBox::cornerRect(const QRect& box, QSize size, int padding, const QRect& room)
{
    const int width = std::max(0, std::min(size.width(), room.width() - 2 * padding));
    // QRect::right() is the last pixel inside, hence the + 1: with a box from 0 to 99, padding 8
    // and width 20, left is 72 and pixels 92 to 99 stay free.
    const int left = std::max(room.left() + padding, box.right() - padding - width + 1);
    return {left, box.top() + padding, width, size.height()};
}

QSize SlidePreviewBox::fitted(QSize room)
{
    if (room.width() <= 0 || room.height() <= 0) return {0, 0};
    const double byWidth = room.width() / aspectRatio;
    // A room of 320 by 200 gives 320 by 180; one of 320 by 100 is too low for that and gives 178
    // by 100.
    if (byWidth <= room.height()) return {room.width(), int(std::lround(byWidth))};
    return {int(std::lround(room.height() * aspectRatio)), room.height()};
}

QRect SlidePreviewBox::boxRect() const
{
    const QSize box = fitted(size());
    return QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box);
}

int SlidePreviewBox::heightForWidth(int width) const { return int(std::lround(width / aspectRatio)); }

QSize SlidePreviewBox::sizeHint() const { return {640, heightForWidth(640)}; }

void SlidePreviewBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace vantle
