/*
 * Draws one card of the list and routes mouse, menu and drop events to the list, the text editor
 * and two drop delegates. A row can be reused: setCard hands a new card to each part, so the parts
 * must be kept in step there. The edit zone floats over the text outside the layout, so its place,
 * the gap it leaves in the text and the row's height are worked out here and follow layout events.
 * A press is only remembered; the following move or release decides between a drag, a tap and
 * putting the caret in the text.
 */
#include "app/editor/window/CardRow.h"

#include "app/editor/cards/CardEditZoneView.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/window/AddCardHoverZone.h"
#include "app/editor/window/CardContextMenu.h"
#include "app/editor/window/CardDropDelegate.h"
#include "app/editor/window/CardPlayButton.h"
#include "app/editor/window/CardTextEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardCopy.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Color.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int contentMargin = 8;
// Between the text and the edit zone over it.
constexpr int zoneSpacing = 6;
constexpr int cornerRadius = 8;
constexpr int selectionFrameWidth = 3;
const QColor cardColor(0x3a, 0x3d, 0x46);
const QColor dropColor(0x34, 0xc7, 0x59);

} // namespace

CardRow::CardRow(DeckCardList& list, QWidget* parent)
    : QWidget(parent), list_(list), hoverZone_(new AddCardHoverZone(list, this)),
      playButton_(new CardPlayButton(this)),
      editor_(new MarkdownSlideEditor(list.document(), list.windowState(), list.undoManager(), this)),
      rowDrop_(new CardDropDelegate(CardDropDelegate::Target::cardRow, nullptr, list.document(), list.undoManager(),
                                    list.dropHooks(), this)),
      zoneDrop_(new CardDropDelegate(CardDropDelegate::Target::addCardZone, nullptr, list.document(),
                                     list.undoManager(), list.dropHooks(), this))
{
    setAcceptDrops(true);
    setMouseTracking(true);   // for the I-beam over the text column
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(hoverZone_);
    auto* content = new QHBoxLayout;
    content->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);
    content->setSpacing(6);
    content->addWidget(playButton_, 0, Qt::AlignTop);
    content->addWidget(editor_, 1, Qt::AlignTop);
    // Both the maker and the zone it returns may be missing, so editZone_ is tested for null
    // wherever it is used.
    if (const auto& make = CardEditorViewMakers::installed().editZone) {
        editZone_ = make(list.document(), list.undoManager(), this);
        if (editZone_) {
            // Over the top-trailing corner of the text, which flows around it.
            editZone_->raise();
            // The zone reports when its contents need another size, the editor when the text moves
            // or is resized; both lead to placeEditZone.
            editZone_->installEventFilter(this);
            editor_->installEventFilter(this);
            // A source rather than a value: the card and the text's geometry are read when the
            // zone asks, not when the row is built.
            editZone_->setEditedCardSource([this] { return editedCard(); });
        }
    }
    column->addLayout(content);
    column->addStretch(1);

    connect(editor_->textEditor(), &CardTextEditor::contentHeightChanged, this, &CardRow::preferredHeightChanged);
    // Over the text the selection stays as it is: the menu acts on this card alone unless
    // the selection holds it.
    editor_->textEditor()->setCardMenuMaker([this](QWidget* parent) { return makeCardMenu(parent); });
}

void CardRow::setCard(std::shared_ptr<Card> card, int index)
{
    // Only the first row has the extra padding on top. Moving from index 0 to 3 changes the
    // height, moving from 2 to 3 does not.
    const bool paddingChanged = (index == 0) != (index_ == 0);
    index_ = index;
    if (paddingChanged) {
        layout()->setContentsMargins(0, index == 0 ? firstRowTopPadding : 0, 0, 0);
        emit preferredHeightChanged();
    }
    // The same card at another index stops here, so its editor and drop state are not reset.
    if (card == card_) return;
    card_ = std::move(card);
    // A drop highlight belongs to the card that was shown before.
    clearDropTargeting();
    hoverZone_->setCard(card_);
    rowDrop_->setCard(card_);
    zoneDrop_->setCard(card_);
    playButton_->setCard(&list_.script(), card_);
    if (editZone_) editZone_->setCard(card_);
    editor_->setCard(card_);
}

void CardRow::setSelected(bool selected)
{
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void CardRow::setCompact(bool compact)
{
    compact_ = compact;
}

bool CardRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editZone_ && event->type() == QEvent::LayoutRequest) {
        placeEditZone();
        emit preferredHeightChanged();
    }
    // Nothing is consumed: both widgets still handle the event themselves.
    if (watched == editor_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) placeEditZone();
    return QWidget::eventFilter(watched, event);
}

void CardRow::placeEditZone()
{
    if (!editZone_) return;
    const QRect text = editor_->geometry();
    const QSize size = editZone_->sizeHint();
    // QRect::right() is the last pixel inside, hence the + 1. Text from x 40, 300 wide, ends
    // before 340, so a zone 80 wide starts at 260.
    const QRect zone(text.right() + 1 - size.width(), text.top(), size.width(), size.height());
    editZone_->setGeometry(zone);
    CardTextEditor* textEditor = editor_->textEditor();
    // A hidden zone gives its space back to the text.
    if (!editZone_->isVisibleTo(this)) {
        textEditor->setExclusionRect({});
        return;
    }
    // The text keeps a little space from the zone's controls.
    const QRect covered = zone.adjusted(-zoneSpacing, 0, 0, 0);
    // The text editor expects its own coordinates, so the corner is mapped from the row. With the
    // zone at 260 and 80 wide, the text keeps clear of 254 to 340.
    textEditor->setExclusionRect(QRectF(QRect(textEditor->mapFrom(this, covered.topLeft()), covered.size())));
}

int CardRow::preferredHeight() const
{
    // The tallest of text, play button and zone decides. Heights of 40, 24 and 60 give 60, plus
    // two margins of 8 makes 76, to which the hover zone and the first row's padding are added.
    const int top = index_ == 0 ? firstRowTopPadding : 0;
    const int zone = editZone_ ? editZone_->sizeHint().height() : 0;
    const int content = std::max({editor_->textEditor()->contentHeight(), playButton_->sizeHint().height(), zone});
    return top + AddCardHoverZone::zoneHeight + 2 * contentMargin + content;
}

QRect CardRow::textColumn() const
{
    const QRect text = editor_->geometry();
    const int right = editZone_ && editZone_->isVisibleTo(this) ? editZone_->geometry().left() : text.right() + 1;
    // Reaches down to the row's bottom margin, so a click below a short text still counts as a
    // click on the text. The - 1 is there because this constructor takes the last pixel inside.
    return QRect(QPoint(text.left(), text.top()), QPoint(right - 1, height() - contentMargin - 1));
}

EditedCard CardRow::editedCard() const
{
    // The binding may outlive the row. Once the editor is gone it reads as an empty range and
    // ignores what is set.
    QPointer<MarkdownSlideEditor> editor(editor_);
    Binding<TextRange> selection([editor] { return editor ? editor->selection() : TextRange{}; },
                                 [editor](TextRange range) {
                                     if (editor) editor->setSelection(range);
                                 });
    return EditedCard{selection, QRectF(editor_->geometry()), card_};
}

QMimeData* CardRow::makeDragData() const
{
    return new CardCopies(CardCopy::copies({card_}, *list_.document()));
}

CardContextMenu* CardRow::makeContextMenu()
{
    // The menu is the selection's, whichever row was clicked: it acts on the first
    // selected card, and there is none while nothing is selected.
    const auto& selection = list_.windowState().selectedCards.get();
    if (selection.empty() || !selection.front()) return nullptr;
    return makeCardMenu(selection.front(), this);
}

CardContextMenu* CardRow::makeCardMenu(QWidget* parent)
{
    return card_ ? makeCardMenu(card_, parent) : nullptr;
}

CardContextMenu* CardRow::makeCardMenu(const std::shared_ptr<Card>& card, QWidget* parent)
{
    DocumentWindowState& state = list_.windowState();
    auto* menu = new CardContextMenu(list_.document(), card, Binding<CardContextMenu::CardList>::to(state.selectedCards),
                                     &state, list_.undoManager(), parent);
    menu->rebuild();
    return menu;
}

void CardRow::contextMenuEvent(QContextMenuEvent* event)
{
    // Taken even without a menu, so that no menu of the list behind opens instead.
    event->accept();
    if (CardContextMenu* menu = makeContextMenu()) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void CardRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must agree with the layout: the card's background begins below the hover zone and the first
    // row's padding.
    const int top = (index_ == 0 ? firstRowTopPadding : 0) + AddCardHoverZone::zoneHeight;
    const QRectF card = QRectF(rect()).adjusted(1, top, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardColor);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    if (selected_) {
        painter.setPen(QPen(Color::brandPink(), selectionFrameWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centered on its path, so moving in by half its width, 1.5 of 3, keeps the
        // frame inside the card.
        const qreal inset = selectionFrameWidth / 2.0;
        painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    }
    if (urlDropTargeted_) {
        painter.setPen(QPen(dropColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }
    if (cardDropTargeted_) painter.fillRect(QRectF(0, top - AddCardHoverZone::zoneHeight / 2.0 - 1, width(), 2), dropColor);
}

void CardRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPosition_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void CardRow::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held the cursor stays as it was.
    if (event->buttons() == Qt::NoButton) {
        if (textColumn().contains(event->position().toPoint()))
            setCursor(Qt::IBeamCursor);
        else
            unsetCursor();
    }
    // The distance is the sum of both directions: with a start distance of 10, a move of 6 across
    // and 4 down begins the drag.
    if (pressed_ && card_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag, so that a later release is not taken for a tap.
        pressed_ = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(makeDragData());
        // A wide row is scaled down to 240 for the drag picture; a narrow one is not enlarged.
        drag->setPixmap(grab().scaledToWidth(std::min(width(), 240), Qt::SmoothTransformation));
        // Runs its own event loop until the drop, in which the list may change. The row's members
        // are therefore not used afterwards.
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CardRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The release position decides: over the text it focuses the editor, elsewhere it is a tap,
    // whose modifiers the list receives.
    if (pressed_ && event->button() == Qt::LeftButton && card_) {
        pressed_ = false;
        if (textColumn().contains(event->position().toPoint()))
            focusText();
        else
            list_.tapCard(card_, event->modifiers());
        event->accept();
        return;
    }
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void CardRow::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void CardRow::focusText()
{
    DocumentWindowState& state = list_.windowState();
    const auto& focus = state.focus.get();
    logLine(QStringLiteral("Focusing ") +
            (focus && focus->card ? QStringLiteral("markdown(%1)").arg(focus->card->id().toString(QUuid::WithoutBraces))
                                  : QStringLiteral("none")));
    TextEditorNavigationDelegate::of(state, card_)->takeFocus();
}

CardDropDelegate* CardRow::dropDelegateFor(const QMimeData* data) const
{
    if (!card_) return nullptr;
    // The order matters for data that both accept: the add-card zone wins, and the drop then
    // counts as one of cards.
    if (zoneDrop_->accepts(data)) return zoneDrop_;
    if (rowDrop_->accepts(data)) return rowDrop_;
    return nullptr;
}

void CardRow::dragEnterEvent(QDragEnterEvent* event)
{
    CardDropDelegate* delegate = dropDelegateFor(event->mimeData());
    if (!delegate) {
        event->ignore();
        return;
    }
    // At most one of the two flags is set. They choose the highlight and also the answer given
    // while the drag moves on, without looking at the data again.
    cardDropTargeted_ = delegate == zoneDrop_;
    urlDropTargeted_ = delegate == rowDrop_;
    // Cards move; files are copied in, since a move answer could let the source delete
    // the original.
    event->setDropAction(cardDropTargeted_ ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    update();
}

void CardRow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!cardDropTargeted_ && !urlDropTargeted_) {
        event->ignore();
        return;
    }
    event->setDropAction(cardDropTargeted_ ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void CardRow::dragLeaveEvent(QDragLeaveEvent* event)
{
    clearDropTargeting();
    QWidget::dragLeaveEvent(event);
}

void CardRow::dropEvent(QDropEvent* event)
{
    // The highlight goes first, whatever the drop's outcome. The delegate is then chosen anew from
    // the data, as the flags no longer tell.
    clearDropTargeting();
    CardDropDelegate* delegate = dropDelegateFor(event->mimeData());
    const bool cards = delegate == zoneDrop_;
    if (delegate && delegate->performDrop(event->mimeData(), event->modifiers() & Qt::AltModifier)) {
        // The action reported back matches the one shown during the drag, so a source of files is
        // told of a copy.
        event->setDropAction(cards ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CardRow::clearDropTargeting()
{
    // Without a highlight there is nothing to repaint.
    if (!cardDropTargeted_ && !urlDropTargeted_) return;
    cardDropTargeted_ = false;
    urlDropTargeted_ = false;
    update();
}

} // namespace vantle
