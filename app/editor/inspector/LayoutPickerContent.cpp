/*
 * Fills a grid with template tiles and applies the clicked one to the card. A click runs select,
 * then emits chosen, then writes false to the open binding, and last closes a surrounding popup.
 * The popUp function wraps the same grid in a popup frame that deletes itself on closing and
 * reports its end through that binding, whichever way it ends.
 */
#include "app/editor/inspector/LayoutPickerContent.h"

#include "app/editor/inspector/CardLayoutState.h"
#include "app/editor/inspector/TemplateTile.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/WindowPlacement.h"
#include "platform/core/UndoManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

LayoutPickerContent::LayoutPickerContent(Binding<bool> open, std::shared_ptr<TarquelleDoc> doc,
                                         std::shared_ptr<Card> card, QList<SlideTemplate> options, QSize size,
                                         UndoManager* undoManager, QWidget* parent)
    : QWidget(parent),
      open_(std::move(open)),
      doc_(std::move(doc)),
      card_(std::move(card)),
      options_(std::move(options)),
      undoManager_(undoManager)
{
    auto* column = new QVBoxLayout(this);
    QHBoxLayout* row = nullptr;
    for (qsizetype i = 0; i < options_.size(); ++i) {
        // Starts a row at every third tile, so seven options give rows of 3, 3 and 1. The first
        // pass always enters here, which is why row is never null below.
        if (i % columns == 0) {
            row = new QHBoxLayout;
            row->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            column->addLayout(row);
        }
        auto* tile = new TemplateTile(options_[i], size, card_, doc_, this);
        // The handler keeps its own copy of the template. The order matters: listeners of chosen
        // find the template applied, and the owner hears of the closing before the popup is closed
        // here. Content placed in an ordinary window leaves that window open.
        connect(tile, &QAbstractButton::clicked, this, [this, slideTemplate = options_[i]] {
            select(slideTemplate);
            emit chosen();
            open_.set(false);
            if (QWidget* popover = window(); popover != this && popover->windowFlags().testFlag(Qt::Popup))
                popover->close();
        });
        row->addWidget(tile, 0, Qt::AlignTop);
        tiles_.append(tile);
    }
}

LayoutPickerContent* LayoutPickerContent::popUp(QWidget* anchor, Binding<bool> open, std::shared_ptr<TarquelleDoc> doc,
                                                std::shared_ptr<Card> card, QList<SlideTemplate> options,
                                                UndoManager* undoManager)
{
    auto* popover = new QFrame(anchor, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new LayoutPickerContent(open, std::move(doc), std::move(card), std::move(options), previewSize(),
                                            undoManager, popover);
    layout->addWidget(content);
    // Destruction is the one event that all ways of closing share. The test avoids a second write
    // when a choice has already set the binding to false, and the anchor as context ends the
    // connection with the anchor.
    QObject::connect(popover, &QObject::destroyed, anchor, [open] {
        if (open.get()) open.set(false);
    });
    WindowPlacement::showPopover(popover, anchor);
    return content;
}

std::optional<QString> LayoutPickerContent::focusedItemId() const
{
    // The tile that has, or gets when the popover is active, the keyboard focus.
    for (const TemplateTile* tile : tiles_)
        if (tile == focusWidget()) return tile->slideTemplate().id;
    return std::nullopt;
}

void LayoutPickerContent::select(const SlideTemplate& slideTemplate)
{
    // Without a document or a card nothing is applied, yet the click handler still emits chosen
    // and closes.
    if (!doc_ || !card_) return;
    // Taken before apply changes the card; the matching state for the undo step is read only after
    // updateLiveLayout, so it includes that call's effect on the card.
    const CardLayoutState before = CardLayoutState::of(*card_);
    slideTemplate.apply(*doc_, card_);
    Slide::setDefaultLayout(slideTemplate.layout);
    CardLayoutState::updateLiveLayout(card_);
    if (!undoManager_) return;
    // One step that brings everything back, the lines the template removed included.
    undoManager_->beginUndoGrouping();
    CardLayoutState::registerUndo(undoManager_, card_, before, CardLayoutState::of(*card_));
    undoManager_->endUndoGrouping();
}

void LayoutPickerContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!tiles_.isEmpty()) tiles_.first()->setFocus(Qt::PopupFocusReason);
}

} // namespace vantle
