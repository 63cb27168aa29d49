/*
 * Keeps a long card list cheap by holding a vertical position for each card but widgets just for
 * the cards near the viewport. heights_ holds a measured or estimated height per card, offsets_ is
 * their running sum, and layoutRows searches offsets_ with the scroll position to decide which
 * cards get a CardRow. New cards, a new or changed generation, a resize or a row's changed height
 * lead to recomputeOffsets and then layoutRows; that order matters, because rows are placed from
 * the arrays the first call fills. layingOut_ stops height signals raised during a layout from
 * starting another.
 */
#include "app/editor/window/DeckCardListBody.h"

#include "app/editor/window/AddCardHoverZone.h"
#include "app/editor/window/CardDropDelegate.h"
#include "app/editor/window/CardGenerationPreview.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/CardTextEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "app/model/Card.h"
#include "app/services/CardTextGeneration.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QApplication>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace vantle {

namespace {

const QColor cardBackground(0x25, 0x27, 0x2e);
const QColor dropBorder(0x34, 0xc7, 0x59);
// Rows of a script are this far apart horizontally from the list's edges.
constexpr int sideMargin = 8;
// Estimated rows rarely match their measured height at once; re-placing converges fast.
constexpr int measuringPasses = 4;

} // namespace

DeckCardListBody::DeckCardListBody(DeckCardList& list, QWidget* parent) : QWidget(parent), list_(list)
{
    // One zero entry makes offsets_.back() valid before setCards is called; recomputeOffsets keeps
    // the same rule of one entry more than there are cards.
    offsets_ = {0};
    CardDropDelegate::Hooks hooks = list.dropHooks();
    // Card drops and URL drops both set the list's one end-drop flag, which paintEvent reads to
    // draw the border.
    hooks.setTargetedForCardDrop = [this](bool on) { list_.setDroppingAtEnd(on); };
    hooks.setTargetedForURLDrop = [this](bool on) { list_.setDroppingAtEnd(on); };
    endDrop_ = new CardDropDelegate(CardDropDelegate::Target::endOfList, nullptr, list.document(), list.undoManager(),
                                    std::move(hooks), this);
    endDrop_->attach();
}

DeckCardListBody::~DeckCardListBody()
{
    // Rows still report height changes while Qt deletes them, after this body's own
    // state is gone: they report to nobody from here on.
    for (QObject* child : children()) disconnect(child, nullptr, this, nullptr);
    // The loop above cuts signals sent by children. The generation is not a child and may outlive
    // this body, so its connection is cut by deleting the watch object that receives it.
    delete generationWatch_;
    generationWatch_ = nullptr;
}

void DeckCardListBody::setCards(std::vector<std::shared_ptr<Card>> cards)
{
    cards_ = std::move(cards);
    indexById_.clear();
    // Should two cards share an id, the later index replaces the earlier one.
    for (int i = 0; i < int(cards_.size()); ++i) indexById_.insert(cards_[size_t(i)]->id(), i);
    // keys() returns a copy, so releaseRow can remove entries from rows_ while the loop runs.
    for (const QUuid& id : rows_.keys())
        if (!indexById_.contains(id)) releaseRow(id);
    recomputeOffsets();
    layoutRows();
}

std::optional<std::pair<int, int>> DeckCardListBody::rowExtent(const QUuid& id) const
{
    const auto it = indexById_.find(id);
    if (it == indexById_.end()) return std::nullopt;
    // The extent ends at the row's own bottom. A generation preview after the row is left out, so
    // the next row's top can lie further down.
    return std::pair{offsets_[size_t(*it)], offsets_[size_t(*it)] + heights_[size_t(*it)]};
}

int DeckCardListBody::endMarkerY() const
{
    return offsets_.back();
}

int DeckCardListBody::contentHeight() const
{
    return endMarkerY() + 1 + DeckCardList::bottomContentMargin;
}

CardRow* DeckCardListBody::rowFor(const QUuid& id) const
{
    return rows_.value(id, nullptr);
}

std::vector<CardRow*> DeckCardListBody::builtRows() const
{
    // rows_ is a hash without a useful order, so the rows are sorted by their position from top to
    // bottom.
    std::vector<CardRow*> rows(rows_.begin(), rows_.end());
    std::sort(rows.begin(), rows.end(), [](CardRow* a, CardRow* b) { return a->y() < b->y(); });
    return rows;
}

int DeckCardListBody::estimatedHeight(const Card& card, int index) const
{
    // Counts line breaks and ignores wrapping. With a line spacing of 16, three lines give 3 * 16
    // + 8 = 56, while an empty or one-line text gives 24 and is raised to 28.
    const int lines = int(card.text().count(QLatin1Char('\n'))) + 1;
    const int text = lines * fontMetrics().lineSpacing() + 8;
    return (index == 0 ? CardRow::firstRowTopPadding : 0) + AddCardHoverZone::zoneHeight + 16 + std::max(28, text);
}

void DeckCardListBody::recomputeOffsets()
{
    // The preview's height goes into the offsets but not into heights_. With heights 50 and 60 and
    // a preview of 30 after the first card, the offsets become 0, 80 and 140.
    offsets_.assign(cards_.size() + 1, 0);
    heights_.assign(cards_.size(), 0);
    const auto previewAfter = generationIndex();
    for (size_t i = 0; i < cards_.size(); ++i) {
        const auto& card = *cards_[i];
        heights_[i] = measured_.value(card.id(), estimatedHeight(card, int(i)));
        const int preview = previewAfter == int(i) ? generationPreview_->heightAt(width() - 2 * sideMargin) : 0;
        offsets_[i + 1] = offsets_[i] + heights_[i] + preview;
    }
    setMinimumHeight(contentHeight());
    placeGenerationPreview();
    update();
}

std::optional<int> DeckCardListBody::generationIndex() const
{
    if (!generation_ || !generationPreview_) return std::nullopt;
    // The index belongs to the generation and is not tied to cards_, so it is checked against the
    // present card count before it is used to index heights_ and offsets_.
    const auto index = generation_->startIndex.get();
    if (!index || *index < 0 || *index >= int(cards_.size())) return std::nullopt;
    return index;
}

void DeckCardListBody::setGeneration(std::shared_ptr<CardTextGeneration> generation)
{
    if (generation == generation_) return;
    // Deleting the watch object drops the connection to the old generation, whose later changes
    // then no longer reach this body.
    delete generationWatch_;
    generationWatch_ = nullptr;
    delete generationPreview_;
    generationPreview_ = nullptr;
    generation_ = std::move(generation);
    if (generation_) {
        generationPreview_ = new CardGenerationPreview(generation_, list_.windowState(), this);
        connect(generationPreview_, &CardGenerationPreview::contentChanged, this, [this] {
            recomputeOffsets();
            layoutRows();
        });
        generationWatch_ = new QObject(this);
        connect(generation_.get(), &ObservableObject::changed, generationWatch_, [this] {
            recomputeOffsets();
            layoutRows();
        });
    }
    recomputeOffsets();
    layoutRows();
}

void DeckCardListBody::placeGenerationPreview()
{
    if (!generationPreview_) return;
    const auto index = generationIndex();
    generationPreview_->setVisible(bool(index));
    if (!index) return;
    // The preview fills the gap recomputeOffsets left for it: with a row from 0 to 50 and the next
    // offset at 80, it sits at 50 and is 30 high.
    const int top = offsets_[size_t(*index)] + heights_[size_t(*index)];
    generationPreview_->setGeometry(sideMargin, top, width() - 2 * sideMargin, offsets_[size_t(*index) + 1] - top);
}

std::pair<int, int> DeckCardListBody::visibleRange() const
{
    // The scroll value is used directly as a y position in this body. Scrolled to 1000 in a
    // viewport 600 high, the range is 600 to 2000; near the top it starts below zero, which
    // layoutRows clamps.
    const QScrollArea* area = list_.scrollArea();
    const int top = area ? area->verticalScrollBar()->value() : 0;
    const int height = area ? area->viewport()->height() : this->height();
    return {top - overscan, top + height + overscan};
}

CardRow* DeckCardListBody::takeRow()
{
    // A pooled row keeps its height connection from when it was made, so connecting it again here
    // would report each change twice.
    if (!pool_.empty()) {
        CardRow* row = pool_.back();
        pool_.pop_back();
        return row;
    }
    auto* row = new CardRow(list_, this);
    ++rowsMade_;
    connect(row, &CardRow::preferredHeightChanged, this, [this, row] { rowHeightChanged(row); });
    return row;
}

void DeckCardListBody::releaseRow(const QUuid& id)
{
    CardRow* row = rows_.take(id);
    if (!row) return;
    // Hiding a widget that holds the keyboard focus hands it to the next one in the
    // chain, which would be another card's editor: the list keeps it instead.
    if (QWidget* focused = QApplication::focusWidget(); focused && row->isAncestorOf(focused))
        list_.setFocus(Qt::OtherFocusReason);
    row->hide();
    // Without a card the pooled row no longer holds on to the old one, and rowHeightChanged
    // ignores it.
    row->setCard(nullptr, 1);
    pool_.push_back(row);
}

void DeckCardListBody::bind(CardRow* row, int index)
{
    row->setCard(cards_[size_t(index)], index);
    const auto& selection = list_.windowState().selectedCards.get();
    // Selection is matched by card id, and null entries in the selection are skipped.
    row->setSelected(std::any_of(selection.begin(), selection.end(),
                                 [&](const auto& card) { return card && card->id() == cards_[size_t(index)]->id(); }));
    row->setCompact(list_.isCompact());
}

CardRow* DeckCardListBody::ensureRow(const QUuid& id)
{
    if (CardRow* row = rows_.value(id)) return row;
    const auto it = indexById_.find(id);
    if (it == indexById_.end()) return nullptr;
    CardRow* row = takeRow();
    rows_.insert(id, row);
    bind(row, *it);
    row->setGeometry(sideMargin, offsets_[size_t(*it)], width() - 2 * sideMargin, heights_[size_t(*it)]);
    row->show();
    layoutRows();
    return row;
}

void DeckCardListBody::layoutRows()
{
    // Binding and measuring rows can emit height changes that lead back here; the flag makes such
    // nested calls return at once.
    if (layingOut_ || !list_.windowStateAlive()) return;
    layingOut_ = true;
    const auto focus = list_.windowState().focus.get();
    const QUuid focusedId = focus && focus->card ? focus->card->id() : QUuid();

    for (int pass = 0; pass < measuringPasses; ++pass) {
        const auto [top, bottom] = visibleRange();
        // Finds the last row starting at or above top, and the first starting at or below bottom,
        // leaving out the end marker. With offsets 0, 50, 110, 170, top 60 and bottom 120 give
        // first 1 and last 3, so rows 1 and 2 are built. A top below zero gives -1, clamped to 0
        // next.
        const auto first = std::upper_bound(offsets_.begin(), offsets_.end() - 1, top) - offsets_.begin() - 1;
        const auto last = std::lower_bound(offsets_.begin(), offsets_.end() - 1, bottom) - offsets_.begin();
        const int from = std::max(0, int(first));
        const int to = std::min(int(cards_.size()), int(last));

        // Rows are released before new ones are taken, so the loop below can reuse them from the
        // pool instead of making more.
        for (const QUuid& id : rows_.keys()) {
            const int index = indexById_.value(id, -1);
            const bool keep = (index >= from && index < to) || id == focusedId ||
                              rows_.value(id)->editor()->textEditor()->hasEditorFocus();
            if (!keep) releaseRow(id);
        }
        for (int i = from; i < to; ++i) {
            const QUuid id = cards_[size_t(i)]->id();
            CardRow* row = rows_.value(id);
            if (!row) {
                row = takeRow();
                rows_.insert(id, row);
            }
            bind(row, i);
        }
        bool changed = false;
        for (auto it = rows_.begin(); it != rows_.end(); ++it) {
            // This lookup finds an index for every built row, because setCards releases the rows
            // of cards that left the list.
            const int index = indexById_.value(it.key());
            CardRow* row = it.value();
            row->setGeometry(sideMargin, offsets_[size_t(index)], width() - 2 * sideMargin, heights_[size_t(index)]);
            row->show();
            // Runs the row's pending layout now, so that preferredHeight is read for the card and
            // width just set.
            row->layout()->activate();
            const int height = row->preferredHeight();
            // Another pass is needed just when the height differs from the one the row was placed
            // with. An estimate that proves right is recorded without one.
            if (measured_.value(it.key(), -1) != height) {
                measured_.insert(it.key(), height);
                changed = changed || height != heights_[size_t(index)];
            }
        }
        if (!changed) break;
        recomputeOffsets();
    }
    layingOut_ = false;
}

void DeckCardListBody::rowHeightChanged(CardRow* row)
{
    if (layingOut_ || !row->card()) return;
    const QUuid id = row->card()->id();
    const int index = indexById_.value(id, -1);
    if (index < 0) return;
    const int before = heights_[size_t(index)];
    const int height = row->preferredHeight();
    measured_.insert(id, height);
    if (height == before) return;
    // A row above the visible part that grows or shrinks would push what the user looks
    // at; the scroll position follows it.
    QScrollBar* bar = list_.scrollArea() ? list_.scrollArea()->verticalScrollBar() : nullptr;
    // Decided against the old offsets, before recomputeOffsets moves them. If a row wholly above a
    // scroll value of 500 grows from 40 to 60, the value becomes 520.
    const bool above = bar && offsets_[size_t(index) + 1] <= bar->value();
    recomputeOffsets();
    if (above) bar->setValue(bar->value() + height - before);
    layoutRows();
}

void DeckCardListBody::refreshSelection()
{
    const auto& selection = list_.windowState().selectedCards.get();
    // Built rows are enough here, since bind sets the selection on a row when it takes a card.
    for (CardRow* row : rows_)
        row->setSelected(row->card() && std::any_of(selection.begin(), selection.end(), [&](const auto& card) {
                             return card && card->id() == row->card()->id();
                         }));
}

void DeckCardListBody::refreshCompact()
{
    for (CardRow* row : rows_) row->setCompact(list_.isCompact());
}

void DeckCardListBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Text wraps anew at another width: the measured heights no longer hold.
    measured_.clear();
    recomputeOffsets();
    layoutRows();
}

QColor DeckCardListBody::background() { return cardBackground; }

void DeckCardListBody::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), cardBackground);
    if (list_.droppingAtEnd()) {
        painter.setPen(QPen(dropBorder, 1));
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole border
        // inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace vantle
