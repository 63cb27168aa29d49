/*
 * Keeps one row, an editor and a delete button, for each distinct trigger object shown from the
 * card. The card's change signal drives refresh, which compares the card's list with the rows on
 * screen, reuses what it can and builds or drops the rest. Deleting works the other way: it writes
 * a shorter list to the card through the undo manager and leaves the rows to refresh. The
 * installed maker is how the inspector gets this widget.
 */
#include "app/editor/inspector/TriggersListEditor.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/KeystrokeTriggerEditor.h"
#include "app/editor/inspector/OSCTriggerEditor.h"
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/URLTriggerEditor.h"
#include "app/editor/inspector/VantleTriggerEditor.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Settings.h"
#include "app/shell/UndoableWrite.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vantle {

namespace {

// The undo manager of the open document whose script holds the card; none when no open
// document does (a card being built, a test's card).
UndoManager* documentUndoManager(const std::shared_ptr<Card>& card)
{
    // Cards are compared as shared pointers, so only the very same card object matches, not one
    // with equal content.
    for (DocumentWindow* window : DocumentController::shared().documentWindows()) {
        const auto& document = window ? window->document() : nullptr;
        if (!document) continue;
        const auto& cards = document->script()->cards();
        if (std::find(cards.begin(), cards.end(), card) != cards.end()) return document->undoManager();
    }
    return nullptr;
}

} // namespace

TriggersListEditor::TriggersListEditor(std::shared_ptr<Card> card, bool urlsOnly, UndoManager* undoManager,
                                       QWidget* parent)
    : QWidget(parent), card_(std::move(card)), urlsOnly_(urlsOnly), undoManager_(undoManager),
      rows_(new QVBoxLayout(this))
{
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    connect(card_.get(), &ObservableObject::changed, this, &TriggersListEditor::refresh);
    refresh();
}

void TriggersListEditor::install()
{
    // The undo manager is looked up each time an editor is made, since it depends on which
    // document holds that card.
    InspectorViewMakers::installed().triggersListEditor = [](const std::shared_ptr<Card>& card, bool urlsOnly,
                                                             QWidget* parent) -> QWidget* {
        return new TriggersListEditor(card, urlsOnly, documentUndoManager(card), parent);
    };
}

void TriggersListEditor::uninstall() { InspectorViewMakers::installed().triggersListEditor = nullptr; }

void TriggersListEditor::refresh()
{
    QList<const Triggerable*> wanted;
    // Rows are keyed by the trigger object's address and not its content, so a trigger edited in
    // place keeps its row, and with it the editor's focus and caret.
    QHash<const Triggerable*, Row> kept;
    for (const Trigger& trigger : card_->triggers.get().value_or(Card::TriggerList{})) {
        // Skipped triggers only go without a row; they stay in the card's list, and remove works
        // on that full list.
        if (urlsOnly_ && trigger.base() != Trigger::Base::url) continue;
        const auto triggerable = trigger.triggerable();
        // The same object twice in a list is one row: deleting it removes both.
        if (!triggerable || wanted.contains(triggerable.get())) continue;
        wanted.append(triggerable.get());
        // take() moves a reused row out of shown_, so what is left there afterwards is exactly the
        // rows to drop. With A, B, C shown and C, A in the card, C and A are kept and B is left
        // over.
        kept.insert(triggerable.get(), shown_.contains(triggerable.get()) ? shown_.take(triggerable.get())
                                                                          : makeRow(triggerable, trigger));
    }
    // Later: the row's own delete button may be what is being clicked.
    for (const Row& gone : std::as_const(shown_)) {
        rows_->removeWidget(gone.row);
        gone.row->hide();
        gone.row->deleteLater();
    }
    shown_ = std::move(kept);
    // An unchanged order needs no layout work, which is the usual case when only a trigger's
    // content changed.
    if (wanted == order_) return;
    order_ = wanted;
    for (int index = 0; index < order_.size(); ++index) {
        QWidget* row = shown_.value(order_[index]).row;
        // Taking the row out of the layout first keeps it from being listed twice; the widget
        // itself lives on, and going up from index 0 puts each row in its final place.
        rows_->removeWidget(row);
        rows_->insertWidget(index, row);
    }
}

TriggersListEditor::Row TriggersListEditor::makeRow(const std::shared_ptr<Triggerable>& triggerable,
                                                    const Trigger& trigger)
{
    Row made;
    made.row = new QWidget(this);
    made.row->setFont(FixedPitchFont::system());
    auto* line = new QHBoxLayout(made.row);
    line->setContentsMargins(0, 0, 0, 0);
    UndoManager* undo = undoManager_.data();
    switch (trigger.base()) {
    case Trigger::Base::osc: made.editor = new OSCTriggerEditor(trigger.osc(), Settings::shared(), undo, made.row); break;
    case Trigger::Base::url: made.editor = new URLTriggerEditor(trigger.url(), undo, made.row); break;
    case Trigger::Base::keystroke: made.editor = new KeystrokeTriggerEditor(trigger.keystroke(), undo, made.row); break;
    case Trigger::Base::vantle: made.editor = new VantleTriggerEditor(trigger.vantle(), undo, made.row); break;
    }
    made.remove = new PlainSymbolButton(QStringLiteral("trash"), QStringLiteral("Delete this trigger"), made.row);
    // The button remembers the id and not a list position, which would go stale once other rows
    // are removed or moved.
    connect(made.remove, &QToolButton::clicked, this, [this, id = triggerable->id()] { remove(id); });
    line->addWidget(made.editor, 1, Qt::AlignVCenter);
    line->addWidget(made.remove, 0, Qt::AlignVCenter);
    return made;
}

void TriggersListEditor::remove(const QUuid& id)
{
    // A copy is edited, so the card keeps its old list until the undoable write replaces it.
    // Removing the last trigger writes an empty list, not an absent one.
    auto triggers = card_->triggers.get();
    if (!triggers) return;
    std::erase_if(*triggers, [&id](const Trigger& trigger) { return trigger.id() == id; });
    UndoableWrite::write(undoManager_.data(), Binding<std::optional<Card::TriggerList>>::to(card_->triggers),
                         std::move(triggers));
}

QList<QWidget*> TriggersListEditor::editors() const
{
    QList<QWidget*> editors;
    // Goes through order_ because the hash that holds the rows has no order of its own.
    for (const Triggerable* trigger : order_) editors.append(shown_.value(trigger).editor);
    return editors;
}

PlainSymbolButton* TriggersListEditor::deleteButton(int row) const
{
    return row >= 0 && row < order_.size() ? shown_.value(order_[row]).remove : nullptr;
}

} // namespace vantle
