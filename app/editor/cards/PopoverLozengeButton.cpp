/*
 * Ties a popover's life to the button's editing state, for which popover_ is the only record. A
 * click toggles setEditing, which makes, fills and opens a new popover or hides and discards the
 * present one. The drag handlers share one filter for picture files, and a drop that passes it
 * reaches the subclass through dropImages.
 */
#include "app/editor/cards/PopoverLozengeButton.h"

#include "app/editor/cards/CardMediaFiles.h"
#include "app/editor/cards/LozengePopover.h"

#include <QDragEnterEvent>
#include <QLayoutItem>
#include <QMimeData>
#include <QVBoxLayout>

namespace vantle {

namespace {

QList<QUrl> droppedImages(const QMimeData* data)
{
    return data && data->hasUrls() ? CardMediaFiles::imageFiles(data->urls()) : QList<QUrl>();
}

void clearLayout(QLayout& layout)
{
    // Deleting a layout item does not delete the widget it holds, so the widget goes first. Nested
    // layouts are emptied before they are deleted.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        if (QLayout* inner = item->layout()) clearLayout(*inner);
        delete item;
    }
}

} // namespace

PopoverLozengeButton::PopoverLozengeButton(const QString& text, const QString& symbolName, QWidget* parent)
    : LozengeButton(text, symbolName, parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { setEditing(!isEditing()); });
}

void PopoverLozengeButton::setEditing(bool editing)
{
    if (editing == isEditing()) return;
    if (!editing) {
        // The member is cleared before hide, so a closed signal sent while hiding finds no match
        // below and does not close a second time. Deletion waits for the event loop because the
        // call may come from the popover's own signal.
        LozengePopover* popover = std::exchange(popover_, nullptr);
        popover->hide();
        popover->deleteLater();
        return;
    }
    popover_ = new LozengePopover(this);
    // Capturing the popover keeps a late signal of an earlier one from closing its successor.
    connect(popover_, &LozengePopover::closed, this, [this, popover = popover_] {
        if (popover_ == popover) setEditing(false);
    });
    fillPopover(*popover_);
    popover_->open();
}

void PopoverLozengeButton::refreshPopover()
{
    if (!popover_) return;
    clearLayout(*popover_->content());
    fillPopover(*popover_);
    popover_->adjustSize();
}

void PopoverLozengeButton::dropImages(const QList<QUrl>&) {}

void PopoverLozengeButton::setAcceptsImageDrops(bool accepts) { setAcceptDrops(accepts); }

void PopoverLozengeButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedImages(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void PopoverLozengeButton::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedImages(event->mimeData()).isEmpty()) event->ignore();
    else event->acceptProposedAction();
}

void PopoverLozengeButton::dropEvent(QDropEvent* event)
{
    const QList<QUrl> images = droppedImages(event->mimeData());
    if (images.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropImages(images);
}

} // namespace vantle
